/*
 * Serves each user's support chat and after-sales requests from the database's chat_messages and
 * service_requests tables, timed by one clock that a test may hold. Every route reads its values
 * through parameter(), which takes a GET's from the query and a POST's from the JSON body, and
 * files the work under the id from userOf(). Reading a conversation through messagesOf() seeds it
 * with a demo dialogue when it has no rows, and insert() calls messagesOf() before writing, so the
 * demo always comes first. Staff replies may be stored with a future time; the read routes compare
 * each postTime with now() and hide those until their time has come.
 */
#include "devcloud/ChatEndpoints.h"

#include "devcloud/CloudDatabase.h"
#include "devcloud/DevCloud.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace devcloud {

namespace {

// "rc" of a request without what it needs.
constexpr qint64 BadChatParameter = 1;
// "rc" of "after/is-exist" when there are newer messages.
constexpr qint64 HasNew = 1;

// A parameter of a GET query or of a POST's JSON body, as text; null when absent.
QString parameter(const CloudRequest &request, const QString &key)
{
    // A GET's values come from the query only and a POST's from the JSON body only; a POST's query
    // string is never read.
    if (request.method == "GET")
        return request.queryValue(key);
    const QJsonValue value = request.json().value(key);
    // Numbers in the body become text, so callers parse GET and POST values alike; any other JSON
    // type (bool, null, array, object) counts as absent.
    if (value.isDouble())
        return QString::number(value.toInteger());
    return value.isString() ? value.toString() : QString();
}

// The whole number of a parameter, or nullopt when it is absent or its text does not parse as a
// 64-bit integer, such as "12a".
std::optional<qint64> chatIntegerParameter(const CloudRequest &request, const QString &key)
{
    bool ok = false;
    const qint64 value = parameter(request, key).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// An absent userId becomes the empty text, so requests without one all share the conversation
// stored under "".
QString userOf(const CloudRequest &request)
{
    const QString user = parameter(request, QStringLiteral("userId"));
    return user.isNull() ? QString(QLatin1String("")) : user;
}

QJsonObject messageObject(const ChatEndpoints::Message &message)
{
    return {{QStringLiteral("userType"), message.userType},
            {QStringLiteral("message"), message.message},
            {QStringLiteral("postTime"), message.postTime}};
}

// The reply of both get routes: rc 0 and the messages in the order given.
QJsonObject page(const QList<ChatEndpoints::Message> &messages)
{
    QJsonArray array;
    for (const ChatEndpoints::Message &message : messages)
        array.append(messageObject(message));
    return {{QStringLiteral("rc"), 0}, {QStringLiteral("messages"), array}};
}

// Names of the service request types: a request of type n (1 to 6) is acknowledged with entry n -
// 1.
const QStringList questionNames{QStringLiteral("壶体质量问题"), QStringLiteral("按键失效"), QStringLiteral("联网问题"),
                                QStringLiteral("温度不准"),     QStringLiteral("软件问题"), QStringLiteral("其他问题")};

} // namespace

ChatEndpoints::ChatEndpoints(DevCloud &cloud) : m_database(cloud.database())
{
    cloud.addRoute("POST", QStringLiteral("api/chat/send"), [this](const CloudRequest &request) {
        const QString text = parameter(request, QStringLiteral("message"));
        // An absent, non-text or empty message is refused before anything is stored.
        if (text.isEmpty())
            return CloudReply::rc(BadChatParameter);
        const QString user = userOf(request);
        const qint64 sent = now();
        insert(user, {sent, 0, text});
        // The reply is dated sent + 8000 ms, so the read routes, which skip any postTime beyond
        // now(), show it only eight seconds later; a held clock keeps it hidden until the test
        // moves the clock on.
        addStaffMessage(user, QStringLiteral("您好，客服已收到您的消息：“%1”，请稍候。").arg(text),
                        sent + StaffReplyDelayMs);
        return CloudReply::json({{QStringLiteral("rc"), 0}});
    });

    // The newest "count" messages posted before "time", oldest first.
    cloud.addRoute("GET", QStringLiteral("api/chat/before/get"), [this](const CloudRequest &request) {
        const std::optional<qint64> time = chatIntegerParameter(request, QStringLiteral("time"));
        const std::optional<qint64> count = chatIntegerParameter(request, QStringLiteral("count"));
        // A negative count is refused; a count of 0 answers an empty list.
        if (!time || !count || *count < 0)
            return CloudReply::rc(BadChatParameter);
        const qint64 current = now();
        QList<Message> before;
        for (const Message &message : messagesOf(userOf(request))) {
            // The check against current hides staff replies still in the future, even when the
            // asked time lies beyond them.
            if (message.postTime < *time && message.postTime <= current)
                before.append(message);
        }
        // Keeps the last count of the matches: with 10 matches and count 3, mid(7) gives the three
        // newest, still oldest first; a count above the number of matches keeps them all.
        return CloudReply::json(page(before.mid(std::max<qsizetype>(0, before.size() - *count))));
    });

    // The staff's messages posted after "time" (up to "count"), oldest first.
    cloud.addRoute("GET", QStringLiteral("api/chat/after/get"), [this](const CloudRequest &request) {
        const std::optional<qint64> time = chatIntegerParameter(request, QStringLiteral("time"));
        const std::optional<qint64> count = chatIntegerParameter(request, QStringLiteral("count"));
        if (!time || !count || *count < 0)
            return CloudReply::rc(BadChatParameter);
        const qint64 current = now();
        QList<Message> after;
        for (const Message &message : messagesOf(userOf(request))) {
            // Only staff messages count; rows come oldest first, so the first count matches are
            // kept, e.g. count 2 with five new staff messages gives the two oldest of them.
            if (message.userType == 1 && message.postTime > *time && message.postTime <= current
                && after.size() < *count)
                after.append(message);
        }
        return CloudReply::json(page(after));
    });

    cloud.addRoute("GET", QStringLiteral("api/chat/after/is-exist"), [this](const CloudRequest &request) {
        const std::optional<qint64> time = chatIntegerParameter(request, QStringLiteral("time"));
        if (!time)
            return CloudReply::rc(BadChatParameter);
        const qint64 current = now();
        const QList<Message> messages = messagesOf(userOf(request));
        // The same filter as after/get without the count: rc 1 (HasNew) as soon as one visible
        // staff message is newer than time.
        const bool exists = std::any_of(messages.cbegin(), messages.cend(), [&](const Message &message) {
            return message.userType == 1 && message.postTime > *time && message.postTime <= current;
        });
        return CloudReply::rc(exists ? HasNew : 0);
    });

    cloud.addRoute("POST", QStringLiteral("api/customer-service/application"), [this](const CloudRequest &request) {
        const QString guid = parameter(request, QStringLiteral("deviceGuid"));
        const std::optional<qint64> type = chatIntegerParameter(request, QStringLiteral("type"));
        const QString remarks = parameter(request, QStringLiteral("remarks"));
        // type must lie between 1 and questionNames.size() (6) because it indexes that list; an
        // empty or absent guid or remarks is refused too.
        if (guid.isEmpty() || !type || *type < 1 || *type > questionNames.size() || remarks.isEmpty())
            return CloudReply::rc(BadChatParameter);
        const QString user = userOf(request);
        m_database.exec("INSERT INTO service_requests (user_id, device_guid, type, remarks) VALUES (?, ?, ?, ?)",
                        {user, guid, *type, remarks});
        // The acknowledgement is dated now(), so it is visible at once, unlike a chat reply.
        addStaffMessage(user,
                        QStringLiteral("已收到您的售后申请（%1），我们将在一个工作日内与您联系。")
                            .arg(questionNames.at(*type - 1)),
                        now());
        return CloudReply::json({{QStringLiteral("rc"), 0}});
    });
}

QList<ChatEndpoints::Message> ChatEndpoints::messagesOf(const QString &userId)
{
    QList<Message> messages;
    // rowid breaks ties of equal post_time by insertion order, so messages stored in the same
    // millisecond keep the order they were stored in.
    QSqlQuery rows = m_database.exec(
        "SELECT post_time, user_type, message FROM chat_messages WHERE user_id = ? ORDER BY post_time, rowid",
        {userId});
    while (rows.next())
        messages.append({rows.value(0).toLongLong(), rows.value(1).toInt(), rows.value(2).toString()});
    // Once a user id has rows the dialogue below is never seeded for it again, across restarts too
    // when the database lives in a folder.
    if (!messages.isEmpty())
        return messages;
    // Twenty-four demo messages ending ten minutes ago, with gaps of one,
    // four and almost two minutes and of an hour, so that some rows show a
    // time label and some don't; no time is a whole second. Each question
    // comes before its answer.
    static const QList<QPair<int, QString>> dialogue{
        {0, QStringLiteral("你好，我的水壶连不上网了")},
        {1, QStringLiteral("您好，请问水壶的指示灯是什么状态？")},
        {0, QStringLiteral("指示灯一直在闪")},
        {1, QStringLiteral("请长按功能键五秒，等待指示灯快闪后重新配网。")},
        {0, QStringLiteral("已经重启过路由器了，还是不行")},
        {1, QStringLiteral("配网时手机需要连接2.4G的无线网络，请检查一下。")},
        {0, QStringLiteral("换成2.4G以后可以了，谢谢！")},
        {1, QStringLiteral("不客气，祝您生活愉快！")},
        {0, QStringLiteral("保温温度能调到45度吗？")},
        {1, QStringLiteral("可以的，在“设置”里选择保温温度即可。")},
        {0, QStringLiteral("找到了。保温能保持多久？")},
        {1, QStringLiteral("保温时长可以在模式里设置，到时间会自动停止。")},
        {0, QStringLiteral("水壶里有水垢怎么办？")},
        {1, QStringLiteral("可以用柠檬酸加水煮沸，浸泡半小时后冲洗干净。")},
        {0, QStringLiteral("多久需要除一次垢？")},
        {1, QStringLiteral("一般一到两个月一次，水质硬的地方可以勤一些。")},
        {0, QStringLiteral("怎么预约明天早上烧水？")},
        {1, QStringLiteral("在模式详情里点“预约”，选择开始的时间即可。")},
        {0, QStringLiteral("预约以后还能取消吗？")},
        {1, QStringLiteral("可以，在首页点“停止”就会取消预约。")},
        {0, QStringLiteral("家里人也想用这个水壶")},
        {1, QStringLiteral("在水壶列表里选择“分享”，让家人扫一下二维码就可以了。")},
        {0, QStringLiteral("好的，已经加上了")},
        {1, QStringLiteral("还有其他问题可以随时联系我们。")},
    };
    // The gap before message i is gaps[i % 4]: message 23 comes one hour after 22, and message 21
    // about four minutes after 20.
    const qint64 gaps[] = {60000, 240000, 100000, 3600000};
    // The last demo message is dated ten minutes before now(), so the whole dialogue is visible
    // and older than anything the user sends next.
    qint64 time = now() - 600000;
    for (qsizetype i = dialogue.size() - 1; i >= 0; --i) {
        // Walks back from the last message; each time is cut to a whole second and given the
        // milliseconds 137 * (i + 1) % 1000, which is never 0 for i below 24: message 23 gets 3288
        // % 1000 = 288 ms, message 0 gets 137 ms.
        messages.prepend({time - time % 1000 + 137 * (i + 1) % 1000, dialogue.at(i).first, dialogue.at(i).second});
        time -= gaps[i % 4];
    }
    for (const Message &message : std::as_const(messages))
        store(userId, message);
    return messages;
}

void ChatEndpoints::holdClock(std::optional<qint64> at)
{
    // While a time is held, every new message is dated at that time and every visibility check
    // compares with it.
    m_heldAt = at;
}

qint64 ChatEndpoints::now() const
{
    // The held time when a test has set one, the system clock otherwise.
    return m_heldAt.value_or(QDateTime::currentMSecsSinceEpoch());
}

QList<ChatEndpoints::Message> ChatEndpoints::conversation(const QString &userId)
{
    // Unlike the routes this does not filter by now(), so a test also sees staff replies that are
    // still in the future.
    return messagesOf(userId);
}

QList<ChatEndpoints::Application> ChatEndpoints::applications() const
{
    QList<Application> all;
    // rowid order gives the requests in the order they were filed.
    QSqlQuery rows = m_database.exec("SELECT user_id, device_guid, type, remarks FROM service_requests ORDER BY rowid");
    while (rows.next())
        all.append({rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toLongLong(), rows.value(3).toString()});
    return all;
}

void ChatEndpoints::addStaffMessage(const QString &userId, const QString &text, qint64 postTime)
{
    // Goes through insert, so a user with no conversation yet gets the demo dialogue seeded before
    // this message is written.
    insert(userId, {postTime, 1, text});
}

void ChatEndpoints::insert(const QString &userId, const Message &message)
{
    // Seeding must come before the write: afterwards the conversation has a row and messagesOf
    // would never add the demo.
    messagesOf(userId); // seeds a new conversation first
    store(userId, message);
}

void ChatEndpoints::store(const QString &userId, const Message &message)
{
    m_database.exec("INSERT INTO chat_messages (user_id, post_time, user_type, message) VALUES (?, ?, ?, ?)",
                    {userId, message.postTime, message.userType, message.message});
}

} // namespace devcloud

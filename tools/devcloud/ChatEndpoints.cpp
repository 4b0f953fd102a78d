#include "devcloud/ChatEndpoints.h"

#include "devcloud/DevCloud.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <optional>

namespace devcloud {

namespace {

// "rc" of a request without what it needs.
constexpr qint64 BadParameter = 1;
// "rc" of "after/is-exist" when there are newer messages.
constexpr qint64 HasNew = 1;

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// A parameter of a GET query or of a POST's JSON body, as text; null when absent.
QString parameter(const CloudRequest &request, const QString &key)
{
    if (request.method == "GET")
        return request.queryValue(key);
    const QJsonValue value = request.json().value(key);
    if (value.isDouble())
        return QString::number(value.toInteger());
    return value.isString() ? value.toString() : QString();
}

std::optional<qint64> integerParameter(const CloudRequest &request, const QString &key)
{
    bool ok = false;
    const qint64 value = parameter(request, key).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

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

QJsonObject page(const QList<ChatEndpoints::Message> &messages)
{
    QJsonArray array;
    for (const ChatEndpoints::Message &message : messages)
        array.append(messageObject(message));
    return {{QStringLiteral("rc"), 0}, {QStringLiteral("messages"), array}};
}

const QStringList questionNames{QStringLiteral("壶体质量问题"), QStringLiteral("按键失效"), QStringLiteral("联网问题"),
                                QStringLiteral("温度不准"),     QStringLiteral("软件问题"), QStringLiteral("其他问题")};

} // namespace

ChatEndpoints::ChatEndpoints(DevCloud &cloud)
{
    cloud.addRoute("POST", QStringLiteral("api/chat/send"), [this](const CloudRequest &request) {
        const QString text = parameter(request, QStringLiteral("message"));
        if (text.isEmpty())
            return CloudReply::rc(BadParameter);
        const QString user = userOf(request);
        const qint64 sent = now();
        insert(user, {sent, 0, text});
        addStaffMessage(user, QStringLiteral("您好，客服已收到您的消息：“%1”，请稍候。").arg(text),
                        sent + StaffReplyDelayMs);
        return CloudReply::json({{QStringLiteral("rc"), 0}});
    });

    // The newest "count" messages posted before "time", oldest first.
    cloud.addRoute("GET", QStringLiteral("api/chat/before/get"), [this](const CloudRequest &request) {
        const std::optional<qint64> time = integerParameter(request, QStringLiteral("time"));
        const std::optional<qint64> count = integerParameter(request, QStringLiteral("count"));
        if (!time || !count || *count < 0)
            return CloudReply::rc(BadParameter);
        const qint64 current = now();
        QList<Message> before;
        for (const Message &message : messagesOf(userOf(request))) {
            if (message.postTime < *time && message.postTime <= current)
                before.append(message);
        }
        return CloudReply::json(page(before.mid(std::max<qsizetype>(0, before.size() - *count))));
    });

    // The staff's messages posted after "time" (up to "count"), oldest first.
    cloud.addRoute("GET", QStringLiteral("api/chat/after/get"), [this](const CloudRequest &request) {
        const std::optional<qint64> time = integerParameter(request, QStringLiteral("time"));
        const std::optional<qint64> count = integerParameter(request, QStringLiteral("count"));
        if (!time || !count || *count < 0)
            return CloudReply::rc(BadParameter);
        const qint64 current = now();
        QList<Message> after;
        for (const Message &message : messagesOf(userOf(request))) {
            if (message.userType == 1 && message.postTime > *time && message.postTime <= current
                && after.size() < *count)
                after.append(message);
        }
        return CloudReply::json(page(after));
    });

    cloud.addRoute("GET", QStringLiteral("api/chat/after/is-exist"), [this](const CloudRequest &request) {
        const std::optional<qint64> time = integerParameter(request, QStringLiteral("time"));
        if (!time)
            return CloudReply::rc(BadParameter);
        const qint64 current = now();
        const QList<Message> &messages = messagesOf(userOf(request));
        const bool exists = std::any_of(messages.cbegin(), messages.cend(), [&](const Message &message) {
            return message.userType == 1 && message.postTime > *time && message.postTime <= current;
        });
        return CloudReply::rc(exists ? HasNew : 0);
    });

    cloud.addRoute("POST", QStringLiteral("api/customer-service/application"), [this](const CloudRequest &request) {
        const QString guid = parameter(request, QStringLiteral("deviceGuid"));
        const std::optional<qint64> type = integerParameter(request, QStringLiteral("type"));
        const QString remarks = parameter(request, QStringLiteral("remarks"));
        if (guid.isEmpty() || !type || *type < 1 || *type > questionNames.size() || remarks.isEmpty())
            return CloudReply::rc(BadParameter);
        const QString user = userOf(request);
        m_applications.append({user, guid, *type, remarks});
        addStaffMessage(user,
                        QStringLiteral("已收到您的售后申请（%1），我们将在一个工作日内与您联系。")
                            .arg(questionNames.at(*type - 1)),
                        now());
        return CloudReply::json({{QStringLiteral("rc"), 0}});
    });
}

QList<ChatEndpoints::Message> &ChatEndpoints::messagesOf(const QString &userId)
{
    auto found = m_conversations.find(userId);
    if (found != m_conversations.end())
        return *found;
    // Twenty-four demo messages ending ten minutes ago, with gaps of one,
    // four and almost two minutes and of an hour, so that some rows show a
    // time label and some don't; no time is a whole second.
    static const QStringList user{QStringLiteral("你好，我的水壶连不上网了"), QStringLiteral("已经重启过路由器了"),
                                  QStringLiteral("指示灯一直在闪"), QStringLiteral("好的，我试试"),
                                  QStringLiteral("可以了，谢谢！"), QStringLiteral("保温温度能调到45度吗？")};
    static const QStringList staff{QStringLiteral("您好，请问水壶的指示灯是什么状态？"),
                                   QStringLiteral("请长按功能键五秒，等待指示灯快闪后重新配网。"),
                                   QStringLiteral("配网时手机需要连接2.4G的无线网络。"),
                                   QStringLiteral("不客气，祝您生活愉快！"),
                                   QStringLiteral("可以的，在“设置”里选择保温温度即可。"),
                                   QStringLiteral("还有其他问题可以随时联系我们。")};
    const qint64 gaps[] = {60000, 240000, 100000, 3600000};
    QList<Message> messages;
    qint64 time = now() - 600000;
    for (int i = 23; i >= 0; --i) {
        const int userType = (i % 2 == 0) ? 0 : 1;
        const QString &text = userType == 0 ? user.at((i / 2) % user.size()) : staff.at((i / 2) % staff.size());
        messages.prepend({time - time % 1000 + 137 * (i + 1) % 1000, userType, text});
        time -= gaps[i % 4];
    }
    return *m_conversations.insert(userId, messages);
}

QList<ChatEndpoints::Message> ChatEndpoints::conversation(const QString &userId)
{
    return messagesOf(userId);
}

void ChatEndpoints::addStaffMessage(const QString &userId, const QString &text, qint64 postTime)
{
    insert(userId, {postTime, 1, text});
}

void ChatEndpoints::insert(const QString &userId, const Message &message)
{
    QList<Message> &messages = messagesOf(userId);
    const auto at = std::upper_bound(messages.begin(), messages.end(), message,
                                     [](const Message &a, const Message &b) { return a.postTime < b.postTime; });
    messages.insert(at, message);
}

} // namespace devcloud

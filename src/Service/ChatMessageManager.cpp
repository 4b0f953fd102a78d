/*
 * Talks to the after-sales chat service through the shared REST client. Every request carries the
 * signed-in user's id. Message lists come back parsed into ChatMessage values, and yes-or-no
 * answers are drawn from the reply's code. Sending a message and applying for service are POSTs;
 * reading messages and checking for new ones are GETs on their own paths.
 */
#include "Service/ChatMessageManager.h"

#include "Platform/Installed.h"
#include "Service/RestReply.h"
#include "Service/RestRequest.h"

#include <QJsonArray>

ChatMessageManager &ChatMessageManager::defaultInstance()
{
    return Installed<ChatMessageManager>::instance();
}

ChatMessageManager::ChatMessageManager()
    : m_client(RestRequest::client())
    // Shown as they stand: the service's own names of its question types.
    , m_questionTypes{{1, QStringLiteral("壶体质量问题")}, {2, QStringLiteral("按键失效")},
                      {3, QStringLiteral("联网问题")},     {4, QStringLiteral("温度不准")},
                      {5, QStringLiteral("软件问题")},     {6, QStringLiteral("其他问题")}}
{
}

namespace {

QVariantMap userParameters()
{
    QVariantMap parameters;
    RestRequest::safetySetObjectForKey(parameters, RestRequest::currentUserId(), QStringLiteral("userId"));
    return parameters;
}

} // namespace

Signal<bool> ChatMessageManager::rac_sendMessage(const QString &text) const
{
    QVariantMap parameters = userParameters();
    parameters.insert(QStringLiteral("message"), text);
    // A reply whose rc is not 0 becomes an error signal with a fixed message rather than false, so
    // subscribers see the failure on the error path.
    return m_client.rac_POST(QStringLiteral("api/chat/send"), parameters).flattenMap([](const QJsonObject &reply) {
        return RestReply::rc(reply) == 0 ? Signal<bool>::value(true)
                                         : Signal<bool>::error(Error{QStringLiteral("发送信息失败"), 0, QString()});
    });
}

Signal<QList<ChatMessage>> ChatMessageManager::readMessages(const QString &path, const QDateTime &date,
                                                            quint64 count) const
{
    QVariantMap parameters = userParameters();
    parameters.insert(QStringLiteral("time"), RestRequest::milliseconds(date));
    parameters.insert(QStringLiteral("count"), qulonglong(count));
    return m_client.rac_GET(path, parameters).map([](const QJsonObject &reply) {
        QList<ChatMessage> messages;
        // A non-zero rc yields an empty list rather than an error, the same as a reply with no
        // messages array.
        if (RestReply::rc(reply) != 0)
            return messages;
        for (const QJsonValue &element : reply.value(QStringLiteral("messages")).toArray()) {
            const QJsonObject object = element.toObject();
            ChatMessage message;
            // When userType gives no integer, type 0 is used: the user's own message. That also
            // sets its avatar address from the signed-in user.
            message.setMessageType(int(RestReply::integer(object.value(QStringLiteral("userType"))).value_or(0)));
            message.setContent(object.value(QStringLiteral("message")).toString());
            // To the millisecond: the poll's anchor must be the exact time.
            message.setTime(QDateTime::fromMSecsSinceEpoch(
                RestReply::integer(object.value(QStringLiteral("postTime"))).value_or(0)));
            // prevTime is left unset, so each message shows its time until the caller links it to
            // the one above.
            messages.append(message);
        }
        return messages;
    });
}

Signal<QList<ChatMessage>> ChatMessageManager::rac_readMessageBeforeDateMaxCount(const QDateTime &date,
                                                                               quint64 maxCount) const
{
    return readMessages(QStringLiteral("api/chat/before/get"), date, maxCount);
}

Signal<QList<ChatMessage>> ChatMessageManager::rac_readMessageAfterDate(const QDateTime &date) const
{
    // Asks for 100 messages after the date; this count is fixed, unlike the count of the
    // before-date read.
    return readMessages(QStringLiteral("api/chat/after/get"), date, 100);
}

Signal<bool> ChatMessageManager::rac_hasNewMessageAfterDate(const QDateTime &date) const
{
    QVariantMap parameters = userParameters();
    parameters.insert(QStringLiteral("time"), RestRequest::milliseconds(date));
    return RestReply::codeTested(m_client.rac_GET(QStringLiteral("api/chat/after/is-exist"), parameters), 1);
}

Signal<bool> ChatMessageManager::rac_applyForServiceWithKettleGuidQuestionTypeRemark(
    const std::optional<QString> &guid, const std::optional<ServiceQuestion> &questionType, const QString &remark) const
{
    QVariantMap parameters = userParameters();
    // A missing guid or question type is passed to safetySetObjectForKey as an empty QVariant,
    // while remarks is always sent, even when empty.
    RestRequest::safetySetObjectForKey(parameters, guid ? QVariant(*guid) : QVariant(), QStringLiteral("deviceGuid"));
    RestRequest::safetySetObjectForKey(parameters, questionType ? QVariant(questionType->aid()) : QVariant(),
                                       QStringLiteral("type"));
    parameters.insert(QStringLiteral("remarks"), remark);
    return RestReply::successFlag(m_client.rac_POST(QStringLiteral("api/customer-service/application"), parameters));
}

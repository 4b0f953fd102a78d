#pragma once

#include "Platform/HttpClient.h"
#include "Platform/Signal.h"
#include "Service/ChatMessage.h"
#include "Service/ServiceQuestion.h"

#include <QDateTime>
#include <QList>

#include <optional>

// The application's side of the after-sales conversation and of the service
// request: sends the user's messages, reads the conversation page by page
// backwards from a date and the messages after a date, and files a request
// for one kettle with one of six question types. Requests carry the signed-in
// user's "userId" (left out when nobody is signed in). Transport failures
// fail the signals with the HTTP client's error. Main thread only.
class ChatMessageManager
{
public:
    ChatMessageManager();
    ChatMessageManager(const ChatMessageManager &) = delete;
    ChatMessageManager &operator=(const ChatMessageManager &) = delete;

    // The installed service (see Platform/Installed.h).
    static ChatMessageManager &defaultInstance();

    // The six question types, in the order the picker offers them.
    const QList<ServiceQuestion> &questionTypes() const { return m_questionTypes; }

    // true when the service took the message; a refusal fails with the
    // domain "发送信息失败" and code 0.
    Signal<bool> rac_sendMessage(const QString &text) const;
    // Up to maxCount messages posted before date, oldest first as the
    // service sends them; empty when the service refused.
    Signal<QList<ChatMessage>> rac_readMessageBeforeDateMaxCount(const QDateTime &date, quint64 maxCount) const;
    // Up to 100 messages posted after date, alike.
    Signal<QList<ChatMessage>> rac_readMessageAfterDate(const QDateTime &date) const;
    // true when the service says there are messages after date ("rc" 1).
    Signal<bool> rac_hasNewMessageAfterDate(const QDateTime &date) const;
    // true when the service took the request; a missing kettle or question
    // type leaves its key out.
    Signal<bool> rac_applyForServiceWithKettleGuidQuestionTypeRemark(const std::optional<QString> &guid,
                                                                    const std::optional<ServiceQuestion> &questionType,
                                                                    const QString &remark) const;

private:
    Signal<QList<ChatMessage>> readMessages(const QString &path, const QDateTime &date, quint64 count) const;

    HttpClient m_client;
    QList<ServiceQuestion> m_questionTypes;
};

#pragma once

#include "Platform/Calendar.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <optional>

// One message of the after-sales conversation, with what its row shows: a
// time label when more than three minutes passed since the message above,
// and the label's Chinese text.
//
// Times keep their milliseconds: the chat asks for the messages after the
// newest staff message, and a time cut to whole seconds would bring that
// message back on every poll.
class ChatMessage
{
public:
    enum Type { FromUser = 0, FromStaff = 1 };

    // 0: written by the user, 1: written by after-sales staff. Setting 0
    // also takes the signed-in user's avatar address as iconUrl (none when
    // nobody is signed in); other types leave iconUrl as it is.
    int messageType() const { return m_messageType; }
    void setMessageType(int messageType);

    QDateTime time() const { return m_time; }
    void setTime(const QDateTime &time) { m_time = time; }
    // The time of the message shown just above this one; none (the distant
    // past) until set.
    std::optional<QDateTime> prevTime() const { return m_prevTime; }
    void setPrevTime(const std::optional<QDateTime> &prevTime) { m_prevTime = prevTime; }
    QString content() const { return m_content; }
    void setContent(const QString &content) { m_content = content; }
    // The avatar's address; only the user's own messages have one.
    std::optional<QString> iconUrl() const { return m_iconUrl; }
    void setIconUrl(const std::optional<QString> &iconUrl) { m_iconUrl = iconUrl; }
    // The avatar: the bundle picture "chat_figure" until another is set.
    QImage icon() const { return m_icon; }
    void setIcon(const QImage &icon) { m_icon = icon; }

    // More than 180 seconds after prevTime, or no prevTime.
    bool showTime() const;
    // "今天 下午14:05", "昨天 早上07:30", "03月03日 晚上21:00": the day, the
    // period of the day and the clock time in the calendar's zone. Each
    // period begins at its hour: 凌晨 from 00:00:01, 早上 from 06:00, 上午
    // from 08:00, 下午 from 12:00, 晚上 from 18:00 up to midnight itself.
    QString timeString(const Calendar &calendar = Calendar::system()) const;

    // The same message: type, time to the millisecond and text.
    bool isSameMessage(const ChatMessage &other) const;

private:
    static QImage chatFigure();

    std::optional<QDateTime> m_prevTime;
    int m_messageType = FromUser;
    QDateTime m_time;
    std::optional<QString> m_iconUrl;
    QImage m_icon = chatFigure();
    QString m_content;
};

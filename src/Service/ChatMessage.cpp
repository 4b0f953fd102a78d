/*
 * Works out the parts of a chat message that are derived: the avatar address from the signed-in
 * user for the user's own messages, the default avatar shared by all messages, whether the time
 * label shows, the label's text, and whether two messages are the same by type, time and content.
 */
#include "Service/ChatMessage.h"

#include "Platform/Installed.h"
#include "Service/UserManager.h"
#include "Utils/Categories/DateMabrel.h"

#include <QCoreApplication>

void ChatMessage::setMessageType(int messageType)
{
    m_messageType = messageType;
    if (messageType != FromUser)
        return;
    // Checked before defaultInstance is used, so a message can be built when no UserManager is
    // installed. With nobody signed in, the address is cleared even if one was set before.
    const std::shared_ptr<User> user =
        Installed<UserManager>::isInstalled() ? UserManager::defaultInstance().currentUser() : nullptr;
    m_iconUrl = user ? user->figureUrl() : std::nullopt;
}

QImage ChatMessage::chatFigure()
{
    // Decoded once for every message there is.
    static const QImage figure(QStringLiteral(":/images/chat_figure.png"));
    return figure;
}

bool ChatMessage::showTime() const
{
    // A message 180500 ms after the one above shows its time; one exactly 180000 ms after does
    // not.
    return !m_prevTime || m_prevTime->msecsTo(m_time) > 180 * 1000;
}

QString ChatMessage::timeString(const Calendar &calendar) const
{
    const QDateTime local = m_time.toTimeZone(calendar.timeZone());
    QString day;
    if (DateMabrel::mabrel_isToday(m_time, calendar))
        day = QCoreApplication::translate("ChatMessage", "今天");
    else if (DateMabrel::mabrel_isYesterday(m_time, calendar))
        day = QCoreApplication::translate("ChatMessage", "昨天");
    else
        day = local.toString(QStringLiteral("MM月dd日"));

    // Whole seconds of the time of day; midnight itself still counts as the
    // evening before.
    const int second = local.time().msecsSinceStartOfDay() / 1000;
    const auto hours = [](int hour) { return hour * 3600; };
    const char *period = QT_TRANSLATE_NOOP("ChatMessage", "晚上");
    // The second is 0 only at exactly 00:00:00, which keeps 晚上. At 05:59:59 the second is 21599,
    // below 21600, so the period is 凌晨.
    if (second > 0 && second < hours(6))
        period = QT_TRANSLATE_NOOP("ChatMessage", "凌晨");
    else if (second >= hours(6) && second < hours(8))
        period = QT_TRANSLATE_NOOP("ChatMessage", "早上");
    else if (second >= hours(8) && second < hours(12))
        period = QT_TRANSLATE_NOOP("ChatMessage", "上午");
    else if (second >= hours(12) && second < hours(18))
        period = QT_TRANSLATE_NOOP("ChatMessage", "下午");
    // The period is translated only here; QT_TRANSLATE_NOOP merely marks the strings for the
    // translation tools.
    return QStringLiteral("%1 %2%3").arg(day, QCoreApplication::translate("ChatMessage", period),
                                         local.toString(QStringLiteral("HH:mm")));
}

bool ChatMessage::isSameMessage(const ChatMessage &other) const
{
    return m_messageType == other.m_messageType && m_time == other.m_time && m_content == other.m_content;
}

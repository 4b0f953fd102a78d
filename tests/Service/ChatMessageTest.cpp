// The time label of a chat message: when it shows and what it says.
#include "Service/ChatMessage.h"

#include "support/FixedCalendar.h"

#include <gtest/gtest.h>

namespace {

const QTimeZone shanghai("Asia/Shanghai");

// The millisecond defaults to zero. The midnight cases pass 500 to show that milliseconds never
// move a time into another period.
QDateTime at(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), shanghai);
}

// Builds a message from its own time and the time of the message above it. Leaving previous as
// nullopt is the same as having no message above.
ChatMessage postedAt(const QDateTime &time, std::optional<QDateTime> previous = std::nullopt)
{
    ChatMessage message;
    message.setTime(time);
    message.setPrevTime(previous);
    return message;
}

// Each case pairs the time of the message above (nullopt when there is none) with this message's
// time. The boundary is strict: a gap of exactly 180 s hides the label, while 180.001 s shows it.
// Both a zero gap and a negative gap hide it.
TEST(ChatMessageTest, TheTimeLabelShowsAfterMoreThanThreeMinutesOrWithoutAMessageAbove)
{
    const QDateTime previous = at(2026, 12, 12, 10, 0, 0);
    struct Case {
        std::optional<QDateTime> prevTime;
        QDateTime time;
        bool shown;
    } cases[] = {
        {std::nullopt, previous, true},
        {previous, previous.addSecs(180), false},
        {previous, previous.addMSecs(180001), true},
        {previous, previous.addSecs(181), true},
        {previous, previous, false},
        // A message above that is newer (an older page inserted out of order).
        {previous.addSecs(600), previous, false},
    };
    for (const Case &c : cases) {
        // Streaming the case's time into the failure message shows which case failed.
        EXPECT_EQ(postedAt(c.time, c.prevTime).showTime(), c.shown)
            << c.time.toString(Qt::ISODateWithMs).toStdString();
    }
}

TEST(ChatMessageTest, TimeStringNamesTheDayThePeriodAndTheClockTime)
{
    // With "now" at 20:30 on 12 December 2026 in Shanghai, the 12th is "today" and the 11th is
    // "yesterday". Other dates, from this year or an earlier one, print as month and day.
    const FixedCalendar calendar(at(2026, 12, 12, 20, 30, 0), shanghai);
    struct Case {
        QDateTime time;
        const char *expected;
    } cases[] = {
        {at(2026, 12, 12, 14, 5, 0), "今天 下午14:05"},
        {at(2026, 12, 11, 7, 30, 0), "昨天 早上07:30"},
        {at(2026, 3, 3, 7, 30, 0), "03月03日 早上07:30"},
        {at(2025, 12, 31, 21, 0, 0), "12月31日 晚上21:00"},
        // Each period begins at its own hour.
        {at(2026, 12, 12, 0, 0, 1), "今天 凌晨00:00"},
        {at(2026, 12, 12, 5, 59, 59), "今天 凌晨05:59"},
        {at(2026, 12, 12, 6, 0, 0), "今天 早上06:00"},
        {at(2026, 12, 12, 7, 59, 59), "今天 早上07:59"},
        {at(2026, 12, 12, 8, 0, 0), "今天 上午08:00"},
        {at(2026, 12, 12, 11, 59, 59, 999), "今天 上午11:59"},
        {at(2026, 12, 12, 12, 0, 0), "今天 下午12:00"},
        {at(2026, 12, 12, 18, 0, 0), "今天 晚上18:00"},
        // Midnight itself still belongs to the evening.
        {at(2026, 12, 12, 0, 0, 0), "今天 晚上00:00"},
        {at(2026, 12, 12, 0, 0, 0, 500), "今天 晚上00:00"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(postedAt(c.time).timeString(calendar), QString::fromUtf8(c.expected))
            << c.time.toString(Qt::ISODateWithMs).toStdString();
    }
}

TEST(ChatMessageTest, TimeStringUsesTheCalendarsZone)
{
    // 23:30 UTC on the 11th is 07:30 on the 12th in Shanghai.
    const FixedCalendar calendar(at(2026, 12, 12, 20, 30, 0), shanghai);
    // This time is given in UTC. Read without converting it to the calendar's zone, it would fall
    // on the 11th, yesterday, in the evening period.
    const QDateTime utc(QDate(2026, 12, 11), QTime(23, 30), QTimeZone::utc());
    EXPECT_EQ(postedAt(utc).timeString(calendar), QStringLiteral("今天 早上07:30"));
}

TEST(ChatMessageTest, EveryMessageStartsWithTheBundleFigure)
{
    // The picture comes from the Qt resource path. The assertion stops the test if the resource is
    // missing, because two null images would compare equal and the check would pass for nothing.
    const QImage figure(QStringLiteral(":/images/chat_figure.png"));
    ASSERT_FALSE(figure.isNull());
    EXPECT_EQ(ChatMessage().icon(), figure);

    // Another avatar is the message's own.
    ChatMessage message;
    QImage other(4, 4, QImage::Format_RGB32);
    other.fill(Qt::red);
    message.setIcon(other);
    EXPECT_EQ(message.icon(), other);
    // Setting an icon on one message leaves the default of every newly made message unchanged.
    EXPECT_EQ(ChatMessage().icon(), figure);
}

} // namespace

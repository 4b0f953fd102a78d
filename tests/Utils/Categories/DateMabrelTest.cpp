/*
 * Checks DateMabrel's date helpers against a FixedCalendar that supplies a fixed current time and
 * a time zone. Every result is read in the calendar's zone, so the cases mix Shanghai's fixed
 * offset with Berlin's clock changes. The tests pin weekday numbering with Sunday as 1 and
 * carry-over of out-of-range fields. They also pin "yesterday" as the day of the instant 24 hours
 * back, and hour windows that exclude both ends and ignore the date.
 */
#include "Utils/Categories/DateMabrel.h"

#include "support/FixedCalendar.h"

#include <gtest/gtest.h>

namespace {

// Shanghai keeps one offset all year; Berlin moves its clocks on
// 2026-03-29 (02:00 -> 03:00) and 2026-10-25 (03:00 -> 02:00).
const QTimeZone shanghai("Asia/Shanghai");
const QTimeZone berlin("Europe/Berlin");

// Builds a wall-clock time in the given zone, used both for a calendar's now and for dates under
// test.
QDateTime at(const QTimeZone &zone, int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), zone);
}

TEST(DateMabrelTest, ZonesAreAvailable)
{
    ASSERT_TRUE(shanghai.isValid());
    ASSERT_TRUE(berlin.isValid());
}

TEST(DateMabrelTest, ComponentsInTheCalendarsZoneWithSundayFirst)
{
    const FixedCalendar calendar(at(shanghai, 2026, 12, 12, 10, 0, 0), shanghai);
    struct Case {
        QDateTime date;
        DateComponents expected;
    };
    // Weekdays run from Sunday 1 to Saturday 7. The Berlin case is 20:30 at UTC+1, which is 19:30
    // UTC and 03:30 the next day at Shanghai's UTC+8, a Sunday.
    const Case cases[] = {
        {at(shanghai, 2026, 12, 13, 8, 9, 10), {2026, 12, 13, 8, 9, 10, 1}},  // Sunday
        {at(shanghai, 2026, 12, 14, 0, 0, 0), {2026, 12, 14, 0, 0, 0, 2}},    // Monday
        {at(shanghai, 2026, 12, 19, 23, 59, 59), {2026, 12, 19, 23, 59, 59, 7}}, // Saturday
        // The same moment seen from another zone is read in the calendar's.
        {at(berlin, 2026, 12, 12, 20, 30, 0), {2026, 12, 13, 3, 30, 0, 1}},
    };
    for (const Case &c : cases) {
        const DateComponents got = DateMabrel::mabrel_dateComponents(c.date, calendar);
        EXPECT_EQ(got.year, c.expected.year);
        EXPECT_EQ(got.month, c.expected.month);
        EXPECT_EQ(got.day, c.expected.day);
        EXPECT_EQ(got.hour, c.expected.hour);
        EXPECT_EQ(got.minute, c.expected.minute);
        EXPECT_EQ(got.second, c.expected.second);
        EXPECT_EQ(got.weekday, c.expected.weekday) << c.date.toString(Qt::ISODate).toStdString();
    }
}

TEST(DateMabrelTest, Builders)
{
    const FixedCalendar calendar(at(berlin, 2026, 7, 4, 15, 16, 17), berlin);
    struct Case {
        QDateTime built;
        QDateTime expected;
    };
    // The hour-only builders take their day from the calendar's now; month 13 rolls into January
    // of the following year and hour 24 into midnight of the next day.
    const Case cases[] = {
        {DateMabrel::mabrel_dateWithYearMonthDayHourMinuteSecond(2025, 2, 28, 23, 59, 59, calendar),
         at(berlin, 2025, 2, 28, 23, 59, 59)},
        {DateMabrel::mabrel_dateWithYearMonthDay(2024, 2, 29, calendar), at(berlin, 2024, 2, 29, 0, 0, 0)},
        // Fields past their range carry over, as calendars do.
        {DateMabrel::mabrel_dateWithYearMonthDay(2025, 13, 1, calendar), at(berlin, 2026, 1, 1, 0, 0, 0)},
        {DateMabrel::mabrel_dateWithHourMinuteSecond(6, 30, 0, calendar), at(berlin, 2026, 7, 4, 6, 30, 0)},
        {DateMabrel::mabrel_customDateWithHour(0, calendar), at(berlin, 2026, 7, 4, 0, 0, 0)},
        {DateMabrel::mabrel_customDateWithHour(18, calendar), at(berlin, 2026, 7, 4, 18, 0, 0)},
        {DateMabrel::mabrel_customDateWithHour(24, calendar), at(berlin, 2026, 7, 5, 0, 0, 0)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.built, c.expected) << c.built.toString(Qt::ISODate).toStdString();
}

TEST(DateMabrelTest, TodayAndYesterday)
{
    struct Case {
        const char *name;
        QTimeZone zone;
        QDateTime now;
        QDateTime date;
        bool today;
        bool yesterday;
    };
    // isYesterday is checked as the calendar day holding the instant 24 hours before now, not the
    // day before today; these differ around a clock change, which is why the autumn same-day case
    // is both today and yesterday.
    const Case cases[] = {
        {"one second after midnight", shanghai, at(shanghai, 2026, 12, 12, 10, 0, 0),
         at(shanghai, 2026, 12, 12, 0, 0, 1), true, false},
        {"one second before midnight", shanghai, at(shanghai, 2026, 12, 12, 10, 0, 0),
         at(shanghai, 2026, 12, 11, 23, 59, 59), false, true},
        {"a year earlier", shanghai, at(shanghai, 2026, 12, 12, 10, 0, 0),
         at(shanghai, 2025, 12, 12, 10, 0, 0), false, false},
        {"two days back", shanghai, at(shanghai, 2026, 12, 12, 10, 0, 0),
         at(shanghai, 2026, 12, 10, 12, 0, 0), false, false},
        {"tomorrow", shanghai, at(shanghai, 2026, 12, 12, 23, 0, 0), at(shanghai, 2026, 12, 13, 0, 0, 0),
         false, false},
        // The same instant is yesterday in Shanghai's day but today in Berlin's.
        {"day of the calendar's zone", berlin, at(berlin, 2026, 12, 12, 10, 0, 0),
         at(shanghai, 2026, 12, 12, 1, 0, 0), false, true},
        // After the spring change the day before has 23 hours: 24 hours
        // back from 00:30 is 23:30 two calendar days back.
        {"spring, calendar yesterday", berlin, at(berlin, 2026, 3, 30, 0, 30, 0),
         at(berlin, 2026, 3, 29, 12, 0, 0), false, false},
        {"spring, 24 hours back", berlin, at(berlin, 2026, 3, 30, 0, 30, 0),
         at(berlin, 2026, 3, 28, 23, 45, 0), false, true},
        // After the autumn change the day before has 25 hours: 24 hours
        // back from 23:30 is 00:30 of the same day.
        {"autumn, 24 hours back stays today", berlin, at(berlin, 2026, 10, 25, 23, 30, 0),
         at(berlin, 2026, 10, 24, 12, 0, 0), false, false},
        {"autumn, the same day", berlin, at(berlin, 2026, 10, 25, 23, 30, 0),
         at(berlin, 2026, 10, 25, 0, 15, 0), true, true},
    };
    for (const Case &c : cases) {
        // Each case brings its own now and zone, so today and yesterday are judged in that zone.
        const FixedCalendar calendar(c.now, c.zone);
        EXPECT_EQ(DateMabrel::mabrel_isToday(c.date, calendar), c.today) << c.name;
        EXPECT_EQ(DateMabrel::mabrel_isYesterday(c.date, calendar), c.yesterday) << c.name;
    }
}

TEST(DateMabrelTest, StrictHourWindows)
{
    const FixedCalendar calendar(at(shanghai, 2026, 12, 12, 10, 0, 0), shanghai);
    struct Case {
        QTime time;
        int from;
        int to;
        bool between;
    };
    // Both ends are excluded and a window with from after to is empty. Fractions of a second are
    // dropped first, so 18:00:00.500 counts as 18:00:00 and falls outside while 17:59:59.999 stays
    // inside.
    const Case cases[] = {
        {QTime(12, 0, 0), 12, 18, false},
        {QTime(12, 0, 1), 12, 18, true},
        {QTime(17, 59, 59), 12, 18, true},
        {QTime(18, 0, 0), 12, 18, false},
        {QTime(17, 59, 59, 999), 12, 18, true}, // the fraction is dropped
        {QTime(18, 0, 0, 500), 12, 18, false},
        {QTime(6, 0, 0), 0, 6, false},
        {QTime(6, 0, 0), 6, 8, false},
        {QTime(5, 59, 59), 0, 6, true},
        {QTime(0, 0, 0), 0, 6, false},
        {QTime(23, 0, 0), 18, 24, true},
        {QTime(10, 0, 0), 18, 12, false}, // an empty window
    };
    // Only the time of day counts, not the calendar day of the date.
    for (const QDate day : {QDate(2026, 12, 12), QDate(2019, 5, 1), QDate(2031, 1, 31)}) {
        for (const Case &c : cases) {
            // The same time of day is placed on three different days in Shanghai; the expected
            // result does not change.
            const QDateTime date(day, c.time, shanghai);
            EXPECT_EQ(DateMabrel::mabrel_isBetweenFromHourToHour(date, c.from, c.to, calendar), c.between)
                << c.time.toString(Qt::ISODateWithMs).toStdString() << " in " << c.from << "-" << c.to;
        }
    }
}

TEST(DateMabrelTest, HourWindowOnTheDayClocksGoForward)
{
    // Today is 2026-03-29 in Berlin: 02:00-03:00 does not exist, so 03:00
    // comes straight after 01:59:59 and lies after 2 o'clock.
    const FixedCalendar calendar(at(berlin, 2026, 3, 29, 12, 0, 0), berlin);
    // Hour windows are laid on today's date in the calendar's zone, so the skipped hour shapes
    // them even for a date in January.
    EXPECT_TRUE(DateMabrel::mabrel_isBetweenFromHourToHour(at(berlin, 2026, 1, 5, 1, 30, 0), 0, 2, calendar));
    EXPECT_TRUE(DateMabrel::mabrel_isBetweenFromHourToHour(at(berlin, 2026, 1, 5, 3, 30, 0), 2, 6, calendar));
    EXPECT_FALSE(DateMabrel::mabrel_isBetweenFromHourToHour(at(berlin, 2026, 1, 5, 6, 0, 0), 2, 6, calendar));
    // Hour 2 does not exist on that day in Berlin, so 02:30 is built as 03:30, one hour on.
    EXPECT_EQ(DateMabrel::mabrel_dateWithHourMinuteSecond(2, 30, 0, calendar), at(berlin, 2026, 3, 29, 3, 30, 0));
    // Likewise hour 2 alone becomes 03:00.
    EXPECT_EQ(DateMabrel::mabrel_customDateWithHour(2, calendar), at(berlin, 2026, 3, 29, 3, 0, 0));
}

} // namespace

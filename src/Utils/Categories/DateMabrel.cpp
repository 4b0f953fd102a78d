/*
 * Answers calendar questions by converting each moment into the calendar's time zone and working
 * on its local day and wall time. The builders all go through onDay. It folds any hour, minute and
 * second into a carry of whole days plus a time of day before making the moment. Today is the
 * calendar day of the calendar's current moment, seen in its zone.
 */
#include "Utils/Categories/DateMabrel.h"

namespace {

QDate calendarDay(const QDateTime &date, const Calendar &calendar)
{
    return date.toTimeZone(calendar.timeZone()).date();
}

QDateTime onDay(QDate day, qint64 hour, qint64 minute, qint64 second, const Calendar &calendar)
{
    // The seconds are totalled and split into whole days and a time of day, and a negative rest
    // borrows a day. So hour -1 on the 5th gives 23:00 on the 4th, and hour 25 gives 01:00 on the
    // next day.
    const qint64 total = hour * 3600 + minute * 60 + second;
    qint64 days = total / 86400;
    qint64 rest = total % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const QDate date = day.addDays(days);
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(rest * 1000));
    const QTimeZone zone = calendar.timeZone();
    const QDateTime result(date, time, zone);
    if (result.isValid())
        return result;
    // A wall time the clocks skip over: read it with the offset in force just
    // before the change, which lands as far after the change as the wall time
    // lies after its start (02:30 of a skipped hour becomes 03:30).
    const QDateTime asUtc(date, time, QTimeZone::utc());
    // A moment twelve hours earlier is taken to lie before the change, so its offset is the one in
    // force before the skipped wall time.
    const int offsetBefore = zone.offsetFromUtc(asUtc.addSecs(-12 * 3600));
    return asUtc.addSecs(-offsetBefore).toTimeZone(zone);
}

QDate today(const Calendar &calendar)
{
    return calendarDay(calendar.now(), calendar);
}

} // namespace

DateComponents DateMabrel::mabrel_dateComponents(const QDateTime &date, const Calendar &calendar)
{
    const QDateTime local = date.toTimeZone(calendar.timeZone());
    const QDate day = local.date();
    const QTime time = local.time();
    // Qt numbers Monday 1 to Sunday 7, and % 7 + 1 shifts this so that Sunday 7 becomes 1, Monday
    // 1 becomes 2 and Saturday 6 becomes 7.
    return {day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second(),
            day.dayOfWeek() % 7 + 1};
}

QDateTime DateMabrel::mabrel_dateWithYearMonthDayHourMinuteSecond(int year, int month, int day, int hour,
                                                                  int minute, int second,
                                                                  const Calendar &calendar)
{
    // Months and days are added to the first of January instead of being passed to QDate, so
    // fields out of range carry over. Month 13 is January of the next year, and day 0 is the last
    // day of the month before.
    const QDate first = QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
    return onDay(first, hour, minute, second, calendar);
}

QDateTime DateMabrel::mabrel_dateWithYearMonthDay(int year, int month, int day, const Calendar &calendar)
{
    return mabrel_dateWithYearMonthDayHourMinuteSecond(year, month, day, 0, 0, 0, calendar);
}

QDateTime DateMabrel::mabrel_dateWithHourMinuteSecond(int hour, int minute, int second,
                                                      const Calendar &calendar)
{
    return onDay(today(calendar), hour, minute, second, calendar);
}

QDateTime DateMabrel::mabrel_customDateWithHour(int hour, const Calendar &calendar)
{
    return mabrel_dateWithHourMinuteSecond(hour, 0, 0, calendar);
}

bool DateMabrel::mabrel_isToday(const QDateTime &date, const Calendar &calendar)
{
    return calendarDay(date, calendar) == today(calendar);
}

bool DateMabrel::mabrel_isYesterday(const QDateTime &date, const Calendar &calendar)
{
    return calendarDay(date, calendar) == calendarDay(calendar.now().addSecs(-86400), calendar);
}

bool DateMabrel::mabrel_isBetweenFromHourToHour(const QDateTime &date, int fromHour, int toHour,
                                                const Calendar &calendar)
{
    const QTime time = date.toTimeZone(calendar.timeZone()).time();
    // The date's time of day is moved onto today, so it can be compared with today's hour bounds.
    // A range that crosses midnight, such as 22 to 6, never matches, since no moment is both after
    // 22:00 and before 06:00 of the same day.
    const QDateTime moment = mabrel_dateWithHourMinuteSecond(time.hour(), time.minute(), time.second(), calendar);
    return moment > mabrel_customDateWithHour(fromHour, calendar)
        && moment < mabrel_customDateWithHour(toHour, calendar);
}

#pragma once

#include "Platform/Calendar.h"

#include <QDateTime>

// A date's Gregorian calendar fields; weekday 1 is Sunday, 7 Saturday.
struct DateComponents
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;
};

// Calendar questions about dates, answered in the calendar's time zone with
// "today" being the calendar day of its current moment. Fields beyond their
// range carry over (hour 24 is the next day's midnight).
class DateMabrel
{
public:
    static DateComponents mabrel_dateComponents(const QDateTime &date,
                                                const Calendar &calendar = Calendar::system());

    static QDateTime mabrel_dateWithYearMonthDayHourMinuteSecond(int year, int month, int day, int hour,
                                                                 int minute, int second,
                                                                 const Calendar &calendar = Calendar::system());
    static QDateTime mabrel_dateWithYearMonthDay(int year, int month, int day,
                                                 const Calendar &calendar = Calendar::system());
    // Today at that time of day.
    static QDateTime mabrel_dateWithHourMinuteSecond(int hour, int minute, int second,
                                                     const Calendar &calendar = Calendar::system());
    // Today at hour:00:00.
    static QDateTime mabrel_customDateWithHour(int hour, const Calendar &calendar = Calendar::system());

    static bool mabrel_isToday(const QDateTime &date, const Calendar &calendar = Calendar::system());
    // On the calendar day of the moment exactly 86,400 seconds before now.
    static bool mabrel_isYesterday(const QDateTime &date, const Calendar &calendar = Calendar::system());
    // The date's time of day (whole seconds) lies strictly after today at
    // from:00:00 and strictly before today at to:00:00.
    static bool mabrel_isBetweenFromHourToHour(const QDateTime &date, int fromHour, int toHour,
                                               const Calendar &calendar = Calendar::system());
};

/*
 * Runs the hour, separator and minute wheels of a time of day. viewDidLoad builds the "00"–"23"
 * and "00"–"59" labels, makes this object the wheel's data source and then re-applies the preset
 * so the wheels open on it. Each stop reads both wheels modulo their period, rebuilds selectDate
 * through the calendar as today at that hour and minute with second 0, and moves both wheels back
 * to the middle repetition. The calendar is held by reference and not owned.
 */
#include "UI/Common/TimePickerViewController.h"

#include "Platform/Calendar.h"
#include "UI/Kit/PickerView.h"
#include "Utils/Categories/DateMabrel.h"

namespace {
constexpr int kHours = 24;
constexpr int kMinutes = 60;
} // namespace

TimePickerViewController::TimePickerViewController(const Calendar &calendar, QWidget *parent)
    : WheelPickerViewController(parent), m_calendar(calendar)
{
    setObjectName(QStringLiteral("TimePickerViewController"));
    pickerView()->setAccessibleName(tr("选择时间"));
}

TimePickerViewController::TimePickerViewController(QWidget *parent)
    : TimePickerViewController(Calendar::system(), parent)
{
}

int TimePickerViewController::middleRow(int value, int period)
{
    // For example, hour 7 on the 24-entry wheel with 100 repetitions gives 7 + 24 × 50 = 1207, and
    // 1207 % 24 gives back 7.
    return value + period * (kRepetitions / 2);
}

void TimePickerViewController::setSelectDate(const QDateTime &selectDate)
{
    // Before the view has loaded, the date is only stored; viewDidLoad shows it.
    m_selectDate = selectDate.isValid() ? selectDate : m_calendar.now();
    if (isViewLoaded())
        showSelectDate();
}

void TimePickerViewController::viewDidLoad()
{
    for (int hour = 0; hour < kHours; ++hour)
        m_hours.append(QString::asprintf("%02d", hour));
    for (int minute = 0; minute < kMinutes; ++minute)
        m_minutes.append(QString::asprintf("%02d", minute));
    pickerView()->setDataSource(this);
    // Going through the setter turns a preset that was never set (an invalid date) into the
    // calendar's now.
    setSelectDate(m_selectDate);
}

void TimePickerViewController::showSelectDate()
{
    // The hour and minute come from the calendar, not from the date's own time zone.
    const DateComponents shown = DateMabrel::mabrel_dateComponents(m_selectDate, m_calendar);
    pickerView()->selectRowInComponentAnimated(middleRow(shown.hour, kHours), HourComponent, false);
    pickerView()->selectRowInComponentAnimated(middleRow(shown.minute, kMinutes), MinuteComponent, false);
}

void TimePickerViewController::pickerViewDidSelectRowInComponent(int, int)
{
    // The row arguments are ignored: both wheels are read, and any repetition maps to its entry,
    // e.g. row 1213 % 24 = 13.
    const int hour = pickerView()->selectedRowInComponent(HourComponent) % kHours;
    const int minute = pickerView()->selectedRowInComponent(MinuteComponent) % kMinutes;
    m_selectDate = DateMabrel::mabrel_dateWithHourMinuteSecond(hour, minute, 0, m_calendar);
    // Recentring after every stop keeps the wheels far from either end of their 2400 and 6000
    // rows.
    showSelectDate();
}

int TimePickerViewController::numberOfComponentsInPickerView(const PickerView *) const
{
    return 3;
}

int TimePickerViewController::pickerViewNumberOfRowsInComponent(const PickerView *, int component) const
{
    switch (component) {
    case HourComponent:
        return static_cast<int>(m_hours.size()) * kRepetitions;
    case MinuteComponent:
        return static_cast<int>(m_minutes.size()) * kRepetitions;
    default:
        // The separator is a single fixed row.
        return 1;
    }
}

QString TimePickerViewController::pickerViewTitleForRowForComponent(const PickerView *, int row, int component) const
{
    switch (component) {
    case HourComponent:
        // QStringList::value answers an empty string for an index out of range, e.g. before
        // viewDidLoad has filled the lists.
        return m_hours.value(row % kHours);
    case MinuteComponent:
        return m_minutes.value(row % kMinutes);
    default:
        return QStringLiteral(":");
    }
}

int TimePickerViewController::pickerViewWidthForComponent(const PickerView *, int component) const
{
    return component == SeparatorComponent ? 20 : 60;
}

/*
 * Drives the two duration wheels: a duration in minutes is split into an hour row and a minute
 * row. The static helpers give each wheel's row count from the clamped maximum, and the picker
 * reads them through this data source once the view has loaded. The setters only store their value
 * until then, so the preset and the maximum may be set in either order. Each selection recomputes
 * the stored duration from both wheels.
 */
#include "UI/Common/CostTimePickerViewController.h"

#include "UI/Kit/PickerView.h"

#include <limits>

namespace {
constexpr quint64 kMinutesPerHour = 60;
// More hours than a wheel can count are not offered.
constexpr quint64 kLargestMaximum = static_cast<quint64>(std::numeric_limits<int>::max() - 1) * kMinutesPerHour;

quint64 usableMaximum(quint64 maxCostTime)
{
    // For example, a maximum of 0 becomes 1, and a maximum of 90 stays 90.
    return std::clamp<quint64>(maxCostTime, 1, kLargestMaximum);
}
} // namespace

CostTimePickerViewController::CostTimePickerViewController(QWidget *parent) : WheelPickerViewController(parent)
{
    setObjectName(QStringLiteral("CostTimePickerViewController"));
    pickerView()->setAccessibleName(tr("选择时长"));
}

int CostTimePickerViewController::hourRowCount(quint64 maxCostTime)
{
    // A maximum of 90 gives 2 hour rows (0 and 1); a maximum of 59 gives 1 row (0 hours).
    return static_cast<int>(usableMaximum(maxCostTime) / kMinutesPerHour) + 1;
}

int CostTimePickerViewController::minuteRowCount(int hourRow, quint64 maxCostTime)
{
    const quint64 maximum = usableMaximum(maxCostTime);
    // Every hour before the last offers all 60 minutes, as does an hour row of −1 (no selection).
    // With a maximum of 90, hour 1 offers 31 rows (0 to 30), and any later hour offers 0.
    if (hourRow < 0 || static_cast<quint64>(hourRow) < maximum / kMinutesPerHour)
        return static_cast<int>(kMinutesPerHour);
    if (static_cast<quint64>(hourRow) == maximum / kMinutesPerHour)
        return static_cast<int>(maximum % kMinutesPerHour) + 1;
    return 0;
}

quint64 CostTimePickerViewController::clampedCostTime(quint64 costTime, quint64 maxCostTime)
{
    return std::min(costTime, usableMaximum(maxCostTime));
}

void CostTimePickerViewController::setCostTime(quint64 costTime)
{
    m_costTime = costTime;
    if (isViewLoaded())
        showCostTime();
}

void CostTimePickerViewController::setMaxCostTime(quint64 maxCostTime)
{
    // The maximum is stored already clamped; a maximum of 0 is kept as 1.
    m_maxCostTime = usableMaximum(maxCostTime);
    if (isViewLoaded())
        showCostTime();
}

void CostTimePickerViewController::viewDidLoad()
{
    pickerView()->setDataSource(this);
    showCostTime();
}

void CostTimePickerViewController::showCostTime()
{
    pickerView()->reloadComponent(HourComponent);
    const quint64 shown = costTime();
    // The hour must be selected before the minute wheel is reloaded, because the minute count
    // depends on the selected hour. For example, 125 minutes under a maximum of 150 selects hour
    // 2, and then minute 5 out of 31 rows.
    pickerView()->selectRowInComponentAnimated(static_cast<int>(shown / kMinutesPerHour), HourComponent, false);
    pickerView()->reloadComponent(MinuteComponent);
    pickerView()->selectRowInComponentAnimated(static_cast<int>(shown % kMinutesPerHour), MinuteComponent, false);
}

void CostTimePickerViewController::pickerViewDidSelectRowInComponent(int, int component)
{
    // The minute wheel offers what the hour allows; a minute beyond it comes
    // down to the last one.
    if (component == HourComponent)
        pickerView()->reloadComponent(MinuteComponent);
    // For example, hour 1 and minute 30 store 90; the value is built from both wheels, so it never
    // exceeds the maximum.
    const auto hour = static_cast<quint64>(pickerView()->selectedRowInComponent(HourComponent));
    const auto minute = static_cast<quint64>(pickerView()->selectedRowInComponent(MinuteComponent));
    m_costTime = hour * kMinutesPerHour + minute;
}

int CostTimePickerViewController::numberOfComponentsInPickerView(const PickerView *) const
{
    return 2;
}

int CostTimePickerViewController::pickerViewNumberOfRowsInComponent(const PickerView *pickerView,
                                                                     int component) const
{
    if (component == HourComponent)
        return hourRowCount(m_maxCostTime);
    // The minute count follows the hour selected at that moment, so it changes whenever the hour
    // wheel is turned.
    return minuteRowCount(pickerView->selectedRowInComponent(HourComponent), m_maxCostTime);
}

QString CostTimePickerViewController::pickerViewTitleForRowForComponent(const PickerView *, int row,
                                                                        int component) const
{
    return component == HourComponent ? tr("%1小时").arg(row) : tr("%1分钟").arg(row);
}

int CostTimePickerViewController::pickerViewWidthForComponent(const PickerView *, int) const
{
    return 120;
}

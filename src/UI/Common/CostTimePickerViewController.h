#pragma once

#include "UI/Common/WheelPickerViewController.h"

#include <QtGlobal>

// A duration in hours and minutes on two wheels, for the bottom sheet. The
// presenter sets costTime (minutes) and maxCostTime (minutes, at least 1;
// less counts as 1), in either order, and reads costTime on OK: the preset
// is kept as given and held to the maximum only where it is shown and read.
//
// Every choice the wheels offer lies within the maximum, and the maximum
// itself is offered: the hour wheel runs from 0 to maxCostTime / 60 hours and
// on that last hour the minute wheel only to maxCostTime mod 60 (a maximum of
// 90 gives 0 and 1 hours, and on 1 hour 0 to 30 minutes; 720 gives 0 to 12
// hours, and on 12 hours 0 minutes). A preset above the maximum is shown and
// answered as the maximum; turning to the last hour brings the minutes down
// to what it allows, so the shown and the answered duration stay the same.
class CostTimePickerViewController : public WheelPickerViewController
{
    Q_OBJECT
public:
    enum Component { HourComponent = 0, MinuteComponent = 1 };

    explicit CostTimePickerViewController(QWidget *parent = nullptr);

    quint64 costTime() const { return clampedCostTime(m_costTime, m_maxCostTime); }
    void setCostTime(quint64 costTime);
    quint64 maxCostTime() const { return m_maxCostTime; }
    void setMaxCostTime(quint64 maxCostTime);

    static int hourRowCount(quint64 maxCostTime);
    static int minuteRowCount(int hourRow, quint64 maxCostTime);
    static quint64 clampedCostTime(quint64 costTime, quint64 maxCostTime);

protected:
    void viewDidLoad() override;
    void pickerViewDidSelectRowInComponent(int row, int component) override;

    int numberOfComponentsInPickerView(const PickerView *pickerView) const override;
    int pickerViewNumberOfRowsInComponent(const PickerView *pickerView, int component) const override;
    QString pickerViewTitleForRowForComponent(const PickerView *pickerView, int row, int component) const override;
    int pickerViewWidthForComponent(const PickerView *pickerView, int component) const override;

private:
    void showCostTime();

    quint64 m_costTime = 0;
    quint64 m_maxCostTime = 1;
};

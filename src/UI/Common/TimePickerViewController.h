#pragma once

#include "UI/Common/WheelPickerViewController.h"

#include <QDateTime>
#include <QStringList>

class Calendar;

// A time of day on two wheels without end, hours "00"–"23" and minutes
// "00"–"59", for the bottom sheet. The presenter sets the preset selectDate
// (missing: now) and reads selectDate on OK: the preset itself when no wheel
// moved, otherwise today at the shown hour and minute, second 0. Whether that
// means today or tomorrow is the presenter's decision.
//
// The wheels have a hundred repetitions of their entries and rest in the
// middle one: after every stop they are moved back to it, which is not seen.
class TimePickerViewController : public WheelPickerViewController
{
    Q_OBJECT
public:
    enum Component { HourComponent = 0, SeparatorComponent = 1, MinuteComponent = 2 };
    static constexpr int kRepetitions = 100;

    // "Today" and "now" are the calendar's (not owned; outlives the screen).
    explicit TimePickerViewController(const Calendar &calendar, QWidget *parent = nullptr);
    explicit TimePickerViewController(QWidget *parent = nullptr);

    QDateTime selectDate() const { return m_selectDate; }
    // An invalid date is missing: now.
    void setSelectDate(const QDateTime &selectDate);

    // The row showing entry value in the middle repetition of a wheel of
    // period entries.
    static int middleRow(int value, int period);

protected:
    void viewDidLoad() override;
    void pickerViewDidSelectRowInComponent(int row, int component) override;

    int numberOfComponentsInPickerView(const PickerView *pickerView) const override;
    int pickerViewNumberOfRowsInComponent(const PickerView *pickerView, int component) const override;
    QString pickerViewTitleForRowForComponent(const PickerView *pickerView, int row, int component) const override;
    int pickerViewWidthForComponent(const PickerView *pickerView, int component) const override;

private:
    void showSelectDate();

    const Calendar &m_calendar;
    QDateTime m_selectDate;
    QStringList m_hours;
    QStringList m_minutes;
};

#pragma once

#include <QString>

class PickerView;

// What a wheel shows: its columns ("components"), their rows and widths.
class PickerViewDataSource
{
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(const PickerView *pickerView) const = 0;
    virtual int pickerViewNumberOfRowsInComponent(const PickerView *pickerView, int component) const = 0;
    virtual QString pickerViewTitleForRowForComponent(const PickerView *pickerView, int row, int component) const = 0;
    // Points; 0 or less: the column takes the wheel's width less the others'.
    virtual int pickerViewWidthForComponent(const PickerView *pickerView, int component) const = 0;
};

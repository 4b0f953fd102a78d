/*
 * Shows a list of strings in a one-column wheel. m_rows is the data source, with the selected text
 * put first when the list lacks it, so a current value outside the list still shows and stays
 * chosen. setDataSource and setSelectText refresh the wheel only once the view is loaded;
 * viewDidLoad does the first refresh.
 */
#include "UI/Common/TextPickerViewController.h"

#include "UI/Kit/PickerView.h"

TextPickerViewController::TextPickerViewController(QWidget *parent) : WheelPickerViewController(parent)
{
    setObjectName(QStringLiteral("TextPickerViewController"));
}

void TextPickerViewController::setDataSource(const QStringList &dataSource)
{
    m_dataSource = dataSource;
    if (isViewLoaded())
        showSelectText();
}

void TextPickerViewController::setSelectText(const std::optional<QString> &selectText)
{
    m_selectText = selectText;
    if (isViewLoaded())
        showSelectText();
}

void TextPickerViewController::viewDidLoad()
{
    pickerView()->setDataSource(this);
    showSelectText();
}

void TextPickerViewController::showSelectText()
{
    m_rows = m_dataSource;
    // For the list {"A","B"} and the selection "C", the rows become {"C","A","B"}, and row 0 is
    // selected.
    if (m_selectText && !m_dataSource.contains(*m_selectText))
        m_rows.prepend(*m_selectText);
    pickerView()->reloadAllComponents();
    if (m_rows.isEmpty())
        return;
    // indexOf always finds the selection, since it is either in the list or was prepended; with no
    // selection, the first row is chosen.
    const int row = m_selectText ? static_cast<int>(m_rows.indexOf(*m_selectText)) : 0;
    pickerView()->selectRowInComponentAnimated(row, 0, false);
    // The row actually selected is recorded, so a missing selection becomes the first row's text.
    m_selectText = m_rows.at(row);
}

void TextPickerViewController::pickerViewDidSelectRowInComponent(int row, int component)
{
    Q_UNUSED(component)
    if (row >= 0 && row < m_rows.size())
        m_selectText = m_rows.at(row);
}

int TextPickerViewController::numberOfComponentsInPickerView(const PickerView *) const
{
    return 1;
}

int TextPickerViewController::pickerViewNumberOfRowsInComponent(const PickerView *, int) const
{
    return static_cast<int>(m_rows.size());
}

QString TextPickerViewController::pickerViewTitleForRowForComponent(const PickerView *, int row, int) const
{
    // value() returns an empty string for a row out of range.
    return m_rows.value(row);
}

int TextPickerViewController::pickerViewWidthForComponent(const PickerView *, int) const
{
    return 0;
}

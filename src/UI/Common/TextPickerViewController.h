#pragma once

#include "UI/Common/WheelPickerViewController.h"

#include <QStringList>

#include <optional>

// A wheel of texts, one row each, in order, for the bottom sheet. The
// presenter sets dataSource and the preset selectText, and reads selectText
// on OK.
//
// What the wheel shows and what selectText answers are always the same row:
// a preset found in the list opens the wheel on its first equal row; a preset
// that is not in the list is shown as a row of its own ahead of the list, the
// wheel opening on it (the user can keep it or turn to the list); without a
// preset the wheel opens on the first row and selectText is that row's text.
// An empty list without a preset shows an empty wheel and selectText stays
// missing.
class TextPickerViewController : public WheelPickerViewController
{
    Q_OBJECT
public:
    explicit TextPickerViewController(QWidget *parent = nullptr);

    QStringList dataSource() const { return m_dataSource; }
    void setDataSource(const QStringList &dataSource);
    std::optional<QString> selectText() const { return m_selectText; }
    void setSelectText(const std::optional<QString> &selectText);

    // The wheel's rows: the list, after the preset when it is not in it.
    QStringList rows() const { return m_rows; }

protected:
    void viewDidLoad() override;
    void pickerViewDidSelectRowInComponent(int row, int component) override;

    int numberOfComponentsInPickerView(const PickerView *pickerView) const override;
    int pickerViewNumberOfRowsInComponent(const PickerView *pickerView, int component) const override;
    QString pickerViewTitleForRowForComponent(const PickerView *pickerView, int row, int component) const override;
    int pickerViewWidthForComponent(const PickerView *pickerView, int component) const override;

private:
    // Puts the wheel on the preset (or the first row) and the result on what
    // the wheel shows.
    void showSelectText();

    QStringList m_dataSource;
    std::optional<QString> m_selectText;
    QStringList m_rows;
};

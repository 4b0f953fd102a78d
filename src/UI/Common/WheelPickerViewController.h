#pragma once

#include "UI/Foundation/ViewController.h"
#include "UI/Kit/PickerViewDataSource.h"

#include <functional>
#include <memory>

class FormSheetController;
class PickerView;
class QPushButton;
namespace Ui {
class WheelPickerViewController;
}

// What the wheel screens of the bottom sheet share: a bar with "取消" and
// "确定" over the wheel (pickerView), whose data source the screen is.
// Neither button does anything in the screen itself: the presenter watches
// btnCancelClick and btnOKClick, reads the result and closes the sheet
// (presentInBottomSheet does all of that). Enter is OK, Esc is cancel.
class WheelPickerViewController : public ViewController, protected PickerViewDataSource
{
    Q_OBJECT
public:
    ~WheelPickerViewController() override;

    PickerView *pickerView() const;
    QPushButton *btnOK() const;
    QPushButton *btnCancel() const;

    // The presenter's part, in one place: shows this screen in a bottom
    // sheet as wide as presenter and 280 points high, lying on its lower
    // edge and closing on a tap beside it. The first OK or cancel ends the
    // choice: OK calls ok (which reads the result) and then, like cancel,
    // closes the sheet. The sheet owns this screen and is destroyed with it.
    FormSheetController *presentInBottomSheet(QWidget *presenter, std::function<void()> ok);

signals:
    void btnOKClick();
    void btnCancelClick();

protected:
    explicit WheelPickerViewController(QWidget *parent = nullptr);

    void viewDidAppear(bool animated) override;
    void keyPressEvent(QKeyEvent *event) override;

    // One row has come to rest in the band by the user's hand.
    virtual void pickerViewDidSelectRowInComponent(int row, int component) = 0;

private:
    std::unique_ptr<Ui::WheelPickerViewController> ui;
};

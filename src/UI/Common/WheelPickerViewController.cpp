/*
 * Base for the wheel pickers shown in a bottom sheet. It loads the generated form with a title
 * label, the wheel and OK and Cancel buttons, and copies the navigation item's title into the
 * label. It forwards wheel stops to the virtual pickerViewDidSelectRowInComponent and maps Return
 * or Enter and Escape to the OK and Cancel signals. presentInBottomSheet wraps the screen in a
 * form sheet that closes on the first answer.
 */
#include "UI/Common/WheelPickerViewController.h"

#include "UI/Foundation/FormSheetController.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Kit/PickerView.h"
#include "ui_WheelPickerViewController.h"

#include <QKeyEvent>

namespace {
// The sheet is 280 pixels tall; its width follows the presenter.
constexpr int kSheetHeight = 280;
} // namespace

WheelPickerViewController::WheelPickerViewController(QWidget *parent)
    : ViewController(parent), ui(std::make_unique<Ui::WheelPickerViewController>())
{
    ui->setupUi(this);
    // The presenter names the wheel through the screen's navigation item.
    connect(navigationItem(), &NavigationItem::changed, this, [this] { ui->lblTitle->setText(navigationItem()->title()); });
    connect(ui->btnOK, &QPushButton::clicked, this, &WheelPickerViewController::btnOKClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &WheelPickerViewController::btnCancelClick);
    connect(ui->pickerView, &PickerView::didSelectRowInComponent, this,
            [this](int row, int component) { pickerViewDidSelectRowInComponent(row, component); });
}

// The destructor is defined here, where the generated Ui type is complete, so the unique_ptr can
// destroy it.
WheelPickerViewController::~WheelPickerViewController() = default;

PickerView *WheelPickerViewController::pickerView() const
{
    return ui->pickerView;
}

QPushButton *WheelPickerViewController::btnOK() const
{
    return ui->btnOK;
}

QPushButton *WheelPickerViewController::btnCancel() const
{
    return ui->btnCancel;
}

FormSheetController *WheelPickerViewController::presentInBottomSheet(QWidget *presenter, std::function<void()> ok)
{
    FormSheetController *sheet = UIDefaultStyle::bottomAppearSheetCtrlWithSizeViewControllerTargetView(
        QSize(presenter->width(), kSheetHeight), this, presenter);
    // The two lambdas share one flag, so whichever of OK and Cancel comes first wins; a later
    // press, such as Return during the closing animation, does nothing, and ok runs at most once.
    auto answered = std::make_shared<bool>(false);
    // With the sheet as context, these connections drop when the sheet is destroyed.
    connect(this, &WheelPickerViewController::btnCancelClick, sheet, [sheet, answered] {
        if (std::exchange(*answered, true))
            return;
        sheet->dismissAnimated(true);
    });
    connect(this, &WheelPickerViewController::btnOKClick, sheet, [sheet, answered, ok = std::move(ok)] {
        if (std::exchange(*answered, true))
            return;
        // ok runs before the dismissal, so the presenter reads the selection while the screen
        // still stands.
        if (ok)
            ok();
        sheet->dismissAnimated(true);
    });
    sheet->presentAnimated(true);
    return sheet;
}

void WheelPickerViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Focus moves to the wheel so that key presses go to it once the sheet is up.
    ui->pickerView->setFocus();
}

void WheelPickerViewController::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit btnOKClick();
        break;
    case Qt::Key_Escape:
        emit btnCancelClick();
        break;
    default:
        // Other keys go to the base class and are not accepted here.
        ViewController::keyPressEvent(event);
        return;
    }
    event->accept();
}

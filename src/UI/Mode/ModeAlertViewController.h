#pragma once

#include "Service/WorkMode.h"
#include "UI/Foundation/ViewController.h"

#include <functional>
#include <memory>

namespace Ui {
class ModeAlertViewController;
}

// The sheet that asks whether to edit or delete one of the user's own modes.
// Edit and delete only announce themselves (btnEditClick, btnDeleteClick):
// the presenter acts. Cancel closes the sheet that shows the screen.
class ModeAlertViewController : public ViewController
{
    Q_OBJECT
public:
    explicit ModeAlertViewController(QWidget *parent = nullptr);
    ~ModeAlertViewController() override;

    WorkModePtr mode() const { return m_mode; }
    void setMode(const WorkModePtr &mode) { m_mode = mode; }
    // A callback the presenter may keep with the sheet; the sheet itself
    // never calls it (edit and delete are the signals below).
    std::function<void()> submitBlock() const { return m_submitBlock; }
    void setSubmitBlock(std::function<void()> submitBlock) { m_submitBlock = std::move(submitBlock); }

signals:
    void btnEditClick();
    void btnDeleteClick();

protected:
    void viewDidLoad() override;

private:
    void btnCancelClick();

    std::unique_ptr<Ui::ModeAlertViewController> ui;
    WorkModePtr m_mode;
    std::function<void()> m_submitBlock;
};

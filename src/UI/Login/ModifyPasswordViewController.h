#pragma once

#include "UI/Foundation/ViewController.h"

#include <functional>
#include <memory>

class QPushButton;
namespace Ui {
class ModifyPasswordViewController;
}

// Changes the signed-in user's password: the old one must hash to the
// stored digest and the new one be typed the same twice (no length rule,
// an empty one included); then the presenter's submitBlock makes the change
// and closes the screen once the service has agreed.
class ModifyPasswordViewController : public ViewController
{
    Q_OBJECT
public:
    using SubmitBlock = std::function<void(const QString &newPassword)>;

    explicit ModifyPasswordViewController(QWidget *parent = nullptr);
    ~ModifyPasswordViewController() override;

    // The stored password: lowercase hexadecimal MD5.
    void setOldPassword(const QString &digest) { m_oldPassword = digest; }
    void setSubmitBlock(SubmitBlock block) { m_submitBlock = std::move(block); }
    // Disabled while the presenter's request runs.
    QPushButton *btnOK() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void btnOKClick();

    std::unique_ptr<Ui::ModifyPasswordViewController> ui;
    QString m_oldPassword;
    SubmitBlock m_submitBlock;
};

#pragma once

#include "UI/Foundation/ViewController.h"
#include "UI/Login/SignInFlow.h"

#include <memory>

class UserManager;
namespace Ui {
class ResetPasswordViewController;
}

// Takes a new password for a mobile number that has just been proved with
// its SMS code, resets it, signs the user in, reads the kettle list and opens
// the main screen. The new password passes the registration's checks first.
class ResetPasswordViewController : public ViewController
{
    Q_OBJECT
public:
    ResetPasswordViewController(UserManager &users, SignInFlow signIn, QWidget *parent = nullptr);
    ~ResetPasswordViewController() override;

    // Set by the presenter before the screen loads.
    void setPhone(const QString &phone) { m_phone = phone; }
    void setVerifyCode(const QString &code) { m_verifyCode = code; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void btnResetClick();

    std::unique_ptr<Ui::ResetPasswordViewController> ui;
    UserManager &m_users;
    SignInFlow m_signIn;
    QString m_phone;
    QString m_verifyCode;
};

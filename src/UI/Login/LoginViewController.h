#pragma once

#include "UI/Foundation/UIActionSheet.h"
#include "UI/Foundation/ViewController.h"
#include "UI/Login/SignInFlow.h"

#include <QPointer>

#include <memory>

class LoginScenes;
class SocialClient;
class UserManager;
namespace Ui {
class LoginViewController;
}

// Signing in: an own account (mobile number or e-mail address) and its
// password, or QQ or Sina Weibo where the system offers them. Leads to the
// registration and, through a bottom sheet, to retrieving a forgotten password by
// mobile number or e-mail. A login reads the kettle list and makes the main
// screen the window's root. As the first screen of its stack it hides the
// navigation bar while it is shown.
class LoginViewController : public ViewController
{
    Q_OBJECT
public:
    LoginViewController(UserManager &users, SocialClient &social, SignInFlow signIn, LoginScenes &scenes,
                        QWidget *parent = nullptr);
    ~LoginViewController() override;

    // The forgotten-password sheet while it shows.
    UIActionSheet *forgetPasswordSheet() const { return m_forgetPasswordSheet; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void btnLoginClick();
    void btnQQLoginClick();
    void btnWeiboLoginClick();
    void btnRegisterClick();
    void btnForgetPasswordClick();
    // The forgotten-password sheet's entries: 0 by mobile number, 1 by
    // e-mail, 2 cancel.
    void actionSheetClickedButtonAtIndex(int index);
    // type 1 QQ, 2 Sina Weibo.
    void loginByThirdType(int type);

    std::unique_ptr<Ui::LoginViewController> ui;
    UserManager &m_users;
    SocialClient &m_social;
    SignInFlow m_signIn;
    LoginScenes &m_scenes;
    QPointer<UIActionSheet> m_forgetPasswordSheet;
};

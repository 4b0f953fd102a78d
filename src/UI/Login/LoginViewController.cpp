/*
 * Runs the sign-in screen. Account and password are read at click time, checked only for
 * emptiness, and handed to SignInFlow, which runs the login followed by reading the kettle list,
 * with the pressed button passed along. QQ and Weibo share loginByThirdType. After login it either
 * goes to the main view or, for a user with neither phone nor e-mail, pushes the
 * profile-completion screen with an action block that goes to the main view. Forgot password opens
 * at most one action sheet at a time, and the sheet's choice pushes the retrieval screen.
 */
#include "UI/Login/LoginViewController.h"

#include "Platform/SocialClient.h"
#include "Service/UserManager.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/BundleImage.h"
#include "UI/Login/FillUserInfoViewController.h"
#include "UI/Login/FormChecks.h"
#include "UI/Login/LoginScenes.h"
#include "UI/Login/RegisterViewController.h"
#include "UI/Login/RetrievePasswordViewController.h"
#include "Utils/CKKit/CKCategory/ObjectRuntime.h"
#include "ui_LoginViewController.h"


LoginViewController::LoginViewController(UserManager &users, SocialClient &social, SignInFlow signIn,
                                         LoginScenes &scenes, QWidget *parent)
    : ViewController(parent), ui(std::make_unique<Ui::LoginViewController>()), m_users(users), m_social(social),
      m_signIn(std::move(signIn)), m_scenes(scenes)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("LoginViewController"));
    connect(ui->btnLogin, &QPushButton::clicked, this, &LoginViewController::btnLoginClick);
    // Return in either field logs in, just as the button does.
    connect(ui->txtAccount, &QLineEdit::returnPressed, this, &LoginViewController::btnLoginClick);
    connect(ui->txtPassword, &QLineEdit::returnPressed, this, &LoginViewController::btnLoginClick);
    connect(ui->btnQQLogin, &QPushButton::clicked, this, &LoginViewController::btnQQLoginClick);
    connect(ui->btnWeiboLogin, &QPushButton::clicked, this, &LoginViewController::btnWeiboLoginClick);
    connect(ui->btnRegister, &QPushButton::clicked, this, &LoginViewController::btnRegisterClick);
    connect(ui->btnForgetPassword, &QPushButton::clicked, this, &LoginViewController::btnForgetPasswordClick);
}

LoginViewController::~LoginViewController() = default;

void LoginViewController::viewDidLoad()
{
    setFirstField(ui->txtAccount);
    ui->bgImageView->setImage(BundleImage::imageNamed(QStringLiteral("background_classic.jpg")).toImage());
    UIDefaultStyle::setButtonWithCornerRadius(ui->btnLogin, 8);
    // The last account is prefilled, or the field is left empty when there is none.
    ui->txtAccount->setText(m_users.lastLoginAccount().value_or(QString()));
}

void LoginViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // As the first screen of its stack it needs no bar; pushed (from the
    // guide) it keeps the bar and its way back.
    NavigationController *navigation = navigationController();
    // value(0) is null on an empty stack, so the bar stays. Pushed from the guide, index 0 is the
    // guide and the bar remains with its back button.
    if (navigation && navigation->viewControllers().value(0) == this)
        navigation->setNavigationBarHidden(true, animated);
}

void LoginViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // The bar is restored on leaving, so the screens pushed from here show it.
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void LoginViewController::btnLoginClick()
{
    // Taken as typed: an account of blanks is sent as it is.
    const QString account = ui->txtAccount->text();
    const QString password = ui->txtPassword->text();
    const bool passed = FormChecks::passes({
        {[account] { return account.isEmpty(); }, ui->txtAccount, {}},
        {[password] { return password.isEmpty(); }, ui->txtPassword, {}},
    });
    // Return bypasses the button, so its enabled state is checked here too.
    if (!passed || !ui->btnLogin->isEnabled())
        return;
    holdSubscription(m_signIn.run(
        this, m_signIn.rac_signInThenReadKettles(m_users.rac_loginWithAccountPassword(account, password)),
        ui->btnLogin));
}

void LoginViewController::btnQQLoginClick()
{
    loginByThirdType(1);
}

void LoginViewController::btnWeiboLoginClick()
{
    loginByThirdType(2);
}

void LoginViewController::loginByThirdType(int type)
{
    // Without the social client, an alert names the service and no login is attempted.
    if (!m_social.isAvailable()) {
        UIAlertViewEx::show(type == 1 ? tr("本系统上无法使用QQ登录,请用账号和密码登录")
                                      : tr("本系统上无法使用新浪微博登录,请用账号和密码登录"));
        return;
    }
    holdSubscription(m_signIn.run(this, m_signIn.rac_signInThenReadKettles(m_users.rac_loginByThirdType(type)),
                                  type == 1 ? ui->btnQQLogin : ui->btnWeiboLogin,
                                  guarded([this](const std::shared_ptr<User> &user) {
                                      // Goes to the main view when there is no stack to push onto,
                                      // no user, or a user who already has a phone or an e-mail.
                                      if (!navigationController() || !user || !user->isPhoneAndEmailEmpty()) {
                                          m_signIn.gotoMainView();
                                          return;
                                      }
                                      FillUserInfoViewController *fill = m_scenes.fillUserInfo();
                                      // The block captures a copy of m_signIn rather than this, so
                                      // it keeps working without this screen.
                                      ObjectRuntime::setCustomActionBlock(
                                          fill, [signIn = m_signIn] { signIn.gotoMainView(); });
                                      push(fill);
                                  })));
}

void LoginViewController::btnRegisterClick()
{
    push(m_scenes.registerUser());
}

void LoginViewController::btnForgetPasswordClick()
{
    // A second click while the sheet shows is ignored. The QPointer reads null once the sheet is
    // gone.
    if (m_forgetPasswordSheet)
        return;
    // The bottom sheet every other choice of the application is made in.
    m_forgetPasswordSheet = new UIActionSheet(std::nullopt, tr("取消"), {tr("通过手机号码重置密码"), tr("通过邮箱重置密码")});
    connect(m_forgetPasswordSheet, &UIActionSheet::clickedButtonAtIndex, this,
            &LoginViewController::actionSheetClickedButtonAtIndex);
    m_forgetPasswordSheet->showInView(this);
}

void LoginViewController::actionSheetClickedButtonAtIndex(int index)
{
    // Cleared first, so any answer, cancel included, lets the sheet open again.
    m_forgetPasswordSheet = nullptr;
    // Cancel (2) or any other index pushes nothing.
    if (index != 0 && index != 1)
        return;
    RetrievePasswordViewController *retrieve = m_scenes.retrievePassword();
    // The index is passed unchanged: the retrieval screen takes 0 as mobile number and 1 as
    // e-mail.
    retrieve->setRetrieveType(index);
    push(retrieve);
}

/*
 * Resets the password of a mobile account whose SMS code has been proved, then signs in with the
 * new password and reads the kettle list through the shared SignInFlow. The presenter must call
 * setPhone and setVerifyCode before the view loads. A click, or Return in either password field,
 * runs btnResetClick. The reset's answer decides whether a login follows.
 */
#include "UI/Login/ResetPasswordViewController.h"

#include "Service/UserManager.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Login/FormChecks.h"
#include "ui_ResetPasswordViewController.h"

ResetPasswordViewController::ResetPasswordViewController(UserManager &users, SignInFlow signIn, QWidget *parent)
    : ViewController(parent), ui(std::make_unique<Ui::ResetPasswordViewController>()), m_users(users),
      m_signIn(std::move(signIn))
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("ResetPasswordViewController"));
    navigationItem()->setTitle(tr("重置密码"));
    connect(ui->btnReset, &QPushButton::clicked, this, &ResetPasswordViewController::btnResetClick);
    // Return in either password field submits like the button, so the same checks and the enabled
    // test guard both ways in.
    for (QLineEdit *field : {ui->txtPassword, ui->txtConfirmPassword})
        connect(field, &QLineEdit::returnPressed, this, &ResetPasswordViewController::btnResetClick);
}

ResetPasswordViewController::~ResetPasswordViewController() = default;

void ResetPasswordViewController::viewDidLoad()
{
    setFirstField(ui->txtPassword);
    UIDefaultStyle::setButtonWithCornerRadius(ui->btnReset, 4);
    // m_phone is read once, at load, so a later setPhone does not reach the label.
    ui->lblPhone->setText(m_phone);
}

void ResetPasswordViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), false);
}

void ResetPasswordViewController::btnResetClick()
{
    QLineEdit *passwordField = ui->txtPassword;
    QLineEdit *confirmationField = ui->txtConfirmPassword;
    // The checks read the fields through lambdas, so they see the text at check time; the fields
    // themselves go along so a failing check can point at one.
    const bool passed = FormChecks::passes(FormChecks::newPasswordChecks(
        [passwordField] { return passwordField->text(); }, [confirmationField] { return confirmationField->text(); },
        passwordField, confirmationField));
    // run disables btnReset while a request is in flight; this test keeps Return from starting a
    // second reset meanwhile.
    if (!passed || !ui->btnReset->isEnabled())
        return;
    // The lambda below captures these values and a UserManager pointer rather than this.
    const QString phone = m_phone;
    const QString password = ui->txtPassword->text();
    UserManager *users = &m_users;
    const Signal<std::shared_ptr<User>> signIn =
        m_users.rac_resetPasswordByPhonePasswordVerifyCode(phone, password, m_verifyCode)
            .flattenMap([users, phone, password](bool reset) {
                // A reset answered false becomes an error with code 0 in domain "ResetPassword";
                // messageForError shows its description, since code 0 counts as unknown there.
                if (!reset)
                    return Signal<std::shared_ptr<User>>::error(
                        Error{QStringLiteral("ResetPassword"), 0, tr("重置密码失败")});
                // Only a successful reset goes on to a login with the phone and the new password.
                return users->rac_loginWithAccountPassword(phone, password);
            });
    // By default run opens the main screen once the user and the kettle list arrive.
    holdSubscription(m_signIn.run(this, m_signIn.rac_signInThenReadKettles(signIn), ui->btnReset));
}

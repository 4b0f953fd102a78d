/*
 * Starts the retrieval of a forgotten password for a phone or e-mail account, chosen by
 * m_retrieveType. setupUI reads that mode once, in viewDidLoad, for the note, placeholder and
 * button text, so it must be set before the view loads. A submit checks that the field is filled
 * and has the right form, then asks the service whether the account is registered. A registered
 * phone gets a confirmation, the verify-code screen and then the reset screen; a registered e-mail
 * gets a reset mail and an alert saying whether it went.
 */
#include "UI/Login/RetrievePasswordViewController.h"

#include "Service/UserManager.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Login/FormChecks.h"
#include "UI/Login/LoginScenes.h"
#include "UI/Login/ResetPasswordViewController.h"
#include "UI/Login/SignInFlow.h"
#include "UI/Login/VerifyCodeViewController.h"
#include "Utils/Categories/StringMabrel.h"
#include "ui_RetrievePasswordViewController.h"

RetrievePasswordViewController::RetrievePasswordViewController(UserManager &users, LoginScenes &scenes,
                                                               QWidget *parent)
    : ViewController(parent), ui(std::make_unique<Ui::RetrievePasswordViewController>()), m_users(users),
      m_scenes(scenes)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("RetrievePasswordViewController"));
    navigationItem()->setTitle(tr("找回密码"));
    connect(ui->btnSendVerifyCode, &QPushButton::clicked, this,
            &RetrievePasswordViewController::btnSendVerifyCodeClick);
    // Return in the field submits exactly like the button.
    connect(ui->txtPhoneOrEmail, &QLineEdit::returnPressed, this,
            &RetrievePasswordViewController::btnSendVerifyCodeClick);
}

RetrievePasswordViewController::~RetrievePasswordViewController() = default;

void RetrievePasswordViewController::viewDidLoad()
{
    setFirstField(ui->txtPhoneOrEmail);
    setupUI();
}

void RetrievePasswordViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), false);
}

void RetrievePasswordViewController::setupUI()
{
    UIDefaultStyle::setButtonWithCornerRadius(ui->btnSendVerifyCode, 4);
    // Any value other than kByPhone, kByEmail included, gets the e-mail texts.
    const bool byPhone = m_retrieveType == kByPhone;
    ui->lblNote->setText(byPhone ? tr("请输入您注册的手机号,我们将发送验证码到手机上:")
                                 : tr("请输入您注册的邮箱地址,我们将发送重置密码的邮件到你的邮箱:"));
    ui->txtPhoneOrEmail->setPlaceholderText(byPhone ? tr("请输入您的手机号") : tr("请输入您的邮箱地址"));
    ui->btnSendVerifyCode->setText(byPhone ? tr("发送验证码") : tr("发送邮件"));
    // The accessible name follows the visible text, which changes with the mode.
    ui->btnSendVerifyCode->setAccessibleName(ui->btnSendVerifyCode->text());
}

void RetrievePasswordViewController::btnSendVerifyCodeClick()
{
    const QString text = ui->txtPhoneOrEmail->text();
    const bool byPhone = m_retrieveType == kByPhone;
    // Only a filled field goes on; the check is handed the field so it can be marked.
    if (!FormChecks::passes({{[text] { return text.isEmpty(); }, ui->txtPhoneOrEmail, {}}}))
        return;
    ui->txtPhoneOrEmail->clearFocus();
    // The form checked follows the mode: an e-mail address typed in phone mode, for example, fails
    // isMobile and is refused here.
    const bool valid = byPhone ? StringMabrel::isMobile(text) : StringMabrel::isEmail(text);
    if (!valid) {
        UIAlertViewEx::show(byPhone ? tr("无效的手机号") : tr("无效的邮箱地址"));
        return;
    }
    // The button is disabled while a request runs; this keeps Return from sending a second check
    // meanwhile.
    if (!ui->btnSendVerifyCode->isEnabled())
        return;
    // The account check, then the reset mail; answers whether the mail went.
    const auto checked = [this, byPhone, text](bool registered) {
        if (!registered) {
            UIAlertViewEx::show(tr("该账号未被注册"));
            return;
        }
        if (byPhone) {
            // A phone account gets a confirmation first; only its accept action pushes the
            // verify-code screen.
            confirm(std::nullopt, tr("我们将发送验证码短信到这个号码:\r\n%1").arg(text),
                    [this, text] { pushVerifyCode(text); });
            return;
        }
        // An e-mail account gets the reset mail at once, with the overlay shown again and the
        // button disabled for this second request.
        subscribe(
            ProgressHUD::showWhileRunning(this, m_users.rac_resetPasswordByEmail(text), ui->btnSendVerifyCode),
            [text](bool sent) {
                UIAlertViewEx::show(sent ? tr("一封重置密码的邮件已发送至:\n%1").arg(text) : tr("发送邮件失败,请重试"));
            },
            SignInFlow::showError);
    };
    // The registration check runs first behind the overlay; its answer goes to checked, and any
    // error to SignInFlow::showError.
    subscribe(ProgressHUD::showWhileRunning(this, m_users.rac_checkAccountRegisted(text), ui->btnSendVerifyCode),
              checked, SignInFlow::showError);
}

void RetrievePasswordViewController::pushVerifyCode(const QString &phone)
{
    // The block runs once the verify screen holds a proved code. It takes the reset screen from
    // the scenes, hands it the phone and code, and pushes it from the verify screen.
    VerifyCodeViewController::pushForPhone(m_scenes, this, phone,
                                           guarded([this, phone](VerifyCodeViewController *verify) {
                                               ResetPasswordViewController *reset = m_scenes.resetPassword();
                                               reset->setPhone(phone);
                                               // A verify screen without a code passes an empty
                                               // string.
                                               reset->setVerifyCode(verify->verifyCode().value_or(QString()));
                                               verify->push(reset);
                                           }));
}

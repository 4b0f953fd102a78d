/*
 * Runs registration. Fields copy into m_form as they are typed, and the register button or Return
 * runs the checks: an account that is an e-mail or mobile number, a nickname, then the
 * new-password rows. A mobile account is proved by an SMS code first. registerWithVerifyCode sends
 * account, nickname, a fixed sex, password, the picked picture and the code; on success it signs
 * in with the same account and password through SignInFlow. Picking an avatar only stores and
 * shows it locally, and it goes out with the registration.
 */
#include "UI/Login/RegisterViewController.h"

#include "Service/UserManager.h"
#include "UI/Common/ImagePickerSheet.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/BundleImage.h"
#include "UI/Login/FormChecks.h"
#include "UI/Login/VerifyCodeViewController.h"
#include "Utils/Categories/StringMabrel.h"
#include "ui_RegisterViewController.h"

RegisterViewController::RegisterViewController(UserManager &users, SignInFlow signIn, CameraSource cameras,
                                               LoginScenes &scenes, QWidget *parent)
    : ViewController(parent), ui(std::make_unique<Ui::RegisterViewController>()), m_users(users),
      m_signIn(std::move(signIn)), m_cameras(std::move(cameras)), m_scenes(scenes)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("RegisterViewController"));
    navigationItem()->setTitle(tr("注册"));
    // The label never takes a click, so clicks on it reach the widget beneath.
    ui->lblUploadFigure->setAttribute(Qt::WA_TransparentForMouseEvents);
    const auto keep = [this](QLineEdit *field, QString Form::*value) {
        connect(field, &QLineEdit::textChanged, this, [this, value](const QString &text) { m_form.*value = text; });
        connect(field, &QLineEdit::returnPressed, this, &RegisterViewController::btnRegisterClick);
    };
    keep(ui->txtAccount, &Form::account);
    keep(ui->txtNickName, &Form::nickName);
    keep(ui->txtPassword, &Form::password);
    keep(ui->txtConfirmPassword, &Form::confirmation);
    connect(ui->btnRegister, &QPushButton::clicked, this, &RegisterViewController::btnRegisterClick);
    connect(ui->figureImageView, &FigureImageView::tapped, this, &RegisterViewController::actionPickerFigure);
}

RegisterViewController::~RegisterViewController() = default;

void RegisterViewController::viewDidLoad()
{
    setFirstField(ui->txtAccount);
    ui->bgImageView->setImage(BundleImage::imageNamed(QStringLiteral("background_classic.jpg")).toImage());
    UIDefaultStyle::setButtonWithCornerRadius(ui->btnRegister, 8);
}

void RegisterViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), true);
}

void RegisterViewController::btnRegisterClick()
{
    const Form &form = m_form;
    QList<FormChecks::Check> checks{
        {[&form] { return form.account.isEmpty(); }, ui->txtAccount, {}},
        {[&form] { return !StringMabrel::isEmailOrMobile(form.account); }, ui->txtAccount,
         tr("账号格式不正确,请输入邮箱号或手机号")},
        {[&form] { return form.nickName.isEmpty(); }, ui->txtNickName, {}},
    };
    checks += FormChecks::newPasswordChecks([&form] { return form.password; }, [&form] { return form.confirmation; },
                                            ui->txtPassword, ui->txtConfirmPassword);
    if (!FormChecks::passes(checks) || !ui->btnRegister->isEnabled())
        return;
    // An e-mail account needs no SMS proof, so no code is sent.
    if (!StringMabrel::isMobile(m_form.account)) {
        registerWithVerifyCode(std::nullopt);
        return;
    }
    VerifyCodeViewController::pushForPhone(m_scenes, this, m_form.account,
                                           guarded([this](VerifyCodeViewController *verify) {
                                               // The code is read while the verify screen is still
                                               // on the stack, before it is popped.
                                               const std::optional<QString> code = verify->verifyCode();
                                               navigationController()->popViewControllerAnimated(true);
                                               registerWithVerifyCode(code);
                                           }));
}

void RegisterViewController::registerWithVerifyCode(const std::optional<QString> &code)
{
    // Copied so that the sign-in after success uses exactly the account and password that were
    // registered.
    const QString account = m_form.account;
    const QString password = m_form.password;
    // Only a picture the user picked is sent; without one, no "figure".
    const Signal<bool> registration = m_users.rac_registWithAccountNickNameSexPasswordFigureVerifyCode(
        account, m_form.nickName, QStringLiteral("男"), password, m_form.figure, code);
    subscribe(
        ProgressHUD::showWhileRunning(this, registration, ui->btnRegister),
        [this, account, password](bool registered) {
            // On refusal the user stays on the form with the alert.
            if (!registered) {
                UIAlertViewEx::show(tr("注册失败"));
                return;
            }
            // Signing in reuses the register button, just as the registration did.
            holdSubscription(m_signIn.run(
                this, m_signIn.rac_signInThenReadKettles(m_users.rac_loginWithAccountPassword(account, password)),
                ui->btnRegister));
        },
        SignInFlow::showError);
}

void RegisterViewController::actionPickerFigure()
{
    // The sheet is built once and reused for later taps.
    if (!m_imagePickerSheet)
        m_imagePickerSheet = new ImagePickerSheet(std::nullopt, this, m_cameras, this);
    m_imagePickerSheet->showWithViewController(this);
}

void RegisterViewController::didPickingImage(const QImage &image)
{
    // A null image keeps any earlier pick.
    if (image.isNull())
        return;
    m_form.figure = image;
    ui->figureImageView->setImage(image);
    // The upload prompt is hidden once a picture shows in the circle.
    ui->lblUploadFigure->hide();
}

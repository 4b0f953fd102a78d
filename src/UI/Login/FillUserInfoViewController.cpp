/*
 * Runs the profile-completion screen. Each line edit writes into m_form through a member pointer,
 * and the sex buttons write m_form.sex, so the checks and the save read m_form rather than the
 * widgets. OK runs the ordered checks, then either saves at once or first proves the phone with
 * VerifyCodeViewController and saves when that screen finishes. The save zips the profile update
 * with the password update and treats any nonzero code as a refusal. On success it sets the user's
 * sex and calls done, which Skip also calls. Tapping the avatar opens a lazily built
 * ImagePickerSheet, and a picked image is uploaded at once.
 */
#include "UI/Login/FillUserInfoViewController.h"

#include "Service/UserManager.h"
#include "UI/Common/ImagePickerSheet.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/BundleImage.h"
#include "UI/Login/FormChecks.h"
#include "UI/Login/SexSelector.h"
#include "UI/Login/SignInFlow.h"
#include "UI/Login/VerifyCodeViewController.h"
#include "Utils/Categories/StringMabrel.h"
#include "Utils/CKKit/CKCategory/ObjectRuntime.h"
#include "ui_FillUserInfoViewController.h"

FillUserInfoViewController::FillUserInfoViewController(UserManager &users, ImageLoader images, CameraSource cameras,
                                                       LoginScenes &scenes, QWidget *parent)
    : ViewController(parent), ui(std::make_unique<Ui::FillUserInfoViewController>()), m_users(users),
      m_cameras(std::move(cameras)), m_scenes(scenes)
{
    ui->setupUi(this);
    // The loader must be in place before reloadDataSource calls showFigureOfUser from viewDidLoad.
    ui->figureImageView->setImageLoader(std::move(images));
    setObjectName(QStringLiteral("FillUserInfoViewController"));
    navigationItem()->setTitle(tr("完善资料"));
    m_sexSelector = new SexSelector(ui->btnMale, ui->btnFemale, this);
    const auto keep = [this](QLineEdit *field, QString Form::*value) {
        connect(field, &QLineEdit::textChanged, this, [this, value](const QString &text) { m_form.*value = text; });
        connect(field, &QLineEdit::returnPressed, this, &FillUserInfoViewController::btnOKClick);
    };
    keep(ui->txtNickName, &Form::nickName);
    keep(ui->txtEmail, &Form::email);
    keep(ui->txtPhone, &Form::phone);
    keep(ui->txtPassword, &Form::password);
    keep(ui->txtConfirmPassword, &Form::confirmation);
    connect(m_sexSelector, &SexSelector::tapped, this, [this](const QString &sex) {
        // The form and the selector's marking change together, so the sex that is saved is the one
        // shown.
        m_form.sex = sex;
        m_sexSelector->select(sex);
    });
    connect(ui->btnOK, &QPushButton::clicked, this, &FillUserInfoViewController::btnOKClick);
    connect(ui->btnSkip, &QPushButton::clicked, this, &FillUserInfoViewController::btnSkipClick);
    connect(ui->figureImageView, &FigureImageView::tapped, this, &FillUserInfoViewController::actionPickerFigure);
}

FillUserInfoViewController::~FillUserInfoViewController() = default;

void FillUserInfoViewController::viewDidLoad()
{
    setFirstField(ui->txtNickName);
    ui->bgImageView->setImage(BundleImage::imageNamed(QStringLiteral("background_classic.jpg")).toImage());
    m_user = m_users.currentUser();
    UIDefaultStyle::setButtonWithCornerRadius(ui->btnOK, 4);
    UIDefaultStyle::setButtonWithCornerRadius(ui->btnSkip, 4);
    UIDefaultStyle::setButtonGray(ui->btnSkip);
    // setText emits textChanged, so m_form.nickName picks up the prefilled nickname too. A null
    // user or a missing nickname leaves both empty.
    ui->txtNickName->setText(m_user ? m_user->nickName().value_or(QString()) : QString());
    // Starts as "男" whatever the user's sex was.
    m_form.sex = SexSelector::kMale;
    m_sexSelector->select(m_form.sex);
    reloadDataSource();
}

void FillUserInfoViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), true);
}

void FillUserInfoViewController::reloadDataSource()
{
    // The load's Disposable is kept by the screen, as the nodiscard on showFigureOfUser requires.
    holdSubscription(ui->figureImageView->showFigureOfUser(m_user));
}

void FillUserInfoViewController::btnOKClick()
{
    // The checks capture a reference and run inside passes below, so they read the form as it is
    // at the click.
    const Form &form = m_form;
    // The order decides which alert shows. The nickname check only moves the focus. E-mail and
    // phone are tested for format only when filled: with an empty e-mail and phone "138…", the
    // second and third checks pass and only isMobile is tested.
    QList<FormChecks::Check> checks{
        {[&form] { return form.nickName.isEmpty(); }, ui->txtNickName, {}},
        {[&form] { return form.email.isEmpty() && form.phone.isEmpty(); }, ui->txtEmail,
         tr("邮箱和手机号不能同时为空")},
        {[&form] { return !form.email.isEmpty() && !StringMabrel::isEmail(form.email); }, ui->txtEmail,
         tr("不是有效的邮箱地址")},
        {[&form] { return !form.phone.isEmpty() && !StringMabrel::isMobile(form.phone); }, ui->txtPhone,
         tr("不是有效的手机号")},
    };
    // An empty password is too short here, and an empty confirmation differs.
    checks += FormChecks::passwordChecks([&form] { return form.password; }, [&form] { return form.confirmation; },
                                         ui->txtPassword);
    // Return in a field bypasses the button, so its enabled state is checked here as well.
    if (!FormChecks::passes(checks) || !ui->btnOK->isEnabled())
        return;
    // Without a phone there is nothing to prove by SMS, so the save runs directly.
    if (m_form.phone.isEmpty()) {
        updateUserInfo();
        return;
    }
    // The verify screen is popped before the save, so the progress overlay covers this screen.
    // guarded wraps the callback so that it is bound to this screen.
    VerifyCodeViewController::pushForPhone(m_scenes, this, m_form.phone, guarded([this](VerifyCodeViewController *) {
        navigationController()->popViewControllerAnimated(true);
        updateUserInfo();
    }));
}

void FillUserInfoViewController::updateUserInfo()
{
    if (!m_user)
        return;
    // A copy, so that edits made while the request runs change neither what is sent nor the sex
    // applied afterwards.
    const Form form = m_form;
    // An empty string still becomes a present optional, so an empty e-mail or phone is sent as a
    // value rather than left out.
    const auto given = [](const QString &text) { return std::optional<QString>(text); };
    const Signal<QList<qint64>> saved = Signal<qint64>::zip({
        m_user->rac_updateUserWithNickNamePhoneEmailSex(form.nickName, given(form.phone), given(form.email), form.sex),
        m_user->rac_updatePassword(form.password),
    });
    subscribe(
        ProgressHUD::showWhileRunning(this, saved, ui->btnOK),
        [this, form](const QList<qint64> &codes) {
            QStringList refusals;
            // Each nonzero code adds its text. For codes {0, 5}, the alert reads "更新信息失败:"
            // followed by the text getRequestReturnString gives for 5.
            for (qint64 code : codes) {
                if (code != 0)
                    refusals.append(UserManager::getRequestReturnString(code));
            }
            if (!refusals.isEmpty()) {
                UIAlertViewEx::show(tr("更新信息失败:%1").arg(refusals.join(QLatin1Char(','))));
                return;
            }
            // The service keeps the sex sent; the user record follows it.
            m_user->setSex(form.sex);
            done();
        },
        SignInFlow::showError);
}

void FillUserInfoViewController::btnSkipClick()
{
    done();
}

void FillUserInfoViewController::done()
{
    // When no block was set, neither saving nor skipping leads anywhere.
    if (const auto block = ObjectRuntime::customActionBlock(this))
        block();
}

void FillUserInfoViewController::actionPickerFigure()
{
    // The sheet is built once and reused for later taps.
    if (!m_imagePickerSheet)
        m_imagePickerSheet = new ImagePickerSheet(std::nullopt, this, m_cameras, this);
    m_imagePickerSheet->showWithViewController(this);
}

void FillUserInfoViewController::didPickingImage(const QImage &image)
{
    holdSubscription(ui->figureImageView->uploadFigure(this, m_user, image));
}

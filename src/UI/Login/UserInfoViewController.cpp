/*
 * Shows and edits the signed-in user's profile. The nickname, e-mail and phone rows open a
 * single-input screen and the password row opens the change screen; the sex buttons, bind buttons,
 * logout and avatar act in place. m_user is read once, in viewDidLoad, and every handler returns
 * early when it is null. A field edit sends the whole record with that one field changed, and on
 * code 0 reloads the rows and pops back here. A request made while an editor is pushed shows its
 * overlay over that editor.
 */
#include "UI/Login/UserInfoViewController.h"

#include "Platform/SocialClient.h"
#include "Service/UserManager.h"
#include "UI/Common/CommonScenes.h"
#include "UI/Common/ImagePickerSheet.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Common/SingleInputViewController.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/ApplicationDelegate.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/BundleImage.h"
#include "UI/Login/LoginScenes.h"
#include "UI/Login/ModifyPasswordViewController.h"
#include "UI/Login/SexSelector.h"
#include "UI/Login/SignInFlow.h"
#include "UI/Login/VerifyCodeViewController.h"
#include "Utils/Categories/StringMabrel.h"
#include "ui_UserInfoViewController.h"

namespace {

QString textOf(const std::optional<QString> &value)
{
    // An absent value becomes an empty string; for the sex that means select picks the male
    // button.
    return value.value_or(QString());
}

// A row's value: the field not filled in (or not read yet) shows as such.
QString shownValue(const std::optional<QString> &value)
{
    // Absent and empty values both show as kNoValue.
    return value && !value->isEmpty() ? *value : UIDefaultStyle::kNoValue;
}

QString platformName(int type)
{
    // Type 1 is QQ; any other type gets the Weibo name. The bind rows use types 1 and 2.
    return type == 1 ? QStringLiteral("QQ") : UserInfoViewController::tr("新浪微博");
}

} // namespace

template<class T>
Signal<T> UserInfoViewController::whileEditing(const Signal<T> &request)
{
    NavigationController *navigation = navigationController();
    // The overlay goes on whichever screen is on top, which is the editor while one is pushed, or
    // on this screen when there is no navigation.
    ViewController *editing = navigation ? navigation->topViewController() : this;
    auto *input = qobject_cast<SingleInputViewController *>(editing);
    // Only a SingleInputViewController on top has its OK button disabled; any other screen gets no
    // button.
    return ProgressHUD::showWhileRunning(editing, request, input ? input->btnOK() : nullptr);
}

UserInfoViewController::UserInfoViewController(UserManager &users, SocialClient &social,
                                               ApplicationDelegate &application, ImageLoader images,
                                               CameraSource cameras, LoginScenes &scenes, QWidget *parent)
    : ViewController(parent), ui(std::make_unique<Ui::UserInfoViewController>()), m_users(users), m_social(social),
      m_application(application), m_cameras(std::move(cameras)), m_scenes(scenes)
{
    ui->setupUi(this);
    ui->figureImageView->setImageLoader(std::move(images));
    setObjectName(QStringLiteral("UserInfoViewController"));
    navigationItem()->setTitle(tr("个人资料"));
    m_sexSelector = new SexSelector(ui->btnMale, ui->btnFemale, this);
    for (QAbstractButton *row : {ui->rowNickName, ui->rowEmail, ui->rowPhone, ui->rowPassword}) {
        // The row labels let mouse events through, so a click on a label reaches the row button.
        for (QLabel *label : row->findChildren<QLabel *>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(row, &QAbstractButton::clicked, this,
                [this, row] { tableViewDidSelectRowAtIndexPath(0, row->property("tag").toInt()); });
    }
    connect(m_sexSelector, &SexSelector::tapped, this, &UserInfoViewController::updateSex);
    connect(ui->btnQQBind, &QPushButton::clicked, this, &UserInfoViewController::actionQQBind);
    connect(ui->btnWeiboBind, &QPushButton::clicked, this, &UserInfoViewController::actionWeiboBind);
    connect(ui->btnLogout, &QPushButton::clicked, this, &UserInfoViewController::btnLogoutClick);
    connect(ui->figureImageView, &FigureImageView::tapped, this, &UserInfoViewController::actionPickerFigure);
}

UserInfoViewController::~UserInfoViewController() = default;

void UserInfoViewController::viewDidLoad()
{
    // The current user is taken once; a later change of user is not picked up by this screen.
    m_user = m_users.currentUser();
    setupUI();
    reloadRows();
    holdSubscription(ui->figureImageView->showFigureOfUser(m_user));
}

void UserInfoViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), true);
}

void UserInfoViewController::setupUI()
{
    ui->bgImageView->setImage(BundleImage::imageNamed(QStringLiteral("background_classic.jpg")).toImage());
    UIDefaultStyle::setButtonWithCornerRadius(ui->btnLogout, 8);
    UIDefaultStyle::setButtonWithCornerRadius(ui->btnQQBind, 4);
    UIDefaultStyle::setButtonWithCornerRadius(ui->btnWeiboBind, 4);
}

void UserInfoViewController::reloadRows()
{
    if (!m_user)
        return;
    ui->lblNickName->setText(shownValue(m_user->nickName()));
    ui->lblEmail->setText(shownValue(m_user->email()));
    ui->lblPhone->setText(shownValue(m_user->phone()));
    m_sexSelector->select(textOf(m_user->sex()));
    const auto bindRow = [this](int type, QAbstractButton *button, QLabel *nameLabel) {
        // A platform counts as bound when its third-party id is non-empty text; an absent id reads
        // as empty.
        const bool bound = !m_user->thirdIdWithType(type).value_or(QVariant()).toString().isEmpty();
        setButtonIsBind(button, bound);
        const QString nick = m_user->thirdNickNameWithType(type).value_or(QVariant()).toString();
        // For example, a bound QQ account with the nickname "abc" shows "QQ(abc)".
        nameLabel->setText(bound ? QStringLiteral("%1(%2)").arg(platformName(type), nick) : platformName(type));
    };
    bindRow(1, ui->btnQQBind, ui->lblQQName);
    bindRow(2, ui->btnWeiboBind, ui->lblWeiboName);
}

void UserInfoViewController::setButtonIsBind(QAbstractButton *button, bool bind)
{
    button->setText(bind ? tr("取消绑定") : tr("立即绑定"));
    if (bind)
        UIDefaultStyle::setButtonGray(button);
    else
        UIDefaultStyle::setButtonNormal(button);
}

void UserInfoViewController::tableViewDidSelectRowAtIndexPath(int section, int row)
{
    // Only section 0 has rows; with no user there is nothing to edit.
    if (section != 0 || !m_user)
        return;
    struct Edit
    {
        Field field;
        QString title;
        QString inputTitle;
        QString placeholder;
        std::optional<QString> value;
    };
    // Rows 0 to 2 map to a text field, with its titles and current value. Every other row gives
    // nullopt.
    const std::optional<Edit> edit =
        row == 0   ? std::optional<Edit>({Field::NickName, tr("修改昵称"), tr("昵称"), tr("请输入昵称"), m_user->nickName()})
        : row == 1 ? std::optional<Edit>({Field::Email, tr("修改邮箱"), tr("邮箱"), tr("请输入邮箱地址"), m_user->email()})
        : row == 2 ? std::optional<Edit>({Field::Phone, tr("修改手机号"), tr("手机"), tr("请输入手机号"), m_user->phone()})
                   : std::nullopt;
    if (edit) {
        SingleInputViewController *input = m_scenes.common().singleInput();
        input->navigationItem()->setTitle(edit->title);
        input->setInputTitle(edit->inputTitle);
        input->setInputPlacehold(edit->placeholder);
        input->setInputString(textOf(edit->value));
        const Field field = edit->field;
        // The field is copied out because edit goes out of scope before the block runs.
        input->setSubmitBlock(guarded([this, field](const QString &text) { submitInput(field, text); }));
        push(input);
        return;
    }
    // Row 4 opens the password change, which starts from the stored password.
    if (row == 4) {
        ModifyPasswordViewController *change = m_scenes.modifyPassword();
        change->setOldPassword(textOf(m_user->password()));
        // The change screen calls its own block: it is there when it runs.
        change->setSubmitBlock(
            guarded([this, change](const QString &password) { updatePassword(password, change); }));
        push(change);
    }
}

void UserInfoViewController::submitInput(Field field, const QString &text)
{
    if (!m_user)
        return;
    // The e-mail must have the form of an address; a nickname goes through unchecked.
    if (field == Field::Email && !StringMabrel::isEmail(text)) {
        UIAlertViewEx::show(tr("不是有效的邮箱地址"));
        return;
    }
    if (field != Field::Phone) {
        updateField(field, text);
        return;
    }
    if (!StringMabrel::isMobile(text)) {
        UIAlertViewEx::show(tr("不是有效的手机号"));
        return;
    }
    // An unchanged phone sends nothing, and the input screen stays open.
    if (text == textOf(m_user->phone()))
        return;
    subscribe(
        whileEditing(m_users.rac_checkAccountRegisted(text)),
        [this, text](bool registered) {
            if (registered) {
                UIAlertViewEx::show(tr("该手机号已被注册"));
                return;
            }
            // The new phone is saved only after the verify-code screen has proved it; the block
            // ignores the verify screen it is handed.
            VerifyCodeViewController::pushForPhone(m_scenes, this, text,
                                                   guarded([this, text](VerifyCodeViewController *) {
                                                       updateField(Field::Phone, text);
                                                   }));
        },
        SignInFlow::showError);
}

void UserInfoViewController::updateField(Field field, const QString &text)
{
    if (!m_user)
        return;
    // The current values are copied so the update sends all three with only one replaced; the sex
    // is sent unchanged.
    std::optional<QString> nickName = m_user->nickName();
    std::optional<QString> phone = m_user->phone();
    std::optional<QString> email = m_user->email();
    (field == Field::NickName ? nickName : field == Field::Phone ? phone : email) = text;
    subscribe(
        whileEditing(m_user->rac_updateUserWithNickNamePhoneEmailSex(nickName, phone, email, m_user->sex())),
        [this](qint64 code) {
            // A nonzero code shows its table text; the rows keep their old values and the editor
            // stays open.
            if (code != 0) {
                UIAlertViewEx::show(UserManager::getRequestReturnString(code));
                return;
            }
            reloadRows();
            // This pops the editor, and a verify screen above it, back to this screen.
            popBackHere();
        },
        SignInFlow::showError);
}

void UserInfoViewController::updateSex(const QString &sex)
{
    if (!m_user)
        return;
    // The old sex is read from the selector, not from the user record.
    const QString old = m_sexSelector->selectedSex();
    if (sex == old)
        return;
    // The buttons show the new sex at once; a nonzero code or an error selects the old one again.
    m_sexSelector->select(sex);
    subscribe(
        ProgressHUD::showWhileRunning(this, m_user->rac_updateUserWithNickNamePhoneEmailSex(
                                                m_user->nickName(), m_user->phone(), m_user->email(), sex)),
        [this, sex, old](qint64 code) {
            if (code != 0) {
                m_sexSelector->select(old);
                UIAlertViewEx::show(UserManager::getRequestReturnString(code));
                return;
            }
            // The service keeps the sex sent; the user record follows it, so
            // that the next edit sends it too.
            m_user->setSex(sex);
        },
        [this, old](const Error &error) {
            m_sexSelector->select(old);
            SignInFlow::showError(error);
        });
}

void UserInfoViewController::updatePassword(const QString &password, ViewController *passwordScreen)
{
    if (!m_user)
        return;
    // passwordScreen need not be a ModifyPasswordViewController; then no button is disabled. A
    // null screen puts the overlay on this one.
    auto *change = qobject_cast<ModifyPasswordViewController *>(passwordScreen);
    subscribe(
        ProgressHUD::showWhileRunning(passwordScreen ? passwordScreen : this, m_user->rac_updatePassword(password),
                                      change ? change->btnOK() : nullptr),
        [this](qint64 code) {
            if (code != 0) {
                UIAlertViewEx::show(UserManager::getRequestReturnString(code));
                return;
            }
            popBackHere();
        },
        SignInFlow::showError);
}

void UserInfoViewController::popBackHere()
{
    NavigationController *navigation = navigationController();
    // Nothing is popped when this screen is not in the stack.
    if (!navigation || !navigation->viewControllers().contains(this))
        return;
    while (navigation->topViewController() != this) {
        // Only the pop that uncovers this screen is animated. With a stack of this, input and
        // verify, verify goes unanimated, then input goes animated. value() answers null when the
        // index is out of range.
        const bool last = navigation->viewControllers().value(navigation->viewControllers().size() - 2) == this;
        navigation->popViewControllerAnimated(last);
        if (!last)
            navigation->finishTransition();
    }
}

void UserInfoViewController::actionQQBind()
{
    actionBind(1, ui->btnQQBind, ui->lblQQName);
}

void UserInfoViewController::actionWeiboBind()
{
    actionBind(2, ui->btnWeiboBind, ui->lblWeiboName);
}

void UserInfoViewController::actionBind(int type, QAbstractButton *button, QLabel *nameLabel)
{
    if (!m_user)
        return;
    // button and nameLabel are this screen's own: they are there while it is.
    const bool bound = !m_user->thirdIdWithType(type).value_or(QVariant()).toString().isEmpty();
    if (bound) {
        // An unbind disables the bind button while it runs, and on success resets the button and
        // name to the unbound look.
        subscribe(
            ProgressHUD::showWhileRunning(this, m_user->rac_unbindThirdUserOfType(type), button),
            [button, nameLabel, type](bool unbound) {
                if (!unbound) {
                    UIAlertViewEx::show(tr("取消绑定失败"));
                    return;
                }
                setButtonIsBind(button, false);
                nameLabel->setText(platformName(type));
            },
            SignInFlow::showError);
        return;
    }
    // Binding needs the social client; without it the user only sees an alert.
    if (!m_social.isAvailable()) {
        UIAlertViewEx::show(type == 1 ? tr("本系统上无法绑定QQ") : tr("本系统上无法绑定新浪微博"));
        return;
    }
    // A failed or cancelled platform sign-in leaves everything as it was.
    subscribe(ProgressHUD::showWhileRunning(this, m_user->rac_bindThirdUserOfType(type), button),
              [this, button, nameLabel, type](qint64 code) {
                  if (code != 0) {
                      // A QQ failure shows a fixed text; a Weibo failure adds the code's text.
                      UIAlertViewEx::show(type == 1 ? tr("绑定QQ失败")
                                                    : tr("绑定微博失败:%1").arg(UserManager::getRequestReturnString(code)));
                      return;
                  }
                  // The nickname is read from the user record once the bind has succeeded.
                  const QString nick = m_user->thirdNickNameWithType(type).value_or(QVariant()).toString();
                  setButtonIsBind(button, true);
                  nameLabel->setText(QStringLiteral("%1(%2)").arg(platformName(type), nick));
              });
}

void UserInfoViewController::btnLogoutClick()
{
    subscribe(
        ProgressHUD::showWhileRunning(this, m_users.rac_logout(), ui->btnLogout),
        [this](bool) { m_application.setupRootVCWithLogin(); }, SignInFlow::showError);
}

void UserInfoViewController::actionPickerFigure()
{
    // The sheet is made on first use, owned by this screen, and reused afterwards.
    if (!m_imagePickerSheet)
        m_imagePickerSheet = new ImagePickerSheet(std::nullopt, this, m_cameras, this);
    m_imagePickerSheet->showWithViewController(this);
}

void UserInfoViewController::didPickingImage(const QImage &image)
{
    // The picked image is uploaded as the avatar of m_user, and the subscription is held by the
    // screen.
    holdSubscription(ui->figureImageView->uploadFigure(this, m_user, image));
}

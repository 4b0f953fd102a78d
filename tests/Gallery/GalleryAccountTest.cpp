// The gallery's account screens.
#include "Gallery/GalleryTest.h"

#include "Platform/ManualScheduler.h"
#include "UI/Common/ImagePickerSheet.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Common/SingleInputViewController.h"
#include "UI/Foundation/UIActionSheet.h"
#include "UI/Foundation/UIAlertView.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Startup/SceneRegistry.h"
#include "support/InstalledScreenServices.h"
#include "UI/Login/FigureImageView.h"
#include "UI/Login/FillUserInfoViewController.h"
#include "UI/Login/LoginViewController.h"
#include "UI/Login/ModifyPasswordViewController.h"
#include "UI/Login/RegisterViewController.h"
#include "UI/Login/ResetPasswordViewController.h"
#include "UI/Login/RetrievePasswordViewController.h"
#include "UI/Login/UserInfoViewController.h"
#include "UI/Login/VerifyCodeViewController.h"
#include "support/AccountScreensCloud.h"
#include "support/SignalRecorder.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The account screens, each empty, filled and with an error.
class AccountGallery : public Gallery
{
protected:
    // screen pushed on a login stack shown as the window's root; prepare
    // sets it up before it loads.
    template<class T>
    T *showOnStack(const char *identifier, const std::function<void(T *)> &prepare = {})
    {
        // The static_cast relies on this storyboard identifier giving a NavigationController.
        auto *stack = static_cast<NavigationController *>(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
            QStringLiteral("LoginNavigationController"), QStringLiteral("Login")));
        // The stack is on the window before the push, so the screen loads on a visible window.
        show(stack);
        auto *screen = static_cast<T *>(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
            QString::fromLatin1(identifier), QStringLiteral("Login")));
        // prepare runs before the push, so values such as a phone, a scheduler or a retrieve type
        // are in place when the screen loads.
        if (prepare)
            prepare(screen);
        // Pushed without animation; finishTransition completes it and the posted events let the
        // screen lay itself out before a shot.
        stack->pushViewController(screen, false);
        stack->finishTransition();
        processPostedEvents();
        return screen;
    }

    static void type(QWidget *screen, const char *field, const QString &text)
    {
        // The field is found by its object name on the given screen.
        typeOver(findWidget<QLineEdit>(screen, QString::fromLatin1(field)), text);
    }

    // Shoots the alert on screen now, its button focused, then answers it.
    void shootAlert(const QString &name)
    {
        // Both waits come before the shot, so it shows the alert fully up with its button focused.
        ASSERT_NE(waitForAlert(), nullptr) << name.toStdString();
        ASSERT_TRUE(waitForAlertFocus()) << name.toStdString();
        shoot(name);
        UIAlertView *alert = UIAlertViewEx::visibleAlert();
        // The last button title dismisses every alert these tests raise.
        answerAlert(alert->buttonTitles().constLast());
        // Lets the alert go away before the next step clicks on the screen beneath.
        processPostedEvents();
    }

    void signIn(const QString &account)
    {
        // Signs in with a password account; the assert fails the test if the login never ends.
        SignalRecorder<std::shared_ptr<User>> login(
            services().users().rac_loginWithAccountPassword(account, QStringLiteral("kettle2024")));
        ASSERT_TRUE(login.waitForEnd());
    }

    static QImage picture()
    {
        // A square picture, 240 by 240, so the crop step leaves it unchanged.
        QImage image(240, 240, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 240, 240);
        gradient.setColorAt(0, QColor(250, 200, 120));
        gradient.setColorAt(1, QColor(220, 90, 80));
        painter.fillRect(image.rect(), gradient);
        painter.setBrush(QColor(255, 240, 220));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRect(70, 50, 100, 100));
        return image;
    }

    // Picks picture() as the avatar of screen the user's way: the avatar
    // view, the album, the crop (square already: it stays as it is).
    bool pickPicture(QWidget *screen, const std::function<ImagePickerSheet *()> &sheet)
    {
        // Saved into the test's temporary folder; false if the save fails or pickFigure does.
        const QString path = m_pictures.filePath(QStringLiteral("avatar.png"));
        return picture().save(path) && AccountScreensCloud::pickFigure(screen, sheet, path);
    }

private:
    QTemporaryDir m_pictures;
};

TEST_F(AccountGallery, Login)
{
    show(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("LoginNavigationController"), QStringLiteral("Login")));
    // The window's root is the stack, and its top is the login screen.
    ViewController *login = static_cast<NavigationController *>(window->rootViewController())->topViewController();
    shoot(QStringLiteral("account-login-1-empty"));
    type(login, "txtAccount", QStringLiteral("13800138000"));
    type(login, "txtPassword", QStringLiteral("wrong-one"));
    shoot(QStringLiteral("account-login-2-filled"));
    click(findWidget<QPushButton>(login, "btnLogin"));
    shootAlert(QStringLiteral("account-login-3-refused"));
    click(findWidget<QPushButton>(login, "btnForgetPassword"));
    UIActionSheet *sheet = static_cast<LoginViewController *>(login)->forgetPasswordSheet();
    ASSERT_NE(sheet, nullptr);
    // The sheet comes up over time; the shot waits until it is on screen.
    ASSERT_TRUE(waitUntil([sheet] { return sheet->isOnScreen(); }));
    shoot(QStringLiteral("account-login-4-forgotten-password"));
    // Cancel dismisses the sheet.
    click(sheet->buttonAtIndex(sheet->cancelButtonIndex()));
}

TEST_F(AccountGallery, Register)
{
    auto *screen = showOnStack<RegisterViewController>("RegisterViewController");
    shoot(QStringLiteral("account-register-1-empty"));
    // The avatar first: the last field typed keeps the focus for the picture.
    ASSERT_TRUE(pickPicture(screen, [screen] { return screen->imagePickerSheet(); }));
    type(screen, "txtAccount", QStringLiteral("new@example.com"));
    type(screen, "txtNickName", QStringLiteral("小壶"));
    type(screen, "txtPassword", QStringLiteral("12345"));
    type(screen, "txtConfirmPassword", QStringLiteral("12345"));
    shoot(QStringLiteral("account-register-2-filled"));
    click(findWidget<QPushButton>(screen, "btnRegister"));
    // A 5-character password, matching the screen's "short-password" shot.
    shootAlert(QStringLiteral("account-register-3-short-password"));
    type(screen, "txtAccount", QStringLiteral("xiaohu@"));
    type(screen, "txtPassword", QStringLiteral("secret1"));
    type(screen, "txtConfirmPassword", QStringLiteral("secret1"));
    click(findWidget<QPushButton>(screen, "btnRegister"));
    // With the password long enough, the account text is the next thing checked, matching the
    // "account-format" shot.
    shootAlert(QStringLiteral("account-register-4-account-format"));
    // Enter in a field: the alert takes the keyboard, what is typed next
    // goes nowhere.
    findWidget<QLineEdit>(screen, "txtConfirmPassword")->setFocus();
    // Return in the last field sends the form as the button does and raises the same alert.
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(waitForAlertFocus());
    typeText(QStringLiteral("abc"));
    shootAlert(QStringLiteral("account-register-4-account-format-by-enter"));

    // Clicking the avatar view opens the picker's source sheet; cancel closes it again.
    click(findWidget<FigureImageView>(screen, "figureImageView"));
    ASSERT_NE(screen->imagePickerSheet(), nullptr);
    UIActionSheet *sources = screen->imagePickerSheet()->actionSheet();
    ASSERT_NE(sources, nullptr);
    ASSERT_TRUE(waitUntil([sources] { return sources->isOnScreen(); }));
    shoot(QStringLiteral("account-register-5-avatar-sheet"));
    click(sources->buttonAtIndex(sources->cancelButtonIndex()));
}

TEST_F(AccountGallery, VerifyCode)
{
    // The screen's countdown runs on this scheduler, so its shots depend only on advanceBy and not
    // on real time.
    ManualScheduler clock;
    auto *verify = showOnStack<VerifyCodeViewController>("VerifyCodeViewController", [&clock](VerifyCodeViewController *screen) {
        screen->setPhone(QStringLiteral("13900001111"));
        screen->setTimerScheduler(clock.scheduler());
    });
    // 8 seconds in, the countdown shows a value part way down.
    clock.advanceBy(std::chrono::seconds(8));
    shoot(QStringLiteral("account-verify-1-countdown"));
    type(verify, "txtVerifyCode", QStringLiteral("123"));
    shoot(QStringLiteral("account-verify-2-filled"));
    click(findWidget<QPushButton>(verify, "btnVerifyCode"));
    shootAlert(QStringLiteral("account-verify-3-wrong-code"));
    // 60 more seconds take the countdown past its end, where the "resend" shot is taken.
    clock.advanceBy(std::chrono::seconds(60));
    shoot(QStringLiteral("account-verify-4-resend"));
}

TEST_F(AccountGallery, PasswordScreens)
{
    // Each pass shows a new retrieve screen on a new stack, set to phone or to email before it
    // loads.
    for (int type : {RetrievePasswordViewController::kByPhone, RetrievePasswordViewController::kByEmail}) {
        const QString name = type == RetrievePasswordViewController::kByPhone ? QStringLiteral("phone")
                                                                              : QStringLiteral("email");
        auto *retrieve = showOnStack<RetrievePasswordViewController>(
            "RetrievePasswordViewController", [type](RetrievePasswordViewController *screen) { screen->setRetrieveType(type); });
        shoot(QStringLiteral("account-retrieve-%1-1-empty").arg(name));
        AccountGallery::type(retrieve, "txtPhoneOrEmail",
                             type == RetrievePasswordViewController::kByPhone ? QStringLiteral("13900009999")
                                                                              : QStringLiteral("nobody@example.com"));
        shoot(QStringLiteral("account-retrieve-%1-2-filled").arg(name));
        click(findWidget<QPushButton>(retrieve, "btnSendVerifyCode"));
        // The first account typed is not registered, so sending the code raises an alert.
        shootAlert(QStringLiteral("account-retrieve-%1-3-unregistered").arg(name));
        // A registered account: the SMS is asked for, the mail goes at once.
        AccountGallery::type(retrieve, "txtPhoneOrEmail",
                             type == RetrievePasswordViewController::kByPhone ? QStringLiteral("13800138000")
                                                                              : QStringLiteral("demo@example.com"));
        click(findWidget<QPushButton>(retrieve, "btnSendVerifyCode"));
        ASSERT_NE(waitForAlert(), nullptr);
        shoot(QStringLiteral("account-retrieve-%1-4-%2")
                  .arg(name, type == RetrievePasswordViewController::kByPhone ? QStringLiteral("sms-question")
                                                                              : QStringLiteral("mail-sent")));
        // The phone case asks a question and the mail case only confirms, so each is closed by a
        // different button title.
        ASSERT_TRUE(answerAlert(type == RetrievePasswordViewController::kByPhone ? QStringLiteral("取消")
                                                                                 : QStringLiteral("确定")));
    }

    // The phone is set before the reset screen loads.
    auto *reset = showOnStack<ResetPasswordViewController>("ResetPasswordViewController", [](ResetPasswordViewController *screen) {
        screen->setPhone(QStringLiteral("13800138000"));
    });
    shoot(QStringLiteral("account-reset-1-empty"));
    type(reset, "txtPassword", QStringLiteral("newpass1"));
    type(reset, "txtConfirmPassword", QStringLiteral("newpass1"));
    shoot(QStringLiteral("account-reset-2-filled"));
    click(findWidget<QPushButton>(reset, "btnReset"));
    shootAlert(QStringLiteral("account-reset-3-refused"));

    // The wrong old password is refused with an alert.
    auto *change = showOnStack<ModifyPasswordViewController>("ModifyPasswordViewController");
    shoot(QStringLiteral("account-change-password-1-empty"));
    type(change, "txtOldPassword", QStringLiteral("wrong"));
    type(change, "txtNewPassword", QStringLiteral("newpass1"));
    type(change, "txtConfirmPassword", QStringLiteral("newpass1"));
    shoot(QStringLiteral("account-change-password-2-filled"));
    click(findWidget<QPushButton>(change, "btnOK"));
    shootAlert(QStringLiteral("account-change-password-3-wrong-old"));
}

TEST_F(AccountGallery, ProfileCompletion)
{
    // A third-party login of type 1 with no figure URL leaves a user with a nickname only, the
    // state the completion screen fills in.
    SignalRecorder<std::shared_ptr<User>> login(services().users().rac_loginByThirdTypeAccountNickNameFigureUrl(
        1, QStringLiteral("qq-gallery"), QStringLiteral("小壶"), std::nullopt));
    ASSERT_TRUE(login.waitForEnd());
    auto *fill = showOnStack<FillUserInfoViewController>("FillUserInfoViewController");
    shoot(QStringLiteral("account-fill-info-1-empty"));
    type(fill, "txtEmail", QStringLiteral("xiaohu@example.com"));
    type(fill, "txtPassword", QStringLiteral("secret1"));
    type(fill, "txtConfirmPassword", QStringLiteral("secret1"));
    click(findWidget<QPushButton>(fill, "btnFemale"));
    shoot(QStringLiteral("account-fill-info-2-filled"));
    // cloud() is told to answer these two requests with these codes, so pressing OK ends in the
    // refusal alert.
    cloud().forceRc("casAuth/updateUserInfo", 1003);
    cloud().forceRc("casAuth/modifyPwd", 1008);
    click(findWidget<QPushButton>(fill, "btnOK"));
    shootAlert(QStringLiteral("account-fill-info-3-refused"));
}

TEST_F(AccountGallery, Profile)
{
    // A QQ user has nothing but a nickname.
    SignalRecorder<std::shared_ptr<User>> qq(services().users().rac_loginByThirdTypeAccountNickNameFigureUrl(
        1, QStringLiteral("qq-gallery"), QStringLiteral("小壶"), std::nullopt));
    ASSERT_TRUE(qq.waitForEnd());
    auto *qqProfile = showOnStack<UserInfoViewController>("UserInfoViewController");
    shoot(QStringLiteral("account-profile-1-empty"));
    // cloud() answers the unbind request with code 1, so unbinding fails and raises an alert.
    cloud().forceRc("casAuth/unbind3rd", 1);
    click(findWidget<QPushButton>(qqProfile, "btnQQBind"));
    shootAlert(QStringLiteral("account-profile-5-unbind-failed"));

    // A password account replaces the QQ user; the new profile screen shows its details.
    signIn(QStringLiteral("demo@example.com"));
    auto *profile = showOnStack<UserInfoViewController>("UserInfoViewController");
    shoot(QStringLiteral("account-profile-2-filled"));
    ASSERT_TRUE(pickPicture(profile, [profile] { return profile->imagePickerSheet(); }));
    // The avatar upload shows a ProgressHUD on the screen; once it is gone the new avatar is in
    // place.
    ASSERT_TRUE(waitUntil([profile] { return !ProgressHUD::of(profile); }));
    shoot(QStringLiteral("account-profile-3-new-avatar"));
    // Code 1015 on updateUserInfo makes the sex change fail.
    cloud().forceRc("casAuth/updateUserInfo", 1015);
    click(findWidget<QPushButton>(profile, "btnMale"));
    shootAlert(QStringLiteral("account-profile-4-refused-sex"));
    // No messenger runs on this desktop to bind with.
    click(findWidget<QPushButton>(profile, "btnWeiboBind"));
    shootAlert(QStringLiteral("account-profile-6-bind-failed"));

    // Each field edited on a screen of its own.
    struct Edit
    {
        const char *row;
        const char *text;
        const char *name;
        const char *refusal; // the alert on sending it, if any
    };
    const Edit edits[] = {{"rowNickName", "小壶壶", "7-nickname", nullptr},
                          {"rowEmail", "xiaohu@example.com", "8-email", nullptr},
                          {"rowPhone", "13800138000", "9-phone", "9-phone-registered"}};
    NavigationController *stack = profile->navigationController();
    for (const Edit &edit : edits) {
        click(findWidget<QPushButton>(profile, edit.row));
        // Each row pushes a SingleInputViewController; the loop waits until it is the stack's top.
        auto *input = waitForTopScreen<SingleInputViewController>(stack);
        ASSERT_NE(input, nullptr) << edit.row;
        typeOver(input->inputField(), QString::fromUtf8(edit.text));
        shoot(QStringLiteral("account-profile-%1").arg(QString::fromLatin1(edit.name)));
        // Only the phone is sent; its number is already registered, so it is refused.
        if (edit.refusal) {
            click(input->btnOK());
            shootAlert(QStringLiteral("account-profile-%1").arg(QString::fromLatin1(edit.refusal)));
        }
        click(backButton(stack));
        stack->finishTransition();
        // Back, the finished transition and the deferred deletes run before the next row, so the
        // next wait finds only the new input screen on top.
        processDeferredDeletes();
    }
}

} // namespace

// Retrieving, resetting and changing a password against the REST stand-in.
#include "UI/Startup/SceneRegistry.h"
#include "support/InstalledScreenServices.h"
#include "Service/UserManager.h"
#include "UI/Foundation/UIAlertView.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Login/ModifyPasswordViewController.h"
#include "UI/Login/ResetPasswordViewController.h"
#include "UI/Login/RetrievePasswordViewController.h"
#include "UI/Login/VerifyCodeViewController.h"
#include "Utils/Categories/StringMabrel.h"
#include "support/AccountScreensCloud.h"
#include "support/EventLoop.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Fixture that builds each password screen above a fresh login stack, so every screen sits at the
// same depth a user would reach it at.
class PasswordScreens : public AccountScreensCloud
{
protected:
    // Builds a new login root, then pushes a retrieve screen made from the storyboard; the
    // static_cast relies on the storyboard identifier naming that class.
    RetrievePasswordViewController *showRetrieve(int type)
    {
        showRoot(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
            QStringLiteral("LoginNavigationController"), QStringLiteral("Login")));
        auto *retrieve = static_cast<RetrievePasswordViewController *>(
            installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
                QStringLiteral("RetrievePasswordViewController"), QStringLiteral("Login")));
        // The retrieval type is set before the push, so it is in place when the screen appears.
        retrieve->setRetrieveType(type);
        pushScreen(retrieve);
        return retrieve;
    }

    // Sends the retrieval for text; answers the alert shown.
    QString retrieve(RetrievePasswordViewController *screen, const QString &text)
    {
        typeInto(findWidget<QLineEdit>(screen, "txtPhoneOrEmail"), text);
        click(findWidget<QPushButton>(screen, "btnSendVerifyCode"));
        return takeAlert();
    }

    // A fresh SMS code for phone, as the verify screen would get it.
    QString codeFor(const QString &phone)
    {
        // run waits for the signal's result; value(0) gives an empty optional when no value came,
        // and value_or then turns that into an empty string.
        const auto code = run(UserManager::defaultInstance().rac_getVerifyCodeOfPhone(phone));
        return code.values().value(0).value_or(QString());
    }

    // Builds a reset screen with the phone and code given directly, skipping the retrieval and
    // verify screens.
    ResetPasswordViewController *showReset(const QString &phone, const QString &code)
    {
        showRoot(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
            QStringLiteral("LoginNavigationController"), QStringLiteral("Login")));
        auto *reset = static_cast<ResetPasswordViewController *>(
            installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
                QStringLiteral("ResetPasswordViewController"), QStringLiteral("Login")));
        reset->setPhone(phone);
        reset->setVerifyCode(code);
        pushScreen(reset);
        return reset;
    }
};

// Malformed input is refused locally with no account check; well-formed input always brings one
// check, and only the registered address then also gets a reset mail request.
TEST_F(PasswordScreens, RetrievalByNumberOrAddress)
{
    struct Row
    {
        int type;
        const char *text;
        const char *alert;
        // For example, "12345" as a phone is refused before any request (0), while an unregistered
        // number is refused after one check (1).
        int checks; // requests to the account check it makes
    };
    const Row rows[] = {
        {RetrievePasswordViewController::kByPhone, "12345", "无效的手机号", 0},
        {RetrievePasswordViewController::kByEmail, "13800138000", "无效的邮箱地址", 0},
        {RetrievePasswordViewController::kByPhone, "13900009999", "该账号未被注册", 1},
        {RetrievePasswordViewController::kByEmail, "nobody@example.com", "该账号未被注册", 1},
        {RetrievePasswordViewController::kByEmail, "demo@example.com", "一封重置密码的邮件已发送至:\ndemo@example.com", 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        // Clears recorded requests so the counts below cover this row alone.
        cloud().clearRequests();
        RetrievePasswordViewController *screen = showRetrieve(row.type);
        EXPECT_EQ(retrieve(screen, QString::fromUtf8(row.text)), QString::fromUtf8(row.alert));
        EXPECT_EQ(cloud().requestsTo("casAuth/ifAccountRegister").size(), row.checks);
        // A mail request is expected only for the row whose alert is the sent-mail message.
        EXPECT_EQ(cloud().requestsTo("casAuth/resetPwdByEmail").size(), QString::fromUtf8(row.alert).startsWith("一封") ? 1 : 0);
        EXPECT_FALSE(hasOverlay(screen));
    }
}

// The account check's answer starts the reset mail: the overlay stays, and
// 发送邮件 stays unavailable, until the mail's request has ended too.
TEST_F(PasswordScreens, RetrievalByAddressKeepsTheOverlayUntilTheMailHasGone)
{
    RetrievePasswordViewController *screen = showRetrieve(RetrievePasswordViewController::kByEmail);
    auto *send = findWidget<QPushButton>(screen, "btnSendVerifyCode");
    // hold keeps the mail request unanswered, so the screen can be checked while that second
    // request is still running.
    cloud().hold("casAuth/resetPwdByEmail");
    typeInto(findWidget<QLineEdit>(screen, "txtPhoneOrEmail"), demoEmail);
    click(send);
    // The mail request has arrived, which means the account check has already been answered.
    ASSERT_TRUE(waitUntil([] { return cloud().requestsTo("casAuth/resetPwdByEmail").size() == 1; }));
    EXPECT_TRUE(hasOverlay(screen));
    EXPECT_FALSE(send->isEnabled());

    // release lets the held answer go; the alert, the overlay and the button then all reflect its
    // end.
    cloud().release("casAuth/resetPwdByEmail");
    EXPECT_EQ(takeAlert(), "一封重置密码的邮件已发送至:\n" + demoEmail);
    EXPECT_FALSE(hasOverlay(screen));
    EXPECT_TRUE(send->isEnabled());
    // One check followed by one mail, with nothing sent twice.
    EXPECT_EQ(cloud().requestsTo("casAuth/ifAccountRegister").size(), 1);
    EXPECT_EQ(cloud().requestsTo("casAuth/resetPwdByEmail").size(), 1);
}

TEST_F(PasswordScreens, RetrievalByNumberAsksFirstThenVerifiesAndResets)
{
    RetrievePasswordViewController *screen = showRetrieve(RetrievePasswordViewController::kByPhone);
    EXPECT_EQ(findWidget<QPushButton>(screen, "btnSendVerifyCode")->text(), "发送验证码");
    typeInto(findWidget<QLineEdit>(screen, "txtPhoneOrEmail"), demoMobile);
    click(findWidget<QPushButton>(screen, "btnSendVerifyCode"));
    // waitForAlert returns the alert that appears, or null if none does.
    UIAlertView *confirmation = waitForAlert();
    ASSERT_NE(confirmation, nullptr);
    // The message places the number after a CR LF line break.
    EXPECT_EQ(confirmation->message(), "我们将发送验证码短信到这个号码:\r\n13800138000");
    // Cancelled: nothing happens.
    ASSERT_TRUE(answerAlert(QStringLiteral("取消")));
    processPostedEvents();
    EXPECT_EQ(topScreen(), screen);
    // Cancelling sent no code request and left the retrieve screen on top.
    EXPECT_TRUE(cloud().requestsTo("casAuth/getVerifyCode").isEmpty());

    click(findWidget<QPushButton>(screen, "btnSendVerifyCode"));
    // The second attempt is confirmed, which pushes the verify screen for the typed number.
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
    processPostedEvents();
    auto *verify = qobject_cast<VerifyCodeViewController *>(topScreen());
    ASSERT_NE(verify, nullptr);
    EXPECT_EQ(verify->phone(), demoMobile);
    // The verify screen asks for its code as it loads; the test waits until it holds one and types
    // that code back.
    ASSERT_TRUE(waitUntil([verify] { return verify->verifyCode().has_value(); }));
    typeInto(findWidget<QLineEdit>(verify, "txtVerifyCode"), *verify->verifyCode());
    click(findWidget<QPushButton>(verify, "btnVerifyCode"));
    auto *reset = qobject_cast<ResetPasswordViewController *>(topScreen());
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(findWidget<QLabel>(reset, "lblPhone")->text(), demoMobile);

    typeInto(findWidget<QLineEdit>(reset, "txtPassword"), QStringLiteral("newpass1"));
    typeInto(findWidget<QLineEdit>(reset, "txtConfirmPassword"), QStringLiteral("newpass1"));
    click(findWidget<QPushButton>(reset, "btnReset"));
    // A successful reset signs the user in, and the main screen becomes the root.
    ASSERT_TRUE(waitUntil([this] { return rootScreenName() == "MainViewController"; }));
    const QJsonObject login = cloud().requestsTo("casAuth/loginFromApp").value(0).json();
    // The login after the reset sends the MD5 of the new password, not the typed text.
    EXPECT_EQ(login.value("password").toString(), StringMabrel::md5(QStringLiteral("newpass1")));
}

TEST_F(PasswordScreens, ResetAppliesTheRegistrationsChecks)
{
    // The code "000000" is never sent, because every row is refused before any request.
    ResetPasswordViewController *reset = showReset(demoMobile, QStringLiteral("000000"));
    struct Row
    {
        const char *password;
        const char *confirmation;
        const char *alert;
        const char *focused;
    };
    // Rows follow the order of the checks: empty password, then empty confirmation (both with no
    // alert), then length under 6, then a mismatch, which moves the focus back to the password.
    const Row rows[] = {
        {"", "", "", "txtPassword"},
        {"12345", "", "", "txtConfirmPassword"},
        {"12345", "12345", "密码不能小于6位", "txtPassword"},
        {"123456", "654321", "两次密码输入不一致", "txtPassword"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.password);
        typeInto(findWidget<QLineEdit>(reset, "txtPassword"), QString::fromUtf8(row.password));
        typeInto(findWidget<QLineEdit>(reset, "txtConfirmPassword"), QString::fromUtf8(row.confirmation));
        click(findWidget<QPushButton>(reset, "btnReset"));
        processPostedEvents();
        // The field gets the focus once the alert, if any, has been answered.
        EXPECT_EQ(UIAlertViewEx::visibleAlert() ? takeAlert() : QString(), QString::fromUtf8(row.alert));
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), row.focused);
    }
    // No request of any kind was made by any row.
    EXPECT_TRUE(cloud().requests().isEmpty());
}

TEST_F(PasswordScreens, RefusedResetTakesTheOverlayDown)
{
    struct Row
    {
        const char *name;
        bool rightCode;
        std::function<void(devcloud::DevCloud &)> script;
        const char *message;
    };
    const Row rows[] = {
        {"wrong code", false, [](devcloud::DevCloud &) {}, "重置密码失败"},
        {"refused kettle list", true, [](devcloud::DevCloud &c) { c.forceRc("api/device/get", 1); },
         "读取水壶列表失败,请稍后重新登录"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The right code comes fresh from the server through codeFor; "000000" is refused by the
        // server.
        const QString code = row.rightCode ? codeFor(demoMobile) : QStringLiteral("000000");
        ResetPasswordViewController *reset = showReset(demoMobile, code);
        // The script runs after the screen is built and before the click that sends the reset.
        row.script(cloud());
        typeInto(findWidget<QLineEdit>(reset, "txtPassword"), QStringLiteral("kettle2025"));
        typeInto(findWidget<QLineEdit>(reset, "txtConfirmPassword"), QStringLiteral("kettle2025"));
        click(findWidget<QPushButton>(reset, "btnReset"));
        // The overlay is up while the reset request is outstanding, before the alert comes.
        EXPECT_TRUE(hasOverlay(reset));
        EXPECT_EQ(takeAlert(), QString::fromUtf8(row.message));
        EXPECT_FALSE(hasOverlay(reset));
        EXPECT_TRUE(findWidget<QPushButton>(reset, "btnReset")->isEnabled());
        // After either refusal the user stays on the reset screen with its button enabled, so they
        // can try again.
        EXPECT_EQ(topScreen(), reset);
    }
}

TEST_F(PasswordScreens, ChangeChecksTheOldPasswordFirst)
{
    showRoot(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("LoginNavigationController"), QStringLiteral("Login")));
    auto *change = static_cast<ModifyPasswordViewController *>(
        installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
            QStringLiteral("ModifyPasswordViewController"), QStringLiteral("Login")));
    // The old password is given as an MD5 hash; the rows treat "kettle2024" as the matching typed
    // password.
    change->setOldPassword(StringMabrel::md5(demoPassword));
    QStringList submitted;
    // The submit block records each new password handed over; this screen sends nothing to the
    // server itself.
    change->setSubmitBlock([&submitted](const QString &password) { submitted.append(password); });
    pushScreen(change);
    struct Row
    {
        const char *oldPassword;
        const char *newPassword;
        const char *confirmation;
        const char *alert;
    };
    // The old password is checked first: a wrong one gives its own alert even when the new pair
    // differs or is empty; a mismatched or half-empty pair comes next, and any equal pair is
    // accepted.
    const Row rows[] = {
        {"wrong", "abcdef", "abcdeg", "原密码输入错误"},
        {"wrong", "", "", "原密码输入错误"},
        {"kettle2024", "abcdef", "abcdeg", "两次输入新密码不一致"},
        {"kettle2024", "abcdef", "", "两次输入新密码不一致"},
        // No length rule: a short or an empty pair is handed over.
        {"kettle2024", "abc", "abc", ""},
        {"kettle2024", "", "", ""},
        {"kettle2024", "abcdef", "abcdef", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.alert);
        typeInto(findWidget<QLineEdit>(change, "txtOldPassword"), QString::fromUtf8(row.oldPassword));
        typeInto(findWidget<QLineEdit>(change, "txtNewPassword"), QString::fromUtf8(row.newPassword));
        typeInto(findWidget<QLineEdit>(change, "txtConfirmPassword"), QString::fromUtf8(row.confirmation));
        click(findWidget<QPushButton>(change, "btnOK"));
        processPostedEvents();
        EXPECT_EQ(UIAlertViewEx::visibleAlert() ? takeAlert() : QString(), QString::fromUtf8(row.alert));
    }
    // The three accepted rows, in order, including the short and the empty password.
    EXPECT_EQ(submitted, (QStringList{QStringLiteral("abc"), QString(), QStringLiteral("abcdef")}));
}

} // namespace

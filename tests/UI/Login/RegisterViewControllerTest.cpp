// Registration and the verify-code screen against the REST stand-in: the
// checks in their order, e-mail and mobile registrations, the avatar sent
// only when picked, the countdown and the resend offer, and the code never
// reaching the log.
#include "UI/Startup/SceneRegistry.h"
#include "support/InstalledScreenServices.h"
#include "Platform/ManualScheduler.h"
#include "Service/UserManager.h"
#include "UI/Foundation/UIAlertView.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Login/RegisterViewController.h"
#include "UI/Login/SignInFlow.h"
#include "UI/Login/VerifyCodeViewController.h"
#include "Utils/CKKit/CKCategory/ObjectRuntime.h"
#include "devcloud/CloudReply.h"
#include "support/AccountScreensCloud.h"
#include "support/EventLoop.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace std::chrono_literals;

namespace {

class Register : public AccountScreensCloud
{
protected:
    void SetUp() override
    {
        // The wrapper makes a failed assertion in the base SetUp end this SetUp too; a bare call
        // would return normally and go on to show the screen over a broken fixture.
        ASSERT_NO_FATAL_FAILURE(AccountScreensCloud::SetUp());
        screen = showLoginScene<RegisterViewController>("RegisterViewController");
    }

    // Types into the account, nickname, password and confirmation fields in that order, so the
    // focus ends in the confirmation field, which is where the Enter-key tests expect it.
    void fill(const QString &account, const QString &nickName, const QString &password, const QString &confirmation)
    {
        typeInto(findWidget<QLineEdit>(screen, "txtAccount"), account);
        typeInto(findWidget<QLineEdit>(screen, "txtNickName"), nickName);
        typeInto(findWidget<QLineEdit>(screen, "txtPassword"), password);
        typeInto(findWidget<QLineEdit>(screen, "txtConfirmPassword"), confirmation);
    }

    // Looked up on each call rather than stored, so it always names the button of the current
    // screen.
    QPushButton *registerButton() const { return findWidget<QPushButton>(screen, "btnRegister"); }

    RegisterViewController *screen = nullptr;
};

// Each row is a whole form, and the expected alert and focused field show which check fires first:
// "12345" with a valid rest still fails on the account, and "12345"/"12345" alerts about length
// and focuses the password, while "12345" with an empty confirmation only focuses the
// confirmation, so the empty checks come before the length check.
TEST_F(Register, ChecksInTheirOrder)
{
    struct Row
    {
        const char *account;
        const char *nickName;
        const char *password;
        const char *confirmation;
        const char *alert; // "": none
        const char *focused;
    };
    const Row rows[] = {
        {"", "", "", "", "", "txtAccount"},
        {"abc", "", "", "", "账号格式不正确,请输入邮箱号或手机号", "txtAccount"},
        {"12345", "小壶", "123456", "123456", "账号格式不正确,请输入邮箱号或手机号", "txtAccount"},
        {"new@example.com", "", "", "", "", "txtNickName"},
        {"new@example.com", "小壶", "", "", "", "txtPassword"},
        {"new@example.com", "小壶", "12345", "", "", "txtConfirmPassword"},
        {"new@example.com", "小壶", "12345", "12345", "密码不能小于6位", "txtPassword"},
        {"new@example.com", "小壶", "123456", "1234567", "两次密码输入不一致", "txtPassword"},
    };
    for (const Row &row : rows) {
        // row.account is a const char *, so std::string on the right is needed to make the + a
        // string concatenation.
        SCOPED_TRACE(row.account + std::string("/") + row.password + "/" + row.confirmation);
        fill(QString::fromUtf8(row.account), QString::fromUtf8(row.nickName), QString::fromUtf8(row.password),
             QString::fromUtf8(row.confirmation));
        click(registerButton());
        processPostedEvents();
        // The field gets the focus once the alert, if any, has been answered.
        EXPECT_EQ(UIAlertViewEx::visibleAlert() ? takeAlert() : QString(), QString::fromUtf8(row.alert));
        // Every row expects some field to hold the focus, the first row included, where nothing
        // was typed and no alert shows.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), row.focused);
        // No failing check leaves the registration screen.
        EXPECT_EQ(topScreen(), screen);
    }
    // Checked once after all rows: no check, failing or not, sent anything to the service.
    EXPECT_TRUE(cloud().requests().isEmpty());
}

// Enter in a field with a bad account: the alert takes the keyboard, so
// what is typed next goes nowhere and the second Enter answers the alert
// instead of sending the form again; the account field has the focus back.
TEST_F(Register, EnterTwiceOnABadFieldGivesOneAlertAndNoRequest)
{
    fill(QStringLiteral("abc"), QStringLiteral("小壶"), QStringLiteral("123456"), QStringLiteral("123456"));
    // Enter below goes to this field, since fill typed into it last.
    ASSERT_EQ(QApplication::focusWidget(), findWidget<QLineEdit>(screen, "txtConfirmPassword"));
    pressKey(Qt::Key_Return);
    UIAlertView *alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "账号格式不正确,请输入邮箱号或手机号");
    // The alert takes the focus asynchronously, so the test waits until the focused widget lies
    // inside it.
    ASSERT_TRUE(waitUntil([alert] { return alert->isAncestorOf(QApplication::focusWidget()); }));
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "alertButton0");
    // This keystroke must reach neither field; the texts checked below are still what fill typed.
    typeText(QStringLiteral("x"));
    pressKey(Qt::Key_Return);
    processPostedEvents();
    EXPECT_EQ(UIAlertViewEx::visibleAlert(), nullptr);
    // No second alert is queued behind the answered one, so the second Enter did not send the form
    // again.
    EXPECT_EQ(UIAlertViewEx::waitingAlerts(), 0);
    EXPECT_EQ(findWidget<QLineEdit>(screen, "txtAccount")->text(), "abc");
    EXPECT_EQ(findWidget<QLineEdit>(screen, "txtConfirmPassword")->text(), "123456");
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "txtAccount");
    EXPECT_TRUE(cloud().requests().isEmpty());
}

TEST_F(Register, EmailAccountRegistersWithoutVerifyScreenAndSignsIn)
{
    // Exactly 6 characters pass.
    fill(QStringLiteral("new@example.com"), QStringLiteral("小壶"), QStringLiteral("123456"), QStringLiteral("123456"));
    click(registerButton());
    EXPECT_TRUE(hasOverlay(screen));
    // The root becomes the main screen only after the sign-in and the kettle list read that follow
    // registration.
    ASSERT_TRUE(waitUntil([this] { return rootScreenName() == "MainViewController"; }));
    const auto sent = cloud().requestsTo("casAuth/register");
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject body = sent.first().json();
    EXPECT_FALSE(body.contains("verifyCode"));
    // No picture picked: no avatar sent, whatever the avatar view shows.
    EXPECT_FALSE(body.contains("figure"));
    EXPECT_EQ(body.value("nickname").toString(), "小壶");
    // An e-mail account skips the verify screen, so no code is asked for.
    EXPECT_TRUE(cloud().requestsTo("casAuth/getVerifyCode").isEmpty());
    // One kettle list read follows the sign-in.
    EXPECT_EQ(cloud().requestsTo("api/device/get").size(), 1);
}

// The overlay follows the registration's flow: through the sign-in and the
// kettle-list read that the registration's answer starts it stays, and
// 注册 stays unavailable (Enter in a field sends nothing), until the last of
// them has ended.
TEST_F(Register, OverlayStaysUntilTheSignInAndTheKettleListHaveEnded)
{
    // Listed in the order the requests are made: the loop waits for each path in turn, and the
    // second request only arrives once the first has been released.
    const QString stages[] = {QStringLiteral("casAuth/loginFromApp"), QStringLiteral("api/device/get")};
    for (const QString &path : stages)
        cloud().hold(path);
    fill(QStringLiteral("flow@example.com"), QStringLiteral("小壶"), QStringLiteral("123456"),
         QStringLiteral("123456"));
    // The focus is in the confirmation field, so Enter sends the form from there.
    pressKey(Qt::Key_Return);
    for (const QString &path : stages) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(waitUntil([&path] { return cloud().requestsTo(path).size() == 1; }));
        EXPECT_TRUE(hasOverlay(screen));
        EXPECT_FALSE(registerButton()->isEnabled());
        // Enter while a stage is held must not send another registration; the count below stays 1.
        pressKey(Qt::Key_Return);
        processPostedEvents();
        EXPECT_EQ(cloud().requestsTo("casAuth/register").size(), 1);
        cloud().release(path);
    }
    ASSERT_TRUE(waitUntil([this] { return rootScreenName() == "MainViewController"; }));
    EXPECT_EQ(UIAlertViewEx::visibleAlert(), nullptr);
    EXPECT_EQ(cloud().requestsTo("casAuth/register").size(), 1);
}

TEST_F(Register, PickedAvatarIsSent)
{
    // pickFigure is given a lambda returning the picker sheet, so the sheet is read only when it
    // is needed.
    ASSERT_TRUE(pickFigure(screen, [this] { return screen->imagePickerSheet(); }, figureFile()));
    EXPECT_FALSE(screen->form().figure.isNull());
    EXPECT_EQ(screen->form().figure.width(), screen->form().figure.height()) << "cropped square";
    // Once a picture is picked, the upload hint label is hidden.
    EXPECT_FALSE(findWidget<QLabel>(screen, "lblUploadFigure")->isVisible());
    fill(QStringLiteral("pic@example.com"), QStringLiteral("图"), QStringLiteral("123456"), QStringLiteral("123456"));
    click(registerButton());
    ASSERT_TRUE(waitUntil([this] { return rootScreenName() == "MainViewController"; }));
    // QList::value(0) gives a default-constructed entry when no request was made, so the check
    // fails instead of crashing.
    EXPECT_TRUE(cloud().requestsTo("casAuth/register").value(0).json().contains("figure"));
}

TEST_F(Register, MobileAccountIsProvedFirst)
{
    const QString phone = QStringLiteral("13900001111");
    fill(phone, QStringLiteral("小壶"), QStringLiteral("secret1"), QStringLiteral("secret1"));
    click(registerButton());
    // The verify screen is on top right after the click, before any reply; no registration has
    // been sent yet.
    auto *verify = qobject_cast<VerifyCodeViewController *>(topScreen());
    ASSERT_NE(verify, nullptr);
    EXPECT_EQ(findWidget<QLabel>(verify, "lblPhone")->text(), phone);
    ASSERT_TRUE(waitUntil([verify] { return verify->verifyCode().has_value(); }));
    const QString code = *verify->verifyCode();
    typeInto(findWidget<QLineEdit>(verify, "txtVerifyCode"), code);
    click(findWidget<QPushButton>(verify, "btnVerifyCode"));
    ASSERT_TRUE(waitUntil([this] { return rootScreenName() == "MainViewController"; }));
    const QJsonObject body = cloud().requestsTo("casAuth/register").value(0).json();
    EXPECT_EQ(body.value("account").toString(), phone);
    EXPECT_EQ(body.value("verifyCode").toString(), code);
    // The code never reaches the log.
    EXPECT_FALSE(loggedText().contains(code));
}

TEST_F(Register, RefusalsAreShown)
{
    struct Row
    {
        const char *name;
        std::function<void(devcloud::DevCloud &)> script;
        QString message;
        const char *rootAfter;
    };
    const Row rows[] = {
        {"refused registration", [](devcloud::DevCloud &c) { c.forceRc("casAuth/register", 1002); },
         QStringLiteral("注册失败"), "LoginViewController"},
        // The account exists and the user is signed in, but has nothing to see.
        {"refused kettle list", [](devcloud::DevCloud &c) { c.forceRc("api/device/get", 1); },
         SignInFlow::kettleListRefused().description, "LoginViewController"},
    };
    int index = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.script(cloud());
        fill(QStringLiteral("r%1@example.com").arg(index++), QStringLiteral("小壶"), QStringLiteral("123456"),
             QStringLiteral("123456"));
        click(registerButton());
        EXPECT_EQ(takeAlert(), row.message);
        EXPECT_FALSE(hasOverlay(screen));
        EXPECT_TRUE(registerButton()->isEnabled());
        // Even in the kettle list case, where sign-in succeeded, the root stays on the login
        // screen.
        EXPECT_EQ(rootScreenName(), row.rootAfter);
    }
}

// Fixture for the verify-code screen: the login navigation stack is the root, and each test pushes
// verify screens onto it.
class VerifyCode : public AccountScreensCloud
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AccountScreensCloud::SetUp());
        showRoot(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
            QStringLiteral("LoginNavigationController"), QStringLiteral("Login")));
    }

    // The phone and the manual scheduler are set before pushScreen, so the countdown the screen
    // starts moves only when the test advances clock.
    VerifyCodeViewController *pushVerify(const QString &phone = QStringLiteral("13900002222"))
    {
        auto *verify = static_cast<VerifyCodeViewController *>(
            installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
                QStringLiteral("VerifyCodeViewController"), QStringLiteral("Login")));
        verify->setPhone(phone);
        verify->setTimerScheduler(clock.scheduler());
        pushScreen(verify);
        return verify;
    }

    static QString note(VerifyCodeViewController *verify) { return findWidget<QLabel>(verify, "lblNote")->text(); }

    // Time on the screen's timer passes only through advanceBy, so each tick is exact.
    ManualScheduler clock;
};

TEST_F(VerifyCode, CountdownFrom60To1ThenTheResendOffer)
{
    VerifyCodeViewController *verify = pushVerify();
    struct Row
    {
        int tick;
        const char *note;
    };
    // The time left shows from the first moment, before any tick.
    const Row rows[] = {{0, "接收短信大约需要60秒"}, {1, "接收短信大约需要59秒"}, {30, "接收短信大约需要30秒"},
                        {59, "接收短信大约需要1秒"}, {60, "未收到验证码?重新发送"}};
    // The time already advanced; each row moves the clock by the difference, e.g. rows 0, 1, 30,
    // 59 and 60 advance 0, 1, 29, 29 and 1 seconds.
    int tick = 0;
    for (const Row &row : rows) {
        clock.advanceBy(std::chrono::seconds(row.tick - tick));
        tick = row.tick;
        EXPECT_EQ(note(verify), QString::fromUtf8(row.note)) << "tick " << tick;
        // The offer appears only when the countdown reaches its end at 60 seconds.
        EXPECT_EQ(verify->isResendOffered(), row.tick == 60);
    }
    // The countdown has stopped with the offer, which stays when the
    // screen is left and shown again.
    clock.advanceBy(5s);
    EXPECT_EQ(note(verify), "未收到验证码?重新发送");
    pushScreen(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("ModifyPasswordViewController"), QStringLiteral("Login")));
    goBack();
    clock.advanceBy(2s);
    EXPECT_EQ(note(verify), "未收到验证码?重新发送");
    EXPECT_TRUE(verify->isResendOffered());

    // A click on the offer asks again and counts down from 60 once the
    // service has answered.
    ASSERT_TRUE(waitUntil([verify] { return verify->verifyCode().has_value(); }));
    QLabel *label = findWidget<QLabel>(verify, "lblNote");
    click(label);
    // The second request: the first one was made when the screen was shown.
    ASSERT_TRUE(waitUntil([this] { return cloud().requestsTo("casAuth/getVerifyCode").size() == 2; }));
    // The offer is withdrawn as soon as the resend is asked for, before the answer.
    EXPECT_FALSE(verify->isResendOffered());
    ASSERT_TRUE(waitUntil([verify] { return note(verify) == "接收短信大约需要60秒"; }));
    clock.advanceBy(1s);
    EXPECT_EQ(note(verify), "接收短信大约需要59秒");
}

TEST_F(VerifyCode, AResendThatFailsSaysWhyAndIsOfferedAgain)
{
    VerifyCodeViewController *verify = pushVerify();
    // The first code request has ended before any failing reply is scripted, so the scripted
    // replies go only to the resend clicks.
    ASSERT_TRUE(waitUntil([verify] { return verify->verifyCode().has_value(); }));
    clock.advanceBy(60s);
    ASSERT_TRUE(verify->isResendOffered());
    // A service refusal (rc 1 in a JSON reply) and an HTTP 500 with a plain-text body each give
    // their own message.
    const std::pair<devcloud::CloudReply, QString> cases[] = {
        {devcloud::CloudReply::rc(1), QStringLiteral("获取验证码失败")},
        {devcloud::CloudReply{500, "text/plain", "", {}}, QStringLiteral("服务暂时不可用，请稍后再试")},
    };
    for (const auto &[reply, shown] : cases) {
        SCOPED_TRACE(shown.toStdString());
        cloud().replyWith(QStringLiteral("casAuth/getVerifyCode"), reply);
        click(findWidget<QLabel>(verify, "lblNote"));
        EXPECT_EQ(takeAlert(), shown);
        EXPECT_TRUE(verify->isResendOffered());
        // After a failure the note shows the offer again, not a countdown.
        EXPECT_EQ(note(verify), "未收到验证码?重新发送");
    }
}

TEST_F(VerifyCode, CountdownStandsStillWhileHiddenAndResumes)
{
    VerifyCodeViewController *verify = pushVerify();
    clock.advanceBy(10s);
    // 10 seconds after showing, 60 - 10 = 50 remain.
    EXPECT_EQ(note(verify), "接收短信大约需要50秒");
    pushScreen(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("ModifyPasswordViewController"), QStringLiteral("Login")));
    clock.advanceBy(20s);
    // 20 seconds pass while another screen covers it and the count still says 50.
    EXPECT_EQ(note(verify), "接收短信大约需要50秒");
    goBack();
    EXPECT_EQ(note(verify), "接收短信大约需要50秒");
    clock.advanceBy(1s);
    // Back on screen it resumes: one more second gives 49.
    EXPECT_EQ(note(verify), "接收短信大约需要49秒");
}

TEST_F(VerifyCode, TypedCodes)
{
    // The service has not answered yet: every code is wrong.
    cloud().stall("casAuth/getVerifyCode");
    VerifyCodeViewController *verify = pushVerify();
    bool matched = false;
    // The block stands in for the screen's action on a matching code; matched records whether it
    // ran.
    ObjectRuntime::setCustomActionBlock(verify, [&matched] { matched = true; });
    QLineEdit *field = findWidget<QLineEdit>(verify, "txtVerifyCode");
    QPushButton *button = findWidget<QPushButton>(verify, "btnVerifyCode");
    // An empty field gives its own alert before any comparison.
    click(button);
    EXPECT_EQ(takeAlert(), "请输入短信验证码");
    typeInto(field, QStringLiteral("123456"));
    // Enter in the field acts as the button does.
    pressKey(Qt::Key_Return);
    EXPECT_EQ(takeAlert(), "验证码错误");
    EXPECT_FALSE(matched);

    // A second screen, pushed above the first with another phone, whose code request is not
    // stalled.
    VerifyCodeViewController *answered = pushVerify(QStringLiteral("13900003333"));
    ObjectRuntime::setCustomActionBlock(answered, [&matched] { matched = true; });
    ASSERT_TRUE(waitUntil([answered] { return answered->verifyCode().has_value(); }));
    typeInto(findWidget<QLineEdit>(answered, "txtVerifyCode"), *answered->verifyCode());
    click(findWidget<QPushButton>(answered, "btnVerifyCode"));
    EXPECT_TRUE(matched);
    // A matching code raises no alert.
    EXPECT_EQ(UIAlertViewEx::visibleAlert(), nullptr);
    EXPECT_FALSE(loggedText().contains(*answered->verifyCode()));
}

} // namespace

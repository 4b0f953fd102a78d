// The login screen against the REST stand-in: the checks, the own-account
// and social logins with the kettle list after them, the forgotten-password
// menu and the account prefilled after a logout.
#include "UI/Startup/SceneRegistry.h"
#include "support/InstalledScreenServices.h"
#include "Platform/LinuxSocialClient.h"
#include "Service/UserManager.h"
#include "UI/Foundation/FormSheetController.h"
#include "UI/Foundation/UIActionSheet.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Login/LoginViewController.h"
#include "UI/Login/RetrievePasswordViewController.h"
#include "UI/Login/SignInFlow.h"
#include "support/AccountScreensCloud.h"
#include "support/EventLoop.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Fixture whose SetUp puts a fresh login screen at the root before every test and keeps pointers
// to its account field, password field and login button; the widgets belong to the screen, and a
// pointer stays null if its object name is not found.
class Login : public AccountScreensCloud
{
protected:
    void SetUp() override
    {
        // ASSERT_NO_FATAL_FAILURE ends SetUp here when the base setup failed, so no login screen
        // is built over a half-made environment.
        ASSERT_NO_FATAL_FAILURE(AccountScreensCloud::SetUp());
        showLogin();
    }

    // A new login stack as the window's root; the screen is handed the
    // social client installed now.
    void showLogin()
    {
        // The "LoginNavigationController" scene of the "Login" storyboard becomes the window root;
        // its first screen is the login, which topScreen then returns.
        showRoot(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
            QStringLiteral("LoginNavigationController"), QStringLiteral("Login")));
        // qobject_cast yields null when the top screen is of another class; the assertion then
        // returns from showLogin early, leaving all four pointers null.
        login = qobject_cast<LoginViewController *>(topScreen());
        ASSERT_NE(login, nullptr);
        account = findWidget<QLineEdit>(login, "txtAccount");
        password = findWidget<QLineEdit>(login, "txtPassword");
        button = findWidget<QPushButton>(login, "btnLogin");
    }

    // Types the account first and the password second, the order a user fills the form in.
    void fill(const QString &accountText, const QString &passwordText)
    {
        typeInto(account, accountText);
        typeInto(password, passwordText);
    }

    LoginViewController *login = nullptr;
    QLineEdit *account = nullptr;
    QLineEdit *password = nullptr;
    QPushButton *button = nullptr;
};

// Each row leaves at least one field empty; the expected focus is the first empty field in
// account-then-password order, with no alert shown: both empty or only the account empty gives
// txtAccount, only the password empty gives txtPassword.
TEST_F(Login, EmptyFieldsTakeTheFocusInOrderAndSendNothing)
{
    struct Row
    {
        const char *account;
        const char *password;
        const char *focused;
    };
    const Row rows[] = {{"", "", "txtAccount"}, {"", "kettle2024", "txtAccount"}, {"13800138000", "", "txtPassword"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.focused);
        fill(QString::fromUtf8(row.account), QString::fromUtf8(row.password));
        click(button);
        // Lets the posted focus change take effect before the focus widget is read.
        processPostedEvents();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), row.focused);
        EXPECT_EQ(UIAlertViewEx::visibleAlert(), nullptr);
    }
    // Checked once after all three rows: none of them sent a login request.
    EXPECT_TRUE(cloud().requestsTo("casAuth/loginFromApp").isEmpty());
    // The password is never shown; the first screen of the stack has no bar.
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // rootStack is the navigation stack at the window root, whose first screen is the login.
    EXPECT_TRUE(rootStack()->isNavigationBarHidden());
}

TEST_F(Login, SuccessReadsTheKettlesAndShowsTheMainScreen)
{
    fill(demoMobile, demoPassword);
    // Enter in the password field.
    pressKey(Qt::Key_Return);
    // The overlay and the disabled button last as long as the request.
    EXPECT_TRUE(hasOverlay(login));
    // Read straight after the key press, while the login request is still outstanding.
    EXPECT_FALSE(button->isEnabled());
    // waitUntil runs the event loop until the condition holds or it gives up; the ASSERT ends the
    // test if the main screen never becomes the root.
    ASSERT_TRUE(waitUntil([this] { return rootScreenName() == "MainViewController"; }));
    // One login request and then one kettle-list request: the list is read only after the login
    // has been accepted.
    EXPECT_EQ(cloud().requestsTo("casAuth/loginFromApp").size(), 1);
    EXPECT_EQ(cloud().requestsTo("api/device/get").size(), 1);
}

// Three blanks pass the local empty-field check, because the account is not trimmed, and are sent
// unchanged; the server's refusal then becomes the alert.
TEST_F(Login, AccountOfBlanksIsSentAsTyped)
{
    fill(QStringLiteral("   "), demoPassword);
    click(button);
    EXPECT_EQ(takeAlert(), "用户名或密码错误");
    const auto sent = cloud().requestsTo("casAuth/loginFromApp");
    ASSERT_EQ(sent.size(), 1);
    // Reads the "account" value from the JSON body of the one recorded request.
    EXPECT_EQ(sent.first().json().value("account").toString(), "   ");
}

TEST_F(Login, FailuresAreShownAndTheOverlayGoes)
{
    struct Row
    {
        const char *name;
        QString password;
        // Prepares the shared DevCloud before the attempt: forceRc makes a path answer with a
        // given result code, and replyWith makes it give a raw HTTP reply (here a 500 with an
        // empty body).
        std::function<void(devcloud::DevCloud &)> script;
        QString message;
    };
    const Row rows[] = {
        // The result code's own text, not the generic "登录失败".
        {"wrong password", QStringLiteral("wrong-one"), [](devcloud::DevCloud &) {}, QStringLiteral("用户名或密码错误")},
        {"refused login of another code", demoPassword,
         [](devcloud::DevCloud &c) { c.forceRc("casAuth/loginFromApp", 1015); }, QStringLiteral("用户不存在")},
        {"refused login of an unknown code", demoPassword,
         [](devcloud::DevCloud &c) { c.forceRc("casAuth/loginFromApp", 1); }, QStringLiteral("登录失败")},
        {"refused kettle list", demoPassword, [](devcloud::DevCloud &c) { c.forceRc("api/device/get", 1); },
         SignInFlow::kettleListRefused().description},
        {"failed kettle list", demoPassword,
         [](devcloud::DevCloud &c) { c.replyWith("api/device/get", {500, "text/plain", "", {}}); }, QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.script(cloud());
        fill(demoMobile, row.password);
        click(button);
        const QString shown = takeAlert();
        // An empty expected message marks the HTTP-failure row; its text comes from the HTTP
        // client, so the test only requires that some text was shown.
        if (row.message.isEmpty())
            EXPECT_FALSE(shown.isEmpty()); // the HTTP client's words
        else
            EXPECT_EQ(shown, row.message);
        // Whatever failed, the overlay is gone, the button is enabled again and the login stays
        // the root, so the user can try again.
        EXPECT_FALSE(hasOverlay(login));
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(rootScreenName(), "LoginViewController");
    }
}

TEST_F(Login, SocialLogins)
{
    // A new QQ user has neither phone nor e-mail: the profile completion
    // comes first, and skipping it opens the main screen.
    social.scriptSuccess({QStringLiteral("qq-openid-1"), QStringLiteral("小壶"), QString()});
    click(findWidget<QPushButton>(login, "btnQQLogin"));
    // The social sign-in and the server's answer arrive asynchronously, hence the waits rather
    // than a direct check.
    ASSERT_TRUE(waitUntil([this] { return topScreen()->objectName() == "FillUserInfoViewController"; }));
    click(findWidget<QPushButton>(topScreen(), "btnSkip"));
    ASSERT_TRUE(waitUntil([this] { return rootScreenName() == "MainViewController"; }));
}

TEST_F(Login, RefusedSocialLoginsSayWhy)
{
    struct Row
    {
        const char *button;
        std::function<void(FakeSocialClient &)> script;
        const char *message;
    };
    const Row rows[] = {
        // The service refuses the identity: its code's text, never an empty alert.
        {"btnQQLogin", [](FakeSocialClient &s) { s.scriptSuccess({QStringLiteral("blocked-1"), QStringLiteral("x"), {}}); },
         "账号未授权"},
        {"btnWeiboLogin", [](FakeSocialClient &s) { s.scriptSuccess({QStringLiteral("blocked-2"), QStringLiteral("y"), {}}); },
         "账号未授权"},
        {"btnQQLogin", [](FakeSocialClient &s) { s.scriptFailure(); }, "登录失败"},
    };
    // Two rows script an identity the server refuses, whose alert is the result code's text, and
    // one scripts a failure of the platform sign-in itself, which gets the generic text.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.button);
        row.script(social);
        click(findWidget<QPushButton>(login, row.button));
        EXPECT_EQ(takeAlert(), QString::fromUtf8(row.message));
        EXPECT_FALSE(hasOverlay(login));
    }
}

// A LinuxSocialClient replaces the fake client for this test.
TEST_F(Login, SocialLoginSaysPlainlyWhenTheSystemHasNone)
{
    LinuxSocialClient linux;
    // The screen built in SetUp was handed the fake client, so showLogin below builds a new one
    // that picks up the client installed here.
    Installation<SocialClient> installed(linux);
    showLogin();
    click(findWidget<QPushButton>(login, "btnQQLogin"));
    EXPECT_EQ(takeAlert(), "本系统上无法使用QQ登录,请用账号和密码登录");
    click(findWidget<QPushButton>(login, "btnWeiboLogin"));
    EXPECT_EQ(takeAlert(), "本系统上无法使用新浪微博登录,请用账号和密码登录");
    // No third-party login request was sent: both refusals happen before any request is made.
    EXPECT_TRUE(cloud().requestsTo("casAuth/loginFrom3rd").isEmpty());
}

// The chooser is the bottom sheet every other choice is made in, not a
// desktop pop-up menu.
TEST_F(Login, ForgottenPasswordSheet)
{
    struct Row
    {
        int entry;
        int retrieveType; // -1: nothing opens
    };
    // The sheet's button texts in order; entry 2 is the cancel entry, which opens nothing.
    const QStringList entries{"通过手机号码重置密码", "通过邮箱重置密码", "取消"};
    // Entry 0 expects a retrieve screen of type 0, entry 1 one of type 1, entry 2 no new screen.
    for (const Row &row : {Row{0, 0}, Row{1, 1}, Row{2, -1}}) {
        SCOPED_TRACE(row.entry);
        click(findWidget<QPushButton>(login, "btnForgetPassword"));
        UIActionSheet *sheet = login->forgetPasswordSheet();
        ASSERT_NE(sheet, nullptr);
        // No active Qt pop-up widget, so the choice is not offered as a QMenu.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a pop-up menu";
        QStringList shown;
        for (int index = 0; index < sheet->numberOfButtons(); ++index)
            shown.append(sheet->buttonAtIndex(index)->text());
        EXPECT_EQ(shown, entries);
        QPushButton *entry = sheet->buttonAtIndex(row.entry);
        // The sheet and the chosen entry must be on screen before the click, so the click lands on
        // a visible button.
        ASSERT_TRUE(waitUntil([sheet] { return sheet->isOnScreen(); }));
        ASSERT_TRUE(waitUntilInView(entry));
        const QWidget *top = window();
        const auto sheets = top->findChildren<FormSheetController *>();
        // Exactly one FormSheetController in the window, and it holds this sheet.
        ASSERT_EQ(sheets.size(), 1) << "the bottom sheet holding the choice";
        EXPECT_EQ(sheets.first()->viewController(), sheet);
        click(entry);
        // processDeferredDeletes runs pending deleteLater calls inside the wait, so the sheet and
        // its holder can disappear; the next row then again finds exactly one sheet.
        ASSERT_TRUE(waitUntil([&] {
            processDeferredDeletes();
            return login->forgetPasswordSheet() == nullptr && top->findChildren<FormSheetController *>().isEmpty();
        }));
        // The cast is null when the cancel entry was chosen, since the login then stays on top.
        auto *retrieve = qobject_cast<RetrievePasswordViewController *>(topScreen());
        if (row.retrieveType < 0) {
            EXPECT_EQ(topScreen(), login);
            continue;
        }
        ASSERT_NE(retrieve, nullptr);
        EXPECT_EQ(retrieve->retrieveType(), row.retrieveType);
        // Pops the retrieve screen so the next row starts on the login again.
        goBack();
    }
}

TEST_F(Login, TheLastOwnAccountIsFilledIn)
{
    EXPECT_TRUE(account->text().isEmpty());
    // signIn makes demoEmail the last account used, and setupRootVCWithLogin then puts a new login
    // at the root.
    signIn(demoEmail, demoPassword);
    setupRootVCWithLogin();
    // Lets the new login screen fill its account field before it is read.
    processPostedEvents();
    EXPECT_EQ(findWidget<QLineEdit>(topScreen(), "txtAccount")->text(), demoEmail);
}

} // namespace

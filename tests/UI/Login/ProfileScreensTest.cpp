// The profile completion after a social login and the profile screen,
// against the REST stand-in: the checks, the result codes of a save, field
// and sex edits that keep the old value when refused, the password change
// that waits for its answer, binding and logout.
#include "UI/Startup/SceneRegistry.h"
#include "UI/Kit/ElidedLabel.h"
#include "support/InstalledScreenServices.h"
#include "Service/UserManager.h"
#include "UI/Common/SingleInputViewController.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Login/FigureImageView.h"
#include "UI/Login/FillUserInfoViewController.h"
#include "UI/Login/ModifyPasswordViewController.h"
#include "UI/Login/UserInfoViewController.h"
#include "UI/Login/VerifyCodeViewController.h"
#include "Utils/Categories/StringMabrel.h"
#include "Utils/CKKit/CKCategory/ObjectRuntime.h"
#include "support/AccountScreensCloud.h"
#include "support/EventLoop.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Fixture that signs in with a social identity that has neither e-mail nor phone, then pushes the
// profile completion screen above a login stack; done counts how often the screen reports that it
// has finished.
class FillUserInfo : public AccountScreensCloud
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AccountScreensCloud::SetUp());
        const auto login = run(UserManager::defaultInstance().rac_loginByThirdTypeAccountNickNameFigureUrl(
            1, QStringLiteral("qq-fill-1"), QStringLiteral("小壶"), std::nullopt));
        // A login error ends SetUp before any screen is built.
        ASSERT_FALSE(login.error().has_value());
        // The current user is kept so tests can see which of its fields the screen changes.
        user = UserManager::defaultInstance().currentUser();
        showRoot(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
            QStringLiteral("LoginNavigationController"), QStringLiteral("Login")));
        screen = static_cast<FillUserInfoViewController *>(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
            QStringLiteral("FillUserInfoViewController"), QStringLiteral("Login")));
        // The custom action block runs when the screen finishes, by saving or skipping; tests wait
        // on done instead of watching the navigation.
        ObjectRuntime::setCustomActionBlock(screen, [this] { ++done; });
        pushScreen(screen);
    }

    // Types e-mail, phone, password and confirmation in that order; the nickname is typed
    // separately.
    void fill(const QString &email, const QString &phone, const QString &password, const QString &confirmation)
    {
        typeInto(findWidget<QLineEdit>(screen, "txtEmail"), email);
        typeInto(findWidget<QLineEdit>(screen, "txtPhone"), phone);
        typeInto(findWidget<QLineEdit>(screen, "txtPassword"), password);
        typeInto(findWidget<QLineEdit>(screen, "txtConfirmPassword"), confirmation);
    }

    QPushButton *okButton() const { return findWidget<QPushButton>(screen, "btnOK"); }

    std::shared_ptr<User> user;
    FillUserInfoViewController *screen = nullptr;
    int done = 0;
};

TEST_F(FillUserInfo, ChecksInTheirOrder)
{
    // The nickname comes prefilled from the social login.
    EXPECT_EQ(findWidget<QLineEdit>(screen, "txtNickName")->text(), "小壶");
    struct Row
    {
        const char *nickName;
        const char *email;
        const char *phone;
        const char *password;
        const char *confirmation;
        const char *alert;
        const char *focused;
    };
    // Each row breaks one check, with every earlier check passing: an empty nickname only moves
    // the focus, with no alert; then e-mail and phone both empty, a bad e-mail, a bad phone, a
    // password under 6 characters, a mismatch.
    const Row rows[] = {
        {"", "a@example.com", "", "123456", "123456", "", "txtNickName"},
        {"小壶", "", "", "123456", "123456", "邮箱和手机号不能同时为空", "txtEmail"},
        {"小壶", "abc", "", "123456", "123456", "不是有效的邮箱地址", "txtEmail"},
        {"小壶", "", "12345", "123456", "123456", "不是有效的手机号", "txtPhone"},
        // An empty password is shorter than 6, an empty confirmation differs.
        {"小壶", "a@example.com", "", "", "", "密码不能小于6位", "txtPassword"},
        {"小壶", "a@example.com", "", "", "123456", "密码不能小于6位", "txtPassword"},
        {"小壶", "a@example.com", "", "12345", "12345", "密码不能小于6位", "txtPassword"},
        {"小壶", "a@example.com", "", "123456", "", "两次密码输入不一致", "txtPassword"},
        {"小壶", "a@example.com", "", "123456", "123457", "两次密码输入不一致", "txtPassword"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.alert);
        typeInto(findWidget<QLineEdit>(screen, "txtNickName"), QString::fromUtf8(row.nickName));
        fill(QString::fromUtf8(row.email), QString::fromUtf8(row.phone), QString::fromUtf8(row.password),
             QString::fromUtf8(row.confirmation));
        click(okButton());
        processPostedEvents();
        // The field gets the focus once the alert, if any, has been answered.
        EXPECT_EQ(UIAlertViewEx::visibleAlert() ? takeAlert() : QString(), QString::fromUtf8(row.alert));
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), row.focused);
    }
    // No row reached the server or finished the screen.
    EXPECT_TRUE(cloud().requestsTo("casAuth/updateUserInfo").isEmpty());
    EXPECT_EQ(done, 0);
}

TEST_F(FillUserInfo, AnEmailSavesAtOnceWithTheChosenSex)
{
    // Starts with "男" whatever the user's sex; "女" is chosen.
    EXPECT_TRUE(findWidget<QPushButton>(screen, "btnMale")->isChecked());
    click(findWidget<QPushButton>(screen, "btnFemale"));
    EXPECT_TRUE(findWidget<QPushButton>(screen, "btnFemale")->isChecked());
    EXPECT_FALSE(findWidget<QPushButton>(screen, "btnMale")->isChecked());
    fill(QStringLiteral("fill@example.com"), QString(), QStringLiteral("secret1"), QStringLiteral("secret1"));
    click(okButton());
    // done becomes 1 only after the save has been answered.
    ASSERT_TRUE(waitUntil([this] { return done == 1; }));
    // An e-mail needs no proof, so no verify screen is pushed.
    EXPECT_EQ(topScreen(), screen) << "no verify screen for an e-mail address";
    // The update carries the e-mail and the chosen sex as text.
    const QJsonObject update = cloud().requestsTo("casAuth/updateUserInfo").value(0).json();
    EXPECT_EQ(update.value("email").toString(), "fill@example.com");
    EXPECT_EQ(update.value("gender").toString(), "女");
    // The kept user object is updated in place after the save.
    EXPECT_EQ(user->email(), "fill@example.com");
    EXPECT_EQ(user->sex(), "女");
    // The password change is sent as the MD5 of the typed password.
    EXPECT_EQ(cloud().requestsTo("casAuth/modifyPwd").value(0).json().value("newPassword").toString(),
              StringMabrel::md5(QStringLiteral("secret1")));
}

TEST_F(FillUserInfo, APhoneIsProvedFirst)
{
    const QString phone = QStringLiteral("13900004444");
    fill(QString(), phone, QStringLiteral("secret1"), QStringLiteral("secret1"));
    click(okButton());
    // A phone pushes the verify screen straight away, before anything is saved.
    auto *verify = qobject_cast<VerifyCodeViewController *>(topScreen());
    ASSERT_NE(verify, nullptr);
    ASSERT_TRUE(waitUntil([verify] { return verify->verifyCode().has_value(); }));
    typeInto(findWidget<QLineEdit>(verify, "txtVerifyCode"), *verify->verifyCode());
    click(findWidget<QPushButton>(verify, "btnVerifyCode"));
    // The save happens only after the code is verified; the verify screen then leaves the
    // completion screen on top.
    ASSERT_TRUE(waitUntil([this] { return done == 1; }));
    EXPECT_EQ(topScreen(), screen);
    EXPECT_EQ(user->phone(), phone);
}

TEST_F(FillUserInfo, ResultCodesOfTheSave)
{
    struct Row
    {
        qint64 update;
        qint64 password;
        const char *alert; // "": saved, the callback runs
    };
    // The alert joins the texts of every refused request after a common prefix; for example, the
    // codes 1003 and 1008 give both texts, separated by a comma.
    const Row rows[] = {
        {1003, 0, "更新信息失败:无效的手机号"},
        {1003, 1008, "更新信息失败:无效的手机号,原密码错误"},
        {0, 1008, "更新信息失败:原密码错误"},
        {0, 0, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.alert);
        // Both codes are forced on every row; a 0 makes that request succeed.
        cloud().forceRc("casAuth/updateUserInfo", row.update);
        cloud().forceRc("casAuth/modifyPwd", row.password);
        fill(QStringLiteral("codes@example.com"), QString(), QStringLiteral("secret1"), QStringLiteral("secret1"));
        const int doneBefore = done;
        click(okButton());
        // A non-empty alert means a refusal: its text is compared and done must stay unchanged.
        if (*row.alert) {
            EXPECT_EQ(takeAlert(), QString::fromUtf8(row.alert));
            EXPECT_EQ(done, doneBefore);
        } else {
            EXPECT_TRUE(waitUntil([this, doneBefore] { return done == doneBefore + 1; }));
        }
        // Success or refusal, the overlay goes and the button is enabled again.
        EXPECT_FALSE(hasOverlay(screen));
        EXPECT_TRUE(okButton()->isEnabled());
    }
}

TEST_F(FillUserInfo, SkipSavesNothing)
{
    click(findWidget<QPushButton>(screen, "btnSkip"));
    // Skipping finishes the screen at once, without waiting for the event loop, and sends no
    // update.
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(cloud().requestsTo("casAuth/updateUserInfo").isEmpty());
}

class UserInfo : public AccountScreensCloud
{
protected:
    // Signs in with the given account, makes the initial scene of the "Main" storyboard the root,
    // and pushes the profile above it, giving a stack of two screens.
    UserInfoViewController *showProfile(const QString &account = demoEmail)
    {
        user = signIn(account, demoPassword);
        showRoot(installedScenes().instantiateInitialViewControllerForStoryboardName(QStringLiteral("Main")));
        auto *profile = static_cast<UserInfoViewController *>(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
            QStringLiteral("UserInfoViewController"), QStringLiteral("Login")));
        pushScreen(profile);
        return profile;
    }

    std::shared_ptr<User> user;
};

TEST_F(UserInfo, RowsShowTheUser)
{
    UserInfoViewController *profile = showProfile();
    EXPECT_EQ(findWidget<QLabel>(profile, "lblNickName")->text(), "Demo");
    EXPECT_EQ(findWidget<QLabel>(profile, "lblEmail")->text(), demoEmail);
    // The demo e-mail account is "女".
    EXPECT_TRUE(findWidget<QPushButton>(profile, "btnFemale")->isChecked());
    EXPECT_FALSE(findWidget<QPushButton>(profile, "btnMale")->isChecked());
    EXPECT_EQ(findWidget<QPushButton>(profile, "btnQQBind")->text(), "立即绑定");
    EXPECT_EQ(findWidget<QLabel>(profile, "lblQQName")->text(), "QQ");
}

// Every row of the account table ends in the same line, the sex row (not a
// button) too: 性别 and 修改密码 read as two rows.
TEST_F(UserInfo, EveryRowEndsInTheSameLine)
{
    UserInfoViewController *profile = showProfile();
    auto *first = findWidget<QWidget>(profile, "rowNickName");
    // The first row is scrolled into view and the posted events run, so it is laid out and painted
    // before the screenshot.
    ASSERT_TRUE(waitUntilInView(first));
    processPostedEvents();
    QWidget *window = profile->window();
    const QImage picture = screenshot(window);
    // Samples the window screenshot 4 pixels from a row's left edge, at height y within that row.
    const auto at = [&](const QWidget *row, int y) { return picture.pixelColor(row->mapTo(window, QPoint(4, y))); };
    // The row's bottom pixel line gives the line color; it must differ from the row's middle, or
    // the first row would have no line at all.
    const QColor line = at(first, first->height() - 1);
    ASSERT_NE(line, at(first, first->height() / 2)) << "the first row ends in no line";
    for (const char *name : {"rowEmail", "rowPhone", "rowSex"}) {
        SCOPED_TRACE(name);
        auto *row = findWidget<QWidget>(profile, name);
        ASSERT_NE(row, nullptr);
        // The sex row, which is not a button, must end in the same color as the other rows.
        EXPECT_EQ(at(row, row->height() - 1), line);
    }
}

TEST_F(UserInfo, ARefusedFieldUpdateKeepsTheOldValue)
{
    UserInfoViewController *profile = showProfile();
    click(findWidget<QPushButton>(profile, "rowNickName"));
    auto *input = qobject_cast<SingleInputViewController *>(topScreen());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->inputField()->text(), "Demo");
    typeInto(input->inputField(), QStringLiteral("新名字"));

    // This forced code makes the first update fail; the second click below succeeds with no new
    // forceRc, so the test expects the code to cover only that one request.
    cloud().forceRc("casAuth/updateUserInfo", 1002);
    click(input->btnOK());
    EXPECT_EQ(takeAlert(), "邮箱已被注册");
    EXPECT_EQ(topScreen(), input) << "the input screen stays";
    // After the refusal, both the label and the kept user still hold the old nickname.
    EXPECT_EQ(findWidget<QLabel>(profile, "lblNickName")->text(), "Demo");
    EXPECT_EQ(user->nickName(), "Demo");

    click(input->btnOK());
    // A successful save pops the input screen and shows the new name.
    ASSERT_TRUE(waitUntil([this, profile] { return topScreen() == profile; }));
    EXPECT_EQ(findWidget<QLabel>(profile, "lblNickName")->text(), "新名字");
    EXPECT_EQ(user->nickName(), "新名字");
}

// A nickname wider than its row shows its start and ends in "…", inside
// the row, rather than pushing out of it and losing its start.
TEST_F(UserInfo, ALongNicknameShowsItsStartAndEndsInAnEllipsis)
{
    UserInfoViewController *profile = showProfile();
    const QString name = QStringLiteral("开头在这里的一个非常非常长的昵称ABCDEFGHIJKLMNOPQRSTUVWXYZ结尾");
    click(findWidget<QPushButton>(profile, "rowNickName"));
    auto *input = qobject_cast<SingleInputViewController *>(topScreen());
    ASSERT_NE(input, nullptr);
    typeInto(input->inputField(), name);
    click(input->btnOK());
    ASSERT_TRUE(waitUntil([this, profile] { return topScreen() == profile; }));

    auto *label = findWidget<ElidedLabel>(profile, "lblNickName");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), name);
    // shownText is the elided text the label draws; chopped(1) drops the trailing ellipsis, and
    // what remains must be the start of the name.
    const QString shown = label->shownText();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
    EXPECT_TRUE(name.startsWith(shown.chopped(1))) << shown.toStdString();
    const QWidget *row = findWidget<QPushButton>(profile, "rowNickName");
    // The label's rectangle, mapped into the row's coordinates, must lie wholly inside the row.
    EXPECT_TRUE(row->rect().contains(QRect(label->mapTo(row, QPoint()), label->size())))
        << "the name passes the row's edge";
}

TEST_F(UserInfo, EmailAndPhoneEdits)
{
    UserInfoViewController *profile = showProfile();
    // Opens the row's input screen, types text and confirms; it returns early when no input screen
    // opened, so no null pointer is used.
    const auto edit = [this, profile](const char *row, const QString &text) {
        click(findWidget<QPushButton>(profile, row));
        auto *input = qobject_cast<SingleInputViewController *>(topScreen());
        EXPECT_NE(input, nullptr);
        if (!input)
            return;
        typeInto(input->inputField(), text);
        click(input->btnOK());
    };
    struct Row
    {
        const char *row;
        const char *text;
        const char *alert;
    };
    // The first two rows are refused locally; the third number is already registered, so it is
    // refused by the account check.
    const Row refused[] = {
        {"rowEmail", "not-an-address", "不是有效的邮箱地址"},
        {"rowPhone", "12345", "不是有效的手机号"},
        {"rowPhone", "13800138000", "该手机号已被注册"},
    };
    for (const Row &row : refused) {
        SCOPED_TRACE(row.text);
        edit(row.row, QString::fromUtf8(row.text));
        EXPECT_EQ(takeAlert(), QString::fromUtf8(row.alert));
        EXPECT_EQ(topScreen()->objectName(), "SingleInputViewController");
        // Pops the input screen left by the refusal before the next row.
        goBack();
    }
    // None of the refused edits sent an update.
    EXPECT_TRUE(cloud().requestsTo("casAuth/updateUserInfo").isEmpty());

    // A free number is proved first; then the verify and input screens go.
    const QString phone = QStringLiteral("13900005555");
    edit("rowPhone", phone);
    ASSERT_TRUE(waitUntil([this] { return topScreen()->objectName() == "VerifyCodeViewController"; }));
    auto *verify = static_cast<VerifyCodeViewController *>(topScreen());
    ASSERT_TRUE(waitUntil([verify] { return verify->verifyCode().has_value(); }));
    typeInto(findWidget<QLineEdit>(verify, "txtVerifyCode"), *verify->verifyCode());
    click(findWidget<QPushButton>(verify, "btnVerifyCode"));
    ASSERT_TRUE(waitUntil([this, profile] { return topScreen() == profile; }));
    EXPECT_EQ(findWidget<QLabel>(profile, "lblPhone")->text(), phone);
    // The verify and input screens have both gone, leaving the main screen and the profile.
    EXPECT_EQ(rootStack()->viewControllers().size(), 2);

    // The number shown already: nothing happens, the input screen stays.
    edit("rowPhone", phone);
    processPostedEvents();
    EXPECT_EQ(UIAlertViewEx::visibleAlert(), nullptr);
    EXPECT_EQ(topScreen()->objectName(), "SingleInputViewController");
    // Only the update from the verified number was sent.
    EXPECT_EQ(cloud().requestsTo("casAuth/updateUserInfo").size(), 1);
}

// Enter in the input field while its request runs sends nothing more: one
// nickname or e-mail update, one account check (so one verify screen and
// one SMS) for a new number.
TEST_F(UserInfo, EnterTwiceOnAnEditSendsOnce)
{
    UserInfoViewController *profile = showProfile();
    struct Row
    {
        const char *row;
        const char *text;
        const char *path; // the request held
        const char *after; // the screen on top once it has answered
    };
    // The phone row holds the account check, after which the verify screen comes on top; the other
    // rows hold the update itself.
    const Row rows[] = {
        {"rowNickName", "新名字", "casAuth/updateUserInfo", "UserInfoViewController"},
        {"rowEmail", "new@example.com", "casAuth/updateUserInfo", "UserInfoViewController"},
        {"rowPhone", "13900006666", "casAuth/ifAccountRegister", "VerifyCodeViewController"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.row);
        cloud().clearRequests();
        const QString path = QString::fromUtf8(row.path);
        // The held path stays unanswered, so the second Enter arrives while its request is still
        // outstanding.
        cloud().hold(path);
        click(findWidget<QPushButton>(profile, row.row));
        auto *input = qobject_cast<SingleInputViewController *>(topScreen());
        ASSERT_NE(input, nullptr);
        typeInto(input->inputField(), QString::fromUtf8(row.text));
        pressKey(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&path] { return cloud().requestsTo(path).size() == 1; }));
        // The OK button is disabled while the request runs.
        EXPECT_FALSE(input->btnOK()->isEnabled());
        pressKey(Qt::Key_Return);
        processPostedEvents();
        cloud().release(path);
        ASSERT_TRUE(waitUntil([this, &row] { return topScreen()->objectName() == row.after; }));
        processPostedEvents();
        EXPECT_EQ(cloud().requestsTo(path).size(), 1);
        // Back on the profile the stack is the main screen and the profile; with the verify screen
        // on top, the input and verify screens add two more, for 4.
        EXPECT_EQ(rootStack()->viewControllers().size(), row.after == std::string("UserInfoViewController") ? 2 : 4);
    }
    // The code screen asks for its code as it loads; the request reaches the service a moment later.
    EXPECT_TRUE(waitUntil([] { return cloud().requestsTo("casAuth/getVerifyCode").size() == 1; }));
}

TEST_F(UserInfo, SexChangesKeepTheChosenValue)
{
    // The demo phone account's sex is the male one.
    UserInfoViewController *profile = showProfile(demoMobile); // "男"
    QPushButton *male = findWidget<QPushButton>(profile, "btnMale");
    QPushButton *female = findWidget<QPushButton>(profile, "btnFemale");
    ASSERT_TRUE(male->isChecked());

    // The first sex change is refused, so the male button goes back to checked.
    cloud().forceRc("casAuth/updateUserInfo", 1015);
    click(female);
    EXPECT_EQ(takeAlert(), "用户不存在");
    EXPECT_TRUE(male->isChecked());
    EXPECT_FALSE(female->isChecked());

    click(female);
    ASSERT_TRUE(waitUntil([this] { return user->sex() == "女"; }));
    EXPECT_TRUE(female->isChecked());
    // A later edit sends the chosen sex, not the one of the login.
    click(findWidget<QPushButton>(profile, "rowNickName"));
    auto *input = qobject_cast<SingleInputViewController *>(topScreen());
    ASSERT_NE(input, nullptr);
    typeInto(input->inputField(), QStringLiteral("改名"));
    click(input->btnOK());
    // Three updates: the refused sex change, the accepted one and the nickname edit; the third
    // must carry the sex chosen in the second.
    ASSERT_TRUE(waitUntil([this] { return cloud().requestsTo("casAuth/updateUserInfo").size() == 3; }));
    EXPECT_EQ(cloud().requestsTo("casAuth/updateUserInfo").value(2).json().value("gender").toString(), "女");
    EXPECT_TRUE(waitUntil([profile] { return findWidget<QLabel>(profile, "lblNickName")->text() == "改名"; }));
    EXPECT_TRUE(female->isChecked());
}

TEST_F(UserInfo, PasswordChangeWaitsForTheAnswer)
{
    UserInfoViewController *profile = showProfile();
    click(findWidget<QPushButton>(profile, "rowPassword"));
    auto *change = qobject_cast<ModifyPasswordViewController *>(topScreen());
    ASSERT_NE(change, nullptr);
    const auto submit = [change](const QString &newPassword) {
        typeInto(findWidget<QLineEdit>(change, "txtOldPassword"), demoPassword);
        typeInto(findWidget<QLineEdit>(change, "txtNewPassword"), newPassword);
        typeInto(findWidget<QLineEdit>(change, "txtConfirmPassword"), newPassword);
        click(findWidget<QPushButton>(change, "btnOK"));
    };
    // The forced code refuses the password change; the screen keeps its overlay until the answer
    // comes.
    cloud().forceRc("casAuth/modifyPwd", 1008);
    submit(QStringLiteral("kettle2025"));
    EXPECT_TRUE(hasOverlay(change));
    EXPECT_EQ(topScreen(), change) << "the screen stays until the service answers";
    EXPECT_EQ(takeAlert(), "原密码错误");
    EXPECT_EQ(topScreen(), change);
    EXPECT_FALSE(hasOverlay(change));

    submit(QStringLiteral("kettle2025"));
    ASSERT_TRUE(waitUntil([this, profile] { return topScreen() == profile; }));
    // On success the profile is back on top, and the kept user holds the MD5 of the new password.
    EXPECT_EQ(user->password(), StringMabrel::md5(QStringLiteral("kettle2025")));
}

TEST_F(UserInfo, BindingAnswers)
{
    UserInfoViewController *profile = showProfile();
    struct Row
    {
        const char *button;
        const char *label;
        qint64 rc;
        const char *alert;
        const char *buttonText;
        const char *labelText;
    };
    // The first two rows are refused bindings, the third binds QQ and shows the platform nickname
    // in the label, and the fourth taps the bound QQ button again, which unbinds.
    const Row rows[] = {
        {"btnQQBind", "lblQQName", 1014, "绑定QQ失败", "立即绑定", "QQ"},
        {"btnWeiboBind", "lblWeiboName", 1014, "绑定微博失败:第三方账号已经被别的用户绑定，不能重复绑定", "立即绑定",
         "新浪微博"},
        {"btnQQBind", "lblQQName", 0, "", "取消绑定", "QQ(QQ昵称)"},
        // Bound: a tap unbinds.
        {"btnQQBind", "lblQQName", 0, "", "立即绑定", "QQ"},
    };
    int index = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.alert);
        // The fourth row, index 3, is the unbind; index++ also makes each scripted identity
        // differ, from "third-1" to "third-3".
        const bool unbinding = index++ == 3;
        if (!unbinding) {
            // Binding rows script the platform sign-in and the bind result code; the unbinding row
            // scripts neither.
            social.scriptSuccess({QStringLiteral("third-%1").arg(index), QStringLiteral("QQ昵称"), QString()});
            cloud().forceRc("casAuth/bind3rd", row.rc);
        }
        QPushButton *button = findWidget<QPushButton>(profile, row.button);
        click(button);
        if (*row.alert)
            EXPECT_EQ(takeAlert(), QString::fromUtf8(row.alert));
        else
            EXPECT_TRUE(waitUntil([button, &row] { return button->text() == QString::fromUtf8(row.buttonText); }));
        EXPECT_EQ(button->text(), QString::fromUtf8(row.buttonText));
        EXPECT_EQ(findWidget<QLabel>(profile, row.label)->text(), QString::fromUtf8(row.labelText));
    }
    // A cancelled platform sign-in leaves everything as it was.
    social.scriptCancel();
    // With the platform sign-in cancelled, no alert appears and the Weibo button keeps its unbound
    // text.
    click(findWidget<QPushButton>(profile, "btnWeiboBind"));
    processPostedEvents();
    EXPECT_EQ(UIAlertViewEx::visibleAlert(), nullptr);
    EXPECT_EQ(findWidget<QPushButton>(profile, "btnWeiboBind")->text(), "立即绑定");
}

TEST_F(UserInfo, APickedAvatarIsUploadedAndShownOnceTaken)
{
    UserInfoViewController *profile = showProfile();
    auto *figure = findWidget<FigureImageView>(profile, "figureImageView");
    const QImage before = figure->image();
    const QString file = figureFile();
    // The picker sheet is fetched lazily, since the profile creates it only when the avatar is
    // tapped.
    const auto sheet = [profile] { return profile->imagePickerSheet(); };

    cloud().forceRc("casAuth/updateFigure", 1006);
    // pickFigure picks the file through the profile's sheet; the forced code makes this first
    // upload fail.
    ASSERT_TRUE(pickFigure(profile, sheet, file));
    EXPECT_EQ(takeAlert(), "上传头像失败");
    // A refused upload leaves the shown image unchanged.
    EXPECT_EQ(figure->image(), before);

    ASSERT_TRUE(pickFigure(profile, sheet, file));
    // Two upload requests in all: the refused one and this one.
    ASSERT_TRUE(waitUntil([this] { return cloud().requestsTo("casAuth/updateFigure").size() == 2; }));
    ASSERT_TRUE(waitUntil([figure, &before] { return figure->image() != before; }));
    // The image shown after the upload is square, and the kept user now has a figure URL.
    EXPECT_EQ(figure->image().width(), figure->image().height());
    EXPECT_TRUE(user->figureUrl().has_value());
}

TEST_F(UserInfo, LogoutMakesTheLoginTheRoot)
{
    UserInfoViewController *profile = showProfile();
    click(findWidget<QPushButton>(profile, "btnLogout"));
    // Logging out makes a login the root and clears the current user.
    ASSERT_TRUE(waitUntil([this] { return rootScreenName() == "LoginViewController"; }));
    EXPECT_EQ(UserManager::defaultInstance().currentUser(), nullptr);
    // The new login comes with the signed-out account filled in.
    EXPECT_EQ(findWidget<QLineEdit>(topScreen(), "txtAccount")->text(), demoEmail);
}

} // namespace

// A new user registers with an e-mail address from the guide, meets the
// no-kettle screen, adds a demo kettle and boils it; then adds a friend's
// kettle by the share text pasted from a message, and switches between the
// two with the title's drop-down.
#include "Journey/JourneyTest.h"

#include "Service/Kettle.h"
#include "UI/Device/AddKettleViewController.h"
#include "UI/Device/ConfigExistKettleViewController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/SideMenuViewController.h"
#include "UI/Main/IdleStatusView.h"
#include "UI/Main/WorkStatusView.h"
#include "UI/Main/HasKettlesViewController.h"
#include "UI/Main/LeftSideViewController.h"
#include "UI/Main/NoKettlesViewController.h"
#include "devcloud/DevCloud.h"
#include "devcloud/DeviceEndpoints.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString demoKettleGuid = QStringLiteral("drev3433H201400000000");
// The other demo user's own kettle, which the new user is given a code of.
const QString friendsGuid = QStringLiteral("drev3433H200000000001");

using NewAccount = JourneyTest;

TEST_F(NewAccount, RegisterByEmailDemoKettleBoilThenAFriendsKettleByPastedShareText)
{
    passLaunchTime();
    ASSERT_TRUE(waitForScreen(QStringLiteral("GuideViewController")));
    click(shown<QPushButton>(QStringLiteral("btnRegister")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("RegisterViewController")));
    EXPECT_EQ(barTitle(), "注册");

    typeInto(shown<QLineEdit>(QStringLiteral("txtAccount")), QStringLiteral("new@example.com"));
    typeInto(shown<QLineEdit>(QStringLiteral("txtNickName")), QStringLiteral("小壶"));
    typeInto(shown<QLineEdit>(QStringLiteral("txtPassword")), QStringLiteral("123456"));
    typeInto(shown<QLineEdit>(QStringLiteral("txtConfirmPassword")), QStringLiteral("123456"));
    auto *registerButton = shown<QPushButton>(QStringLiteral("btnRegister"));
    ASSERT_NO_FATAL_FAILURE(scrollIntoView(registerButton));
    click(registerButton);

    // Signed in without a kettle: the no-kettle screen.
    ASSERT_TRUE(waitForScreen(QStringLiteral("MainViewController")));
    const auto registered = cloud().requestsTo(QStringLiteral("casAuth/register"));
    ASSERT_EQ(registered.size(), 1);
    EXPECT_EQ(registered.first().json().value("nickname").toString(), "小壶");
    EXPECT_TRUE(cloud().requestsTo(QStringLiteral("casAuth/getVerifyCode")).isEmpty()) << "an e-mail needs no code";
    MainViewController *main = mainScreen();
    EXPECT_EQ(barTitle(), "添加水壶");
    ASSERT_TRUE(waitUntil([&] { return main->noKettlesVC()->isVisible(); }));
    EXPECT_FALSE(main->hasKettlesVC()->isVisible());

    // A demo kettle: its add screen, then the home screen with it.
    click(addDemoKettleButton(main->noKettlesVC()));
    ASSERT_NO_FATAL_FAILURE(chooseInSheet(QStringLiteral("Tirro养生壶")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("AddKettleViewController")));
    EXPECT_EQ(barTitle(), "添加水壶");
    auto *add = qobject_cast<AddKettleViewController *>(screenOnTop());
    EXPECT_EQ(add->txtKettleName()->text(), "虚拟养生壶");
    click(add->btnAddKettle());
    ASSERT_TRUE(waitForScreen(QStringLiteral("MainViewController")));
    ASSERT_TRUE(waitUntil([&] { return main->kettle() && main->kettle()->guid() == demoKettleGuid; }));
    EXPECT_EQ(barTitle(), "虚拟养生壶");
    EXPECT_TRUE(cloud().requestsTo(QStringLiteral("api/device/add")).isEmpty()) << "a demo kettle stays in the app";

    // Boiled after the question: the demo kettle works.
    HasKettlesViewController *home = main->hasKettlesVC();
    ASSERT_TRUE(waitUntil([&] { return home->isVisible() && idlePanel(home)->isVisible(); }));
    click(idlePanel(home)->btnBoil());
    EXPECT_EQ(takeAlert(), "确定开始烧水?");
    EXPECT_TRUE(waitUntil([&] { return workPanel(home)->isVisible(); })) << "the working panel";

    // A friend's share text arrives in a message, the code on a line of its
    // own; the user copies the message as it is.
    const std::optional<QString> code = cloud().devices().shareAs(devcloud::DeviceEndpoints::otherDemoUser, friendsGuid);
    ASSERT_TRUE(code.has_value());
    const QString message = QStringLiteral("Tirro串码:\n%1").arg(*code);
    QApplication::clipboard()->setText(message);

    // The kettle list's add button: an existing kettle, the code pasted.
    ASSERT_NO_FATAL_FAILURE(openSideMenu());
    auto *side = qobject_cast<LeftSideViewController *>(delegate->rootMenu()->leftMenuViewController());
    clickRow(side->tableView(), 1);
    ASSERT_TRUE(waitForScreen(QStringLiteral("KettleListViewController")));
    click(screenOnTop()->navigationItem()->rightBarButtonItem());
    ASSERT_NO_FATAL_FAILURE(chooseInSheet(QStringLiteral("添加已有壶")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ConfigExistKettleViewController")));
    auto *config = qobject_cast<ConfigExistKettleViewController *>(screenOnTop());
    click(config->btnInputStr());
    click(config->txtSn());
    pressKey(Qt::Key_V, Qt::ControlModifier);
    click(shown<QPushButton>(QStringLiteral("btnLookUp")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("AddKettleViewController")));
    EXPECT_EQ(cloud().requestsTo(QStringLiteral("api/device/get-by-sn")).last().queryValue(QStringLiteral("sn")), *code);
    add = qobject_cast<AddKettleViewController *>(screenOnTop());
    EXPECT_EQ(add->kettle()->guid(), friendsGuid);
    EXPECT_EQ(add->txtKettleName()->text(), "妈妈的壶");
    click(add->btnAddKettle());
    ASSERT_TRUE(waitUntil([&] { return cloud().requestsTo(QStringLiteral("api/device/add")).size() == 1; }));
    EXPECT_EQ(cloud().requestsTo(QStringLiteral("api/device/add")).first().json().value("deviceGuid").toString(),
              friendsGuid);
    // Added: back to the main screen.
    ASSERT_TRUE(waitForScreen(QStringLiteral("MainViewController")));
    EXPECT_EQ(shownStack()->viewControllers().size(), 1);

    // The friend's kettle is on the broker: the title's drop-down switches
    // between the two, and the home screen follows.
    ASSERT_TRUE(waitUntil([&] { return main->kettle() && main->kettle()->guid() == friendsGuid; }))
        << "the added kettle is the current one";
    ASSERT_NO_FATAL_FAILURE(switchKettle(demoKettleGuid));
    ASSERT_NO_FATAL_FAILURE(switchKettle(friendsGuid));
    EXPECT_TRUE(waitUntil([&] { return main->kettle()->isConnected(); })) << "the friend's kettle is live";
    EXPECT_TRUE(idlePanel(home)->isVisible());
}

} // namespace

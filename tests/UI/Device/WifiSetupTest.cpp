// Putting a new kettle on the home Wi-Fi: the EasyLink screen (datagrams to
// recording sockets, the announcement of a simulated kettle through the
// broker) and the access-point screen (the frame to a loopback server, the
// owner list of the REST stand-in), on virtual time.
#include "Communication/ChannelManager.h"
#include "Communication/TransPort/Mqtt/MosquittoLoader.h"
#include "Platform/KeyValueCache.h"
#include "Platform/ManualScheduler.h"
#include "Platform/SecretStore.h"
#include "Service/CacheManager.h"
#include "Service/KettleManager.h"
#include "Service/KettleType.h"
#include "Service/RememberedNetwork.h"
#include "Service/User.h"
#include "Service/UserManager.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Device/AddKettleViewController.h"
#include "UI/Device/ApConfigViewController.h"
#include "UI/Device/WifiConfigViewController.h"
#include "UI/Device/WifiSettingsTable.h"
#include "UI/Foundation/NavigationBar.h"
#include "devcloud/CloudReply.h"
#include "devcloud/DeviceEndpoints.h"
#include "devcloud/SimulatedKettle.h"
#include "support/EventLoop.h"
#include "support/FakeDeviceFacts.h"
#include "support/KettleScreenTest.h"
#include "support/RecordingUdpSocket.h"
#include "support/ScriptedReachability.h"
#include "support/SignalRecorder.h"
#include "support/WidgetHelpers.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The owner list endpoint. ownerReads counts the requests made to it.
const QString ownerListPath = QStringLiteral("api/device/owner/get");
const QString newGuid = QStringLiteral("drev3448H201400000077");

// The fixture routes kettle discovery through test doubles: fake device facts, a manual scheduler,
// recording UDP sockets and a loopback TCP server standing as the kettle's access point.
class WifiSetup : public KettleScreenTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(KettleScreenTest::SetUp());
        // The phone starts on "home". Tests change facts.wifi->ssid to make the phone join other
        // networks.
        facts.wifi->ssid = QStringLiteral("home");
        DiscoverDeviceService::Environment environment;
        // Every UDP socket that discovery makes comes from the recording factory, so the tests can
        // count its datagrams, opens and closes.
        environment.udpSockets = sockets.factory();
        // The lambda reads gateway each time it is called, so it returns the member's current
        // value.
        environment.gatewayAddress = [this] { return std::optional<QString>(gateway); };
        // Discovery's timers run on the manual scheduler and fire only when a test calls
        // advanceBy.
        environment.scheduler = manual.scheduler();
        // The server listens on loopback on a port the system picks. That port becomes
        // accessPointPort, so the access-point frame reaches this server.
        ASSERT_TRUE(accessPoint.listen(QHostAddress::LocalHost));
        environment.accessPointPort = accessPoint.serverPort();
        services().kettles().setDiscoverEnvironment(environment);
    }

    void TearDown() override
    {
        // The base teardown runs first, so any screens have been torn down before the sockets are
        // checked.
        KettleScreenTest::TearDown();
        // Runs that outlived their screens must have ended.
        for (const auto &socket : sockets.made)
            EXPECT_EQ(socket->opens, socket->closes);
    }

    void signInWithChannel()
    {
        ASSERT_NO_FATAL_FAILURE(signIn());
        // Announcements are heard through the registry's channel, which openRegistry opens after
        // the user is signed in.
        ASSERT_NO_FATAL_FAILURE(openRegistry());
    }

    WifiConfigViewController *showWifi()
    {
        // The screen and its stack are kept in the fixture. A second call replaces both with a new
        // screen.
        wifi = scene<WifiConfigViewController>("WifiConfigViewController");
        stack = showInStack(wifi);
        return wifi;
    }

    RememberedNetwork remembered()
    {
        // Built fresh on each call from the data cache and the default secret store. It reads and
        // writes what the screens do.
        return RememberedNetwork(*services().cache().dataCache(), SecretStore::defaultStore());
    }

    // Announces the kettle until the registry's channel has passed it on.
    void announceUntilHeard(devcloud::SimulatedKettle &kettle)
    {
        // The app id picks the topic the notify is recorded on.
        const QString appId = services().kettles().appId().value_or(QString());
        // The recorder is set up before the first announcement, so a notify passed on at once is
        // still caught.
        SignalRecorder<QString> heard(DiscoverDeviceService::deviceConfigNotifies(
            QStringLiteral("DeviceChannel"), QStringLiteral("/n/A1/") + appId));
        ASSERT_TRUE(waitUntil([&] {
            // The kettle announces again on every poll until one notify has been recorded.
            kettle.announce(appId);
            return !heard.values().isEmpty();
        }));
    }

    int datagramsSent() const
    {
        int sent = 0;
        // Closed sockets are summed too, so the count never goes down.
        for (const auto &socket : sockets.made)
            sent += int(socket->sent.size());
        return sent;
    }

    FakeDeviceFacts facts;
    ManualScheduler manual;
    RecordingUdpSockets sockets;
    QString gateway = QStringLiteral("127.0.0.1");
    QTcpServer accessPoint;
    WifiConfigViewController *wifi = nullptr;
    NavigationController *stack = nullptr;
};

TEST_F(WifiSetup, AnEmptyNetworkNameSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(signInWithChannel());
    // A wired network: the network name has to be typed by hand.
    facts.wifi->ssid.clear(); // a wired network: the name is typed
    showWifi();
    EXPECT_TRUE(wifi->settings()->ssidField()->text().isEmpty());
    click(wifi->btnOK());
    EXPECT_EQ(takeAlert(), "请输入水壶需要连接的WiFi路由器");
    EXPECT_FALSE(wifi->isDiscovering());
    // No socket was made, so the empty name is refused before any sending starts.
    EXPECT_TRUE(sockets.made.empty());
}

// An installation whose broker client is missing can never hear a kettle:
// the registry's opening ends, and the setup says so at once instead of
// asking the user to try again later.
TEST_F(WifiSetup, WhereKettlesCannotBeReachedTheSetupSaysSo)
{
    // Pointed at a path that does not exist, so loading the broker client fails. Being static, the
    // loader lives past the test body.
    static MosquittoLoader missing(QStringLiteral("/nonexistent/libmosquittoplugin.so"));
    KettleManager &registry = services().kettles();
    registry.setMosquittoLoader(missing);
    ASSERT_NO_FATAL_FAILURE(signIn());
    registry.start();
    // Waiting for the channel to be marked unavailable makes the failed opening finish before the
    // screen checks it.
    ASSERT_TRUE(waitUntil([&] { return registry.isChannelUnavailable(); }));
    EXPECT_FALSE(registry.isChannelOpen());
    showWifi();
    typeOver(wifi->settings()->passwordField(), QStringLiteral("secret-1"));
    click(wifi->btnOK());
    EXPECT_EQ(takeAlert(), "本机无法连接水壶服务,请检查安装");
    EXPECT_FALSE(wifi->isDiscovering());
    EXPECT_TRUE(sockets.made.empty());
}

TEST_F(WifiSetup, ThePasswordIsOfferedOnlyOnTheRememberedNetworkAndTheSwitchKeepsTheEdit)
{
    // A password is stored for "home" only.
    remembered().rememberSsidPassword(QStringLiteral("home"), QStringLiteral("secret-1"));
    showWifi();
    EXPECT_EQ(wifi->settings()->ssidField()->text(), "home");
    // The password is filled in later, not at once, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return wifi->settings()->passwordField()->text() == "secret-1"; }));
    QLineEdit *password = wifi->settings()->passwordField();
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    typeOver(password, QStringLiteral("typed"));
    // The switch changes only the echo mode. The typed text survives two toggles.
    click(wifi->settings()->passwordSwitch());
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    click(wifi->settings()->passwordSwitch());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->text(), "typed");

    // A new screen is opened on a network with no stored password. Posted events are processed so
    // any late fill would have happened before the field is checked.
    facts.wifi->ssid = QStringLiteral("cafe");
    showWifi();
    EXPECT_EQ(wifi->settings()->ssidField()->text(), "cafe");
    processPostedEvents();
    EXPECT_TRUE(wifi->settings()->passwordField()->text().isEmpty());
}

TEST_F(WifiSetup, NoAnswerWithinTheTimeLimitOffersTheAccessPoint)
{
    ASSERT_NO_FATAL_FAILURE(signInWithChannel());
    showWifi();
    typeOver(wifi->settings()->passwordField(), QStringLiteral("pass-1234"));
    // The access-point button is hidden until a run has timed out.
    EXPECT_FALSE(wifi->btnAP()->isVisibleTo(wifi));
    click(wifi->btnOK());
    ASSERT_TRUE(wifi->isDiscovering());
    EXPECT_NE(ProgressHUD::of(wifi), nullptr);
    // One virtual second is enough for sending to have begun.
    manual.advanceBy(1s);
    EXPECT_GT(datagramsSent(), 0);
    // The network is remembered although nothing answers.
    const auto password = run(remembered().rac_passwordForSsid(QStringLiteral("home")));
    EXPECT_EQ(password.values().value(0), QStringLiteral("pass-1234"));

    // 31 virtual seconds in all passes the time limit. The alert appears, the overlay goes and the
    // access point is offered.
    manual.advanceBy(30s);
    EXPECT_EQ(takeAlert(), "搜索超时，未发现新水壶");
    EXPECT_EQ(ProgressHUD::of(wifi), nullptr);
    EXPECT_TRUE(wifi->btnAP()->isVisibleTo(wifi));
    const int sent = datagramsSent();
    // Another second with no new datagrams shows that sending stopped with the timeout.
    manual.advanceBy(1s);
    EXPECT_EQ(datagramsSent(), sent) << "sending stopped";

    click(wifi->btnAP());
    // The access-point screen receives the network name and password the run used.
    auto *ap = waitForTopScreen<ApConfigViewController>(stack);
    ASSERT_NE(ap, nullptr);
    EXPECT_EQ(ap->wifiSsid(), "home");
    EXPECT_EQ(ap->wifiPassword(), "pass-1234");
}

// While a run goes on, the keyboard cannot open the access-point screen over
// it (Tab from the main button to the access-point button and Space): the
// run ends on the screen that started it.
TEST_F(WifiSetup, TheKeyboardCannotOpenTheAccessPointDuringARun)
{
    ASSERT_NO_FATAL_FAILURE(signInWithChannel());
    showWifi();
    click(wifi->btnOK());
    // This first run times out only so that the access-point button becomes visible.
    manual.advanceBy(31s);
    EXPECT_EQ(takeAlert(), "搜索超时，未发现新水壶");
    ASSERT_TRUE(wifi->btnAP()->isVisibleTo(wifi));

    click(wifi->btnOK());
    ASSERT_TRUE(wifi->isDiscovering());
    // Tab moves focus from the main button to the access-point button, and Space would press it.
    // During the run the press must not open the screen.
    pressKey(Qt::Key_Tab);
    pressKey(Qt::Key_Space);
    processPostedEvents();
    EXPECT_EQ(topScreen<ApConfigViewController>(stack), nullptr);
    EXPECT_EQ(stack->topViewController(), wifi);

    // The second run also ends by timing out on the screen that started it.
    manual.advanceBy(31s);
    EXPECT_EQ(takeAlert(), "搜索超时，未发现新水壶");
    EXPECT_EQ(stack->topViewController(), wifi);
    // Once the run has ended, the access point is offered again.
    click(wifi->btnAP());
    EXPECT_NE(waitForTopScreen<ApConfigViewController>(stack), nullptr);
}

// Adds a simulated kettle with guid newGuid and type 3448H, connected to the broker, with 1000
// passed as its last argument.
class WifiSetupWithKettle : public WifiSetup
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WifiSetup::SetUp());
        // The kettle is started and ready before the user signs in, so it can announce as soon as
        // the channel is open.
        ASSERT_TRUE(kettle.start({broker().host(), broker().port(), broker().userName(), broker().password()}));
        ASSERT_TRUE(waitUntil([this] { return kettle.isReady(); }));
        ASSERT_NO_FATAL_FAILURE(signInWithChannel());
    }

    void announce() { announceUntilHeard(kettle); }

    // The initializer dereferences the type lookup at once, so the "3448H" type must exist.
    devcloud::SimulatedKettle kettle{newGuid, KettleType::kettleTypeByName(QStringLiteral("3448H"))->abbrName(), 1000};
};

TEST_F(WifiSetupWithKettle, TheAnnouncedKettleOpensTheAddScreenWithItsOwner)
{
    showWifi();
    click(wifi->btnOK());
    // The kettle announces once discovery has started. The next virtual second lets the scheduled
    // handling run.
    announce();
    manual.advanceBy(1s);
    auto *add = waitForTopScreen<AddKettleViewController>(stack);
    ASSERT_NE(add, nullptr);
    const KettlePtr found = add->kettle();
    EXPECT_EQ(found->guid(), newGuid);
    const std::shared_ptr<User> user = UserManager::defaultInstance().currentUser();
    // The found kettle's owner id and name come from the current user.
    EXPECT_EQ(found->ownerId(), user->userId());
    EXPECT_EQ(found->ownerName(), user->detailName());
    // The name field is prefilled with the type's default kettle name.
    EXPECT_EQ(add->txtKettleName()->text(), found->type()->defaultKettleName().value_or(QString()));
    EXPECT_FALSE(wifi->isDiscovering());
    EXPECT_EQ(ProgressHUD::of(wifi), nullptr);
}

TEST_F(WifiSetupWithKettle, LeavingDuringTheSetupEndsItWithoutAPush)
{
    // Opened from another screen, left with the bar's back button (the
    // overlay covers only the screen).
    auto *root = new ViewController;
    stack = showInStack(root);
    wifi = scene<WifiConfigViewController>("WifiConfigViewController");
    stack->pushViewController(wifi, false);
    processPostedEvents();
    click(wifi->btnOK());
    manual.advanceBy(1s);
    // Discovery has started and made at least one socket.
    ASSERT_FALSE(sockets.made.empty());
    // The QPointer becomes null once the screen is deleted.
    QPointer<WifiConfigViewController> gone(wifi);
    click(backButton(stack));
    // The pop transition is finished and the deferred deletes are processed, so the screen is
    // really destroyed before the checks.
    stack->finishTransition();
    processPostedEvents();
    processDeferredDeletes();
    ASSERT_TRUE(gone.isNull());
    // The last socket was closed as many times as it was opened.
    EXPECT_EQ(sockets.made.back()->closes, sockets.made.back()->opens) << "sending stopped";
    // An announcement and a full time limit after leaving must push no screen and raise no alert.
    announce();
    manual.advanceBy(31s);
    processPostedEvents();
    EXPECT_TRUE(noAlert());
}

// The access-point screen.
class AccessPointSetup : public WifiSetup
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WifiSetup::SetUp());
        ASSERT_NO_FATAL_FAILURE(signInWithChannel());
        // The user's kettles are loaded so the screen has known guids to weigh the owner list
        // against.
        loadKettles();
    }

    ApConfigViewController *showAp()
    {
        ap = scene<ApConfigViewController>("ApConfigViewController");
        ap->setWifiSsid(QStringLiteral("home"));
        ap->setWifiPassword(QStringLiteral("pass-1234"));
        // Each reachability watch the screen makes is recorded in watch, so join can drive it. The
        // QPointer turns null if the watch is destroyed.
        ap->setEnvironment({manual.scheduler(), [this] {
                                auto made = std::make_unique<ScriptedReachability>();
                                watch = made.get();
                                return made;
                            }});
        stack = showInStack(ap);
        // The kettles the user owns before the attempt are asked for once.
        EXPECT_TRUE(waitUntil([this] { return ownerReads() == 1; }));
        return ap;
    }

    // Starts on the kettle's network; answers what reached the access point.
    QByteArray startOnTheKettlesNetwork()
    {
        // The phone is put on the kettle's network before the click, so the screen sees it there.
        facts.wifi->ssid = ApConfigViewController::kKettleNetworkName;
        click(ap->btnOK());
        EXPECT_TRUE(waitUntil([&] { return accessPoint.hasPendingConnections(); }));
        kettleSide = accessPoint.nextPendingConnection();
        QByteArray frame;
        EXPECT_TRUE(waitUntil([&] {
            // The frame may arrive in pieces, so reads accumulate until it ends with a closing
            // brace.
            frame += kettleSide ? kettleSide->readAll() : QByteArray();
            return frame.endsWith('}');
        }));
        return frame;
    }

    // The phone joins a network; the watch tells the screen.
    void join(const QString &ssid)
    {
        facts.wifi->ssid = ssid;
        // Without a watch only the network name changes, and nothing tells the screen.
        if (watch)
            watch->change(Reachability::ReachableViaWiFi);
        processPostedEvents();
    }

    qsizetype ownerReads() const { return cloud().requestsTo(ownerListPath).size(); }

    ApConfigViewController *ap = nullptr;
    QPointer<ScriptedReachability> watch;
    QTcpSocket *kettleSide = nullptr;
};

TEST_F(AccessPointSetup, NotOnTheKettlesNetworkNothingIsSent)
{
    showAp();
    EXPECT_EQ(ap->settings()->ssidField()->text(), "home");
    EXPECT_EQ(ap->settings()->passwordField()->text(), "pass-1234");
    click(ap->btnOK());
    // Off the kettle's network the screen only alerts. No watch, no timer and no connection to the
    // access point follow.
    EXPECT_EQ(takeAlert(), "请先将wifi网络切换至vizov_idoviv");
    EXPECT_FALSE(ap->isWatchingNetwork());
    EXPECT_FALSE(ap->isCheckingTimeout());
    processPostedEvents();
    EXPECT_FALSE(accessPoint.hasPendingConnections());

    // The name is cleared and the phone is put on the kettle's network. The empty name then gets
    // its own alert, and still nothing is sent.
    typeOver(ap->settings()->ssidField(), QString());
    facts.wifi->ssid = ApConfigViewController::kKettleNetworkName;
    click(ap->btnOK());
    EXPECT_EQ(takeAlert(), "请输入水壶需要连接的WiFi路由器");
    EXPECT_FALSE(accessPoint.hasPendingConnections());
}

TEST_F(AccessPointSetup, TheFrameCarriesTheHomeNetworkAndTheInstallationToTheGateway)
{
    showAp();
    // The switch shows the password as typed, never the given one again.
    typeOver(ap->settings()->passwordField(), QStringLiteral("edited-9"));
    click(ap->settings()->passwordSwitch());
    EXPECT_EQ(ap->settings()->passwordField()->text(), "edited-9");
    const QByteArray frame = startOnTheKettlesNetwork();
    const QString appId = services().kettles().appId().value_or(QString());
    // The frame carries the typed network name and the edited password, not the one set on the
    // screen, together with the registry's app id.
    EXPECT_EQ(frame, QStringLiteral("{CMD:Q306,WS:home,WP:edited-9,AT:A1,AID:%1,UID:1000}").arg(appId).toUtf8());
    // After sending, the screen watches the network and runs its time limit under an overlay.
    EXPECT_TRUE(ap->isWatchingNetwork());
    EXPECT_TRUE(ap->isCheckingTimeout());
    EXPECT_NE(ProgressHUD::of(ap), nullptr);
}

TEST_F(AccessPointSetup, TheTimeLimitEndsEverythingAndALaterNetworkChangePollsNothing)
{
    showAp();
    startOnTheKettlesNetwork();
    const qsizetype reads = ownerReads();
    // 51 virtual seconds pass the access-point time limit. The button then offers another try.
    manual.advanceBy(51s);
    EXPECT_EQ(takeAlert(), "此次搜索未发现壶");
    EXPECT_EQ(ap->btnOK()->text(), "再试一次");
    EXPECT_EQ(ProgressHUD::of(ap), nullptr);
    EXPECT_FALSE(ap->isWatchingNetwork());
    EXPECT_FALSE(ap->isCheckingTimeout());
    // The run let go of the access point's connection.
    ASSERT_TRUE(waitUntil([&] { return kettleSide->state() == QAbstractSocket::UnconnectedState || kettleSide->atEnd(); }));

    // Joining home after the timeout must start no owner-list polling, even after ten more
    // seconds.
    join(QStringLiteral("home"));
    manual.advanceBy(10s);
    processPostedEvents();
    EXPECT_FALSE(ap->isReadingKettles());
    EXPECT_EQ(ownerReads(), reads);

    // Trying again is a fresh attempt. While it runs the overlay covers the
    // button: a click there starts no second one.
    startOnTheKettlesNetwork();
    EXPECT_TRUE(ap->isCheckingTimeout());
    facts.wifi->ssid = ApConfigViewController::kKettleNetworkName;
    EXPECT_NE(ProgressHUD::of(ap), nullptr);
    // The current watch is noted. A second attempt would replace it with a new one.
    const ScriptedReachability *watching = watch;
    clickWhereUnreachable(ap->btnOK());
    processPostedEvents();
    EXPECT_EQ(watch, watching) << "a second attempt started";
    EXPECT_TRUE(ap->isWatchingNetwork());
    EXPECT_TRUE(ap->isCheckingTimeout());
}

TEST_F(AccessPointSetup, OnlyAKettleNotKnownBeforeIsTaken)
{
    showAp();
    startOnTheKettlesNetwork();
    // Still on the kettle's network: nothing happens.
    join(ApConfigViewController::kKettleNetworkName);
    EXPECT_TRUE(ap->isWatchingNetwork());
    EXPECT_FALSE(ap->isReadingKettles());

    // Joining the home network ends the watch and starts reading the owner list.
    join(QStringLiteral("home"));
    EXPECT_FALSE(ap->isWatchingNetwork());
    ASSERT_TRUE(ap->isReadingKettles());

    // The user's own kettles, all known, and entries that are no guid: no push.
    const qsizetype reads = ownerReads();
    // On virtual time the owner list is asked for at two-second steps.
    manual.advanceBy(2s);
    ASSERT_TRUE(ap->isAskingForKettles());
    // No second request while one is under way.
    manual.advanceBy(2s);
    // When the pending request ends, only one more read has been made.
    ASSERT_TRUE(waitUntil([&] { return !ap->isAskingForKettles(); }));
    EXPECT_EQ(ownerReads(), reads + 1);
    // The scripted reply lists a string that is not a guid, a number, and a guid the user already
    // owns. None of them may push the add screen.
    cloud().replyWith(ownerListPath, devcloud::CloudReply::json(
                                         {{QStringLiteral("rc"), 0},
                                          {QStringLiteral("devices"), QJsonArray{QStringLiteral("drev+/#"), 42,
                                                                                 QStringLiteral("drev3461H100000000001")}}}));
    manual.advanceBy(2s);
    ASSERT_TRUE(waitUntil([&] { return !ap->isAskingForKettles(); }));
    EXPECT_EQ(ownerReads(), reads + 2);
    EXPECT_EQ(topScreen<ApConfigViewController>(stack), ap);

    // The new kettle registered itself with the service.
    cloud().devices().addDevice({newGuid, QStringLiteral("3448H"), QString(), 1000});
    manual.advanceBy(2s);
    // The new guid pushes the add screen, and the time limit and overlay end with it.
    ASSERT_TRUE(waitUntil([&] { return topScreen<AddKettleViewController>(stack) != nullptr; }));
    EXPECT_EQ(topScreen<AddKettleViewController>(stack)->kettle()->guid(), newGuid);
    EXPECT_EQ(topScreen<AddKettleViewController>(stack)->kettle()->ownerId(), 1000);
    EXPECT_FALSE(ap->isReadingKettles());
    EXPECT_FALSE(ap->isCheckingTimeout());
    EXPECT_EQ(ProgressHUD::of(ap), nullptr);
}

// The kettle's own announcement to this installation is taken even for a
// kettle the user has already (re-connected to a new router): only the
// owner list's guids are weighed against the known ones.
TEST_F(AccessPointSetup, TheAnnouncementOfAKettleTheUserHasAlreadyIsTaken)
{
    // The simulated kettle takes the guid and type of a kettle the user already has.
    const QList<KettlePtr> owned = services().kettles().getAllKettles();
    ASSERT_FALSE(owned.isEmpty());
    const KettlePtr known = owned.first();
    devcloud::SimulatedKettle kettle{known->guid(), known->type()->abbrName(), 1000};
    ASSERT_TRUE(kettle.start({broker().host(), broker().port(), broker().userName(), broker().password()}));
    ASSERT_TRUE(waitUntil([&] { return kettle.isReady(); }));
    showAp();
    startOnTheKettlesNetwork();
    // The announcement for the owned guid still pushes the add screen.
    announceUntilHeard(kettle);
    manual.advanceBy(1s);
    auto *add = waitForTopScreen<AddKettleViewController>(stack);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->kettle()->guid(), known->guid());
    EXPECT_FALSE(ap->isCheckingTimeout());
    EXPECT_EQ(ProgressHUD::of(ap), nullptr);
}

TEST_F(AccessPointSetup, AnotherNetworkStopsTheAttempt)
{
    showAp();
    startOnTheKettlesNetwork();
    join(QStringLiteral("cafe"));
    // On another network the alert names the home network, and watching, the time limit and
    // reading all stop.
    EXPECT_EQ(takeAlert(), "请将网络切换回home");
    EXPECT_FALSE(ap->isWatchingNetwork());
    EXPECT_FALSE(ap->isCheckingTimeout());
    EXPECT_FALSE(ap->isReadingKettles());
}

TEST_F(AccessPointSetup, LeavingStopsEveryTimerAndClosesTheAccessPointChannel)
{
    showAp();
    startOnTheKettlesNetwork();
    join(QStringLiteral("home"));
    ASSERT_TRUE(ap->isReadingKettles());
    QPointer<ApConfigViewController> gone(ap);
    // Replacing the root screen destroys the access-point screen once deferred deletes are
    // processed.
    window->setRootViewController(new ViewController);
    processPostedEvents();
    processDeferredDeletes();
    ASSERT_TRUE(gone.isNull());
    const qsizetype reads = ownerReads();
    // Sixty virtual seconds cover the time limit and many polls. No reads and no alert mean every
    // timer stopped.
    manual.advanceBy(60s);
    processPostedEvents();
    EXPECT_EQ(ownerReads(), reads);
    // The access-point channel is no longer connected.
    EXPECT_FALSE(services().channels().channelIsConnected(QStringLiteral("AP")));
    ASSERT_TRUE(waitUntil([&] { return kettleSide->state() == QAbstractSocket::UnconnectedState || kettleSide->atEnd(); }));
    EXPECT_TRUE(noAlert());
}

} // namespace

// Start-up against the REST stand-in and a broker: which screen follows the
// launch screen, what the first-launch test stores, the sharing
// registrations, the push token's text form, the root switch, and what a
// minimised window lets go of.
#include "AppDelegate.h"

#include "Platform/KeyValueCache.h"
#include "Platform/ManualScheduler.h"
#include "Platform/SecretStore.h"
#include "Platform/SessionBusIdleTimer.h"
#include "Service/AppServices.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/SideMenuViewController.h"
#include "UI/Foundation/ImageView.h"
#include "support/BrokerCloudTest.h"
#include "support/EventLoop.h"
#include "support/FakeSocialClient.h"
#include "support/LogCapture.h"
#include "support/ScreenSaverStandIn.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// This account signs in before start-up, so that start-up finds a remembered credential.
// RootChoice checks that this password text never appears in the request start-up sends.
const QString demoMobile = QStringLiteral("13800138000");
const QString demoPassword = QStringLiteral("kettle2024");

// The first real screen of what the window shows.
QString firstScreen(const AppWindow *window)
{
    // No window gives an empty name, as does a navigation stack with no screens, because value(0)
    // then yields null.
    ViewController *root = window ? window->rootViewController() : nullptr;
    // The main shell: the side menu's content.
    if (auto *menu = qobject_cast<SideMenuViewController *>(root))
        root = menu->contentViewController();
    if (auto *navigation = qobject_cast<NavigationController *>(root))
        root = navigation->viewControllers().value(0);
    return root ? root->objectName() : QString();
}

// StartUp runs start-up against the cloud fixture with a manual clock, so the launch screen's
// delay passes only when the test advances the clock.
class StartUp : public BrokerCloudTest
{
protected:
    // The settings directory is static, so it lives for the whole process. QSettings writes made
    // by these tests, such as the push token, land there and not in the user's settings.
    static void SetUpTestSuite()
    {
        static QTemporaryDir settings;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        ASSERT_NO_FATAL_FAILURE(BrokerCloudTest::SetUpTestSuite());
    }

    // The remembered password and the push token are removed, so every test starts with nobody
    // signed in and no token stored.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BrokerCloudTest::SetUp());
        // Nothing remembered from an earlier test of this process.
        [[maybe_unused]] const auto removed =
            run(SecretStore::defaultStore().rac_remove(QStringLiteral("LoginPassword")));
        QSettings().remove(QStringLiteral("token"));
    }

    // The delegate is ended before the base fixture tears down the services that it was launched
    // with.
    void TearDown() override
    {
        quit();
        BrokerCloudTest::TearDown();
    }

    KeyValueCache &dataCache() { return *services().cache().dataCache(); }

public:
    // Start-up ends as the application's does.
    void quit()
    {
        // Posted events are processed after the reset, so work posted by the delegate's
        // destruction runs while the test still owns the services.
        delegate.reset();
        processPostedEvents();
    }

protected:

    // This version has been launched before: no guide.
    void launchedBefore()
    {
        // Both keys are needed: the first-launch test shows that a missing, false or other-version
        // entry still counts as a first launch.
        dataCache().setObjectForKey(QCoreApplication::applicationVersion(), QStringLiteral("AppVersion"));
        dataCache().setObjectForKey(true, QStringLiteral("EverLaunch"));
    }

    // Without a screen saver unless one is given: the desktop running the
    // tests keeps its own.
    void launch(std::unique_ptr<IdleTimer> idleTimer = std::make_unique<SessionBusIdleTimer>(QStringLiteral("no bus")))
    {
        // The delegate takes the manual clock's scheduler, so kLaunchDelay is measured on that
        // clock, and the idle timer by default points at a bus name that does not exist.
        delegate = std::make_unique<AppDelegate>(clock.scheduler(), std::move(idleTimer));
        delegate->applicationDidFinishLaunchingWithServices(services().services());
    }

    // The launch screen's time runs out.
    void passLaunchTime()
    {
        // Stopping 1 ms short and asserting that the launch screen is still shown proves the
        // switch waits the full kLaunchDelay. The last millisecond then lets it happen.
        clock.advanceBy(AppDelegate::kLaunchDelay - 1ms);
        processPostedEvents();
        ASSERT_EQ(firstScreen(delegate->window()), "LaunchViewController");
        clock.advanceBy(1ms);
    }

    FakeSocialClient social;
    ManualScheduler clock;
    std::unique_ptr<AppDelegate> delegate;
};

enum class Remembered { Nobody, OwnAccount, QQ, SinaWeibo };

struct RootCase
{
    const char *name;
    bool firstLaunch;
    Remembered remembered;
    // Scripts the stand-in before start-up signs in again.
    std::function<void(devcloud::DevCloud &)> script;
    const char *expectedScreen;
};

// The user signs in through UserManager beforehand, as an earlier run of the application would
// have done. Social accounts use type 1 for QQ and 2 otherwise, and the account name
// "openid-<type>" is checked again in RootChoice.
void signInBeforehand(TestServices &services, Remembered remembered)
{
    UserManager &users = services.users();
    std::optional<Error> error;
    if (remembered == Remembered::OwnAccount) {
        SignalRecorder<std::shared_ptr<User>> login(users.rac_loginWithAccountPassword(demoMobile, demoPassword));
        ASSERT_TRUE(login.waitForEnd());
        error = login.error();
    } else if (remembered != Remembered::Nobody) {
        const int type = remembered == Remembered::QQ ? 1 : 2;
        SignalRecorder<std::shared_ptr<User>> login(users.rac_loginByThirdTypeAccountNickNameFigureUrl(
            type, QStringLiteral("openid-%1").arg(type), QStringLiteral("小壶"), std::nullopt));
        ASSERT_TRUE(login.waitForEnd());
        error = login.error();
    }
    ASSERT_FALSE(error.has_value());
}

void noScript(devcloud::DevCloud &) {}

// The guide wins on a first launch even when a user is remembered. A refused or failed sign-in, or
// a refused or failed kettle list, sends start-up to the login screen.
const RootCase rootCases[] = {
    {"FirstLaunchShowsTheGuideEvenForARememberedUser", true, Remembered::OwnAccount, noScript, "GuideViewController"},
    {"NobodyRememberedShowsLogin", false, Remembered::Nobody, noScript, "LoginViewController"},
    {"RememberedOwnAccountShowsMain", false, Remembered::OwnAccount, noScript, "MainViewController"},
    {"RememberedQQUserShowsMain", false, Remembered::QQ, noScript, "MainViewController"},
    {"RememberedWeiboUserShowsMain", false, Remembered::SinaWeibo, noScript, "MainViewController"},
    {"RefusedLoginShowsLogin", false, Remembered::OwnAccount,
     [](devcloud::DevCloud &cloud) { cloud.forceRc("casAuth/loginFromApp", 1); }, "LoginViewController"},
    {"FailedLoginShowsLogin", false, Remembered::OwnAccount,
     [](devcloud::DevCloud &cloud) { cloud.replyWith("casAuth/loginFromApp", {500, "text/plain", "", {}}); },
     "LoginViewController"},
    {"RefusedSocialLoginShowsLogin", false, Remembered::QQ,
     [](devcloud::DevCloud &cloud) { cloud.forceRc("casAuth/loginFrom3rd", 1); }, "LoginViewController"},
    {"FailedKettleListShowsLogin", false, Remembered::OwnAccount,
     [](devcloud::DevCloud &cloud) { cloud.replyWith("api/device/get", {500, "text/plain", "", {}}); },
     "LoginViewController"},
    {"RefusedKettleListShowsLogin", false, Remembered::OwnAccount,
     [](devcloud::DevCloud &cloud) { cloud.forceRc("api/device/get", 1); }, "LoginViewController"},
};

// Each row tears the fixture down and sets it up again, so every row gets fresh services, a fresh
// cache and a fresh delegate.
TEST_F(StartUp, RootChoice)
{
    for (const RootCase &row : rootCases) {
        SCOPED_TRACE(row.name);
        // Each row on services of its own, as if the application started afresh.
        TearDown();
        SetUp();
        signInBeforehand(services(), row.remembered);
        if (!row.firstLaunch)
            launchedBefore();
        // The requests from signing in beforehand are cleared, so the counts below see only what
        // start-up sent.
        cloud().clearRequests();
        // The script runs after signing in beforehand. A forced refusal of the login endpoint
        // therefore hits only start-up's own sign-in and not the one that stored the credential.
        row.script(cloud());

        launch();
        EXPECT_EQ(firstScreen(delegate->window()), "LaunchViewController");
        passLaunchTime();
        EXPECT_TRUE(waitUntil([&] { return firstScreen(delegate->window()) == row.expectedScreen; }))
            << "shown: " << firstScreen(delegate->window()).toStdString();

        const auto ownLogins = cloud().requestsTo("casAuth/loginFromApp");
        const auto socialLogins = cloud().requestsTo("casAuth/loginFrom3rd");
        // A first launch or a user nobody remembers must send no sign-in request at all.
        if (row.firstLaunch || row.remembered == Remembered::Nobody) {
            EXPECT_TRUE(ownLogins.isEmpty() && socialLogins.isEmpty()) << "signed in without being asked to";
        } else if (row.remembered == Remembered::OwnAccount) {
            ASSERT_EQ(ownLogins.size(), 1);
            // The remembered credential: the password's digest, never the password.
            EXPECT_FALSE(QString::fromUtf8(ownLogins.first().body).contains(demoPassword));
        } else {
            ASSERT_EQ(socialLogins.size(), 1);
            EXPECT_EQ(socialLogins.first().json().value("account").toString(),
                      QStringLiteral("openid-%1").arg(row.remembered == Remembered::QQ ? 1 : 2));
        }
        // Reaching the main screen means the kettle list was asked for exactly once and the kettle
        // channel opened.
        if (QLatin1String(row.expectedScreen) == QLatin1String("MainViewController")) {
            EXPECT_EQ(cloud().requestsTo("api/device/get").size(), 1);
            // A new social account owns no kettle; the demo account does.
            if (row.remembered == Remembered::OwnAccount) {
                EXPECT_FALSE(services().kettles().getAllKettles().isEmpty());
            }
            EXPECT_TRUE(waitUntil([&] { return services().kettles().isChannelOpen(); }));
        }
    }
}

// With the kettle list held unanswered, the launch screen stays after its delay has run out, so
// the delay alone does not move start-up on.
TEST_F(StartUp, LaunchScreenStaysUntilTheKettleListHasAnswered)
{
    signInBeforehand(services(), Remembered::OwnAccount);
    launchedBefore();
    cloud().stall("api/device/get");
    launch();
    passLaunchTime();
    ASSERT_TRUE(waitUntil([&] { return !cloud().requestsTo("api/device/get").isEmpty(); }));
    processPostedEvents();
    EXPECT_EQ(firstScreen(delegate->window()), "LaunchViewController");
}

// Each call to isFirstLaunch stores this version and sets EverLaunch to true whatever it returns.
// A second call right away is therefore always false.
TEST_F(StartUp, FirstLaunchTestStoresTheVersionAndTheLaunch)
{
    launch();
    const QString version = QCoreApplication::applicationVersion();
    struct Row
    {
        const char *name;
        QVariant storedVersion;
        QVariant everLaunch;
        bool first;
    };
    const Row rows[] = {
        {"nothing stored", {}, {}, true},
        {"another version", QStringLiteral("0.9.0"), true, true},
        {"this version, launch recorded", version, true, false},
        {"this version, launch lost", version, {}, true},
        {"this version, launch false", version, false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Both keys are cleared first, and only the row's valid values are stored, so an invalid
        // QVariant stands for a key that is absent.
        dataCache().removeObjectForKey(QStringLiteral("AppVersion"));
        dataCache().removeObjectForKey(QStringLiteral("EverLaunch"));
        if (row.storedVersion.isValid())
            dataCache().setObjectForKey(row.storedVersion, QStringLiteral("AppVersion"));
        if (row.everLaunch.isValid())
            dataCache().setObjectForKey(row.everLaunch, QStringLiteral("EverLaunch"));
        EXPECT_EQ(delegate->isFirstLaunch(), row.first);
        EXPECT_EQ(dataCache().objectForKey(QStringLiteral("AppVersion")).toString(), version);
        EXPECT_TRUE(dataCache().objectForKey(QStringLiteral("EverLaunch")).toBool());
        // Asked again, it is no longer the first launch.
        EXPECT_FALSE(delegate->isFirstLaunch());
    }
}

// Six platforms are registered in a fixed order with the configured keys. The WeChat app id can be
// overridden through KETTLE_WECHAT_APP_ID, and it becomes the second-to-last registration, just
// before SMS. No key, secret or push token may appear in any log category.
TEST_F(StartUp, SharingPlatformsAreRegisteredWithTheSettingsAndNoSecretIsLogged)
{
    LogCapture log(LogCapture::everyCategory);
    launch();
    ASSERT_EQ(social.registeredAppKeys, QStringList{QStringLiteral("7c3be61d05f2")});
    using Platform = SocialClient::SharePlatform;
    QList<Platform> platforms;
    for (const auto &registration : social.registrations)
        platforms.append(registration.platform);
    EXPECT_EQ(platforms, (QList<Platform>{Platform::SinaWeibo, Platform::TencentWeibo, Platform::QZone, Platform::QQ,
                                          Platform::WeChat, Platform::SMS}));
    EXPECT_EQ(social.registrations.at(0).appSecret, "b6b8330b217c120f91457671000c710c");
    EXPECT_EQ(social.registrations.at(1).appSecret, "Wq8jBeH0dKs8OgSb");
    EXPECT_EQ(social.registrations.at(2).appSecret, "Zs6hUmF6jSm6LaFx");
    EXPECT_TRUE(social.registrations.at(2).webAuthorization);
    // Every key is a setting: an override reaches the registration.
    qputenv("KETTLE_WECHAT_APP_ID", "wx-override");
    delegate->initSharePlat();
    qunsetenv("KETTLE_WECHAT_APP_ID");
    EXPECT_EQ(social.registrations.last().platform, Platform::SMS);
    EXPECT_EQ(social.registrations.at(social.registrations.size() - 2).appKey, "wx-override");

    // 64 hex digits give a 32-byte token. The check below looks for its first 8 digits in the log.
    const QByteArray token = QByteArray::fromHex("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
    delegate->applicationDidRegisterForRemoteNotificationsWithDeviceToken(token);
    const QString logged = log.lines().join(QLatin1Char('\n'));
    for (const auto &registration : social.registrations) {
        if (!registration.appSecret.isEmpty()) {
            EXPECT_FALSE(logged.contains(registration.appSecret));
        }
        if (!registration.appKey.isEmpty()) {
            EXPECT_FALSE(logged.contains(registration.appKey));
        }
    }
    EXPECT_FALSE(logged.contains(QStringLiteral("01234567"))) << "the push token was logged";
}

// The token's text form is lower-case hex in groups of 4 bytes separated by spaces. Here 32 bytes
// give 8 groups of 8 digits plus 7 spaces, 71 characters in all, starting "a0a1a2a3". Two bytes
// give "0a0b" with no space, and an empty token gives empty text.
TEST_F(StartUp, PushTokenIsStoredInItsTextForm)
{
    launch();
    QByteArray token;
    for (int i = 0; i < 32; ++i)
        token.append(char(0xA0 + i));
    delegate->applicationDidRegisterForRemoteNotificationsWithDeviceToken(token);
    const QString stored = QSettings().value(QStringLiteral("token")).toString();
    EXPECT_EQ(stored.size(), 71);
    EXPECT_EQ(stored.count(QLatin1Char(' ')), 7);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("a0a1a2a3 a4a5a6a7 ")));
    EXPECT_TRUE(stored.endsWith(QStringLiteral(" bcbdbebf")));
    EXPECT_EQ(AppDelegate::pushTokenText(QByteArray::fromHex("0a0b")), "0a0b");
    EXPECT_EQ(AppDelegate::pushTokenText({}), "");
}

// A screen that follows an announcement and runs a timer, as real screens do.
class BusyScreen : public ViewController
{
public:
    // The screen holds a kettle-change subscription and a running timer parented to it. The
    // root-switch test uses both to see that the old root really went away, not merely left the
    // window.
    explicit BusyScreen(KettleManager &kettles)
    {
        subscription = kettles.sigKettlesChanged().signal().subscribe([this](const Unit &) { ++changes; });
        holdSubscription(subscription);
        timer = new QTimer(this);
        timer->start(10);
    }
    Disposable subscription;
    // A QPointer turns null when the timer is deleted, so the test can watch the timer's deletion
    // without owning it.
    QPointer<QTimer> timer;
    int changes = 0;
};

// Hiding and minimising must each purge the in-memory cache. Each pass first restores and shows
// the window and stores a fresh entry, so each way is tested on its own.
TEST_F(StartUp, HidingOrMinimisingPurgesTheMemoryCache)
{
    launch();
    AppWindow *window = delegate->window();
    KeyValueCache &cache = dataCache();
    for (const char *how : {"hide", "minimise"}) {
        SCOPED_TRACE(how);
        window->setWindowState(Qt::WindowNoState);
        window->makeKeyAndVisible();
        cache.memoryCache().setObjectForKey(QStringLiteral("值"), QStringLiteral("key"));
        ASSERT_TRUE(cache.memoryCache().objectForKey(QStringLiteral("key")).isValid());
        if (QLatin1String(how) == QLatin1String("hide"))
            window->hide();
        else
            window->setWindowState(Qt::WindowMinimized);
        EXPECT_TRUE(waitUntil([&] { return !cache.memoryCache().objectForKey(QStringLiteral("key")).isValid(); }));
    }
}

// Deleting the old root may be deferred, so deferred deletes are processed before the QPointers
// are checked. The copied Disposable reports whether the screen's subscription was disposed with
// it.
TEST_F(StartUp, SwitchingTheRootDestroysTheOldRoot)
{
    launch();
    auto *busy = new BusyScreen(services().kettles());
    delegate->window()->setRootViewController(busy);
    QPointer<BusyScreen> old(busy);
    const Disposable subscription = busy->subscription;
    QPointer<QTimer> timer = busy->timer;
    delegate->setupRootVCWithLogin();
    EXPECT_EQ(firstScreen(delegate->window()), "LoginViewController");
    processDeferredDeletes();
    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(timer.isNull());
    EXPECT_TRUE(subscription.isDisposed());

    // Every switch to the main screen builds new screens.
    delegate->setupRootVCWithMain();
    QPointer<ViewController> firstMain = delegate->window()->rootViewController();
    delegate->setupRootVCWithMain();
    processDeferredDeletes();
    EXPECT_TRUE(firstMain.isNull());
    EXPECT_EQ(firstScreen(delegate->window()), "MainViewController");
    // The side-menu container, its menu and the main navigation stack.
    ASSERT_NE(delegate->rootMenu(), nullptr);
    EXPECT_EQ(delegate->window()->rootViewController(), delegate->rootMenu());
    EXPECT_EQ(delegate->rootMenu()->contentViewController(), delegate->mainNavVC());
    EXPECT_EQ(delegate->rootMenu()->leftMenuViewController()->objectName(), "LeftSideViewController");
    // The open menu shifts the content right. Its width is 80% of the window's, and its centre
    // lies 60 points past the right edge: for a window 320 wide, the content is 256 wide with its
    // centre at 380, so its left edge sits at 252.
    const QRect open = delegate->rootMenu()->contentFrameWhenOpen();
    EXPECT_EQ(open.left() + open.width() / 2, delegate->window()->width() + 60)
        << "the content's centre lies 60 points beyond the right edge";
    EXPECT_EQ(open.width(), qRound(delegate->window()->width() * 0.8));
}

} // namespace

// What start-up asks of the desktop's idle timer, in order.
class RecordingIdleTimer : public IdleTimer
{
public:
    // The list is shared, so the test can still read what was asked after the delegate, which owns
    // this timer, has been destroyed.
    explicit RecordingIdleTimer(std::shared_ptr<QList<bool>> asked) : m_asked(std::move(asked)) {}
    void setIdleTimerDisabled(bool disabled) override { m_asked->append(disabled); }

private:
    std::shared_ptr<QList<bool>> m_asked;
};

// Notes, at a widget's first paint, whether the protocol descriptions were
// still waiting to be parsed, the application's style sheet and how often
// the idle timer had been asked.
class FirstPaint : public QObject
{
public:
    // The filter records only the first paint and always returns false, so painting goes on as
    // usual. The ProtocolDescs it refers to must outlive it.
    FirstPaint(QWidget *widget, ProtocolDescs &descs, std::shared_ptr<QList<bool>> idleAsked = {})
        : m_descs(descs), m_idleAsked(std::move(idleAsked))
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            pendingAtPaint = m_descs.isLoadPending();
            styleSheetAtPaint = qApp->styleSheet();
            idleAskedAtPaint = m_idleAsked ? m_idleAsked->size() : 0;
        }
        return false;
    }
    bool painted = false;
    bool pendingAtPaint = false;
    QString styleSheetAtPaint;
    qsizetype idleAskedAtPaint = 0;

private:
    ProtocolDescs &m_descs;
    std::shared_ptr<QList<bool>> m_idleAsked;
};

// The first frame must be drawn before the protocol descriptions are parsed, before the style
// sheet is applied and before the idle timer is asked. Once the frame is shown, all three happen
// and the kettle channel opens. A style sheet set afterwards must survive the end of the launch
// time, which shows that the look is applied only once.
TEST_F(StartUp, TheLookProtocolsAndChannelComeOnceTheFirstFrameIsShown)
{
    // As main has it before start-up: no style sheet.
    const QString sheet = qApp->styleSheet();
    qApp->setStyleSheet(QString());
    auto idleAsked = std::make_shared<QList<bool>>();
    launch(std::make_unique<RecordingIdleTimer>(idleAsked));
    EXPECT_TRUE(services().services().protocols().isLoadPending());
    FirstPaint paint(delegate->window(), services().services().protocols(), idleAsked);
    delegate->window()->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return paint.painted; }));
    EXPECT_TRUE(paint.pendingAtPaint) << "parsed before the first frame";
    EXPECT_TRUE(paint.styleSheetAtPaint.isEmpty()) << "the look applied before the first frame";
    // Holding the screen saver off talks to the session bus.
    EXPECT_EQ(paint.idleAskedAtPaint, 0) << "the idle timer asked before the first frame";
    EXPECT_TRUE(waitUntil([&] { return idleAsked->contains(true); })) << "the window in front, the screen may lock";
    EXPECT_TRUE(waitUntil([&] { return !services().services().protocols().isLoadPending(); }));
    EXPECT_EQ(qApp->styleSheet(), UIDefaultStyle::styleSheet());
    EXPECT_TRUE(waitUntil([&] { return services().kettles().isChannelOpen(); }));
    EXPECT_EQ(firstScreen(delegate->window()), "LaunchViewController");
    // Once only: the end of the launch screen's time sets nothing going again.
    const QString later = QStringLiteral("QWidget { }");
    qApp->setStyleSheet(later);
    passLaunchTime();
    processPostedEvents();
    EXPECT_EQ(qApp->styleSheet(), later);
    qApp->setStyleSheet(sheet);
}

// Even a window hidden before it was ever drawn must still open the channel, apply the look and
// parse the protocols. So start-up's follow-on work cannot depend on a paint alone.
TEST_F(StartUp, AWindowNeverDrawnStillConnectsAndGetsItsLook)
{
    const QString sheet = qApp->styleSheet();
    qApp->setStyleSheet(QString());
    launch();
    FirstPaint paint(delegate->window(), services().services().protocols());
    // Started hidden: hidden before the event loop could draw it.
    delegate->window()->hide();
    passLaunchTime();
    EXPECT_TRUE(waitUntil([&] { return services().kettles().isChannelOpen(); }));
    EXPECT_EQ(qApp->styleSheet(), UIDefaultStyle::styleSheet());
    EXPECT_TRUE(waitUntil([&] { return !services().services().protocols().isLoadPending(); }));
    EXPECT_FALSE(paint.painted) << "the window was drawn: nothing shows it never is";
    qApp->setStyleSheet(sheet);
}

// How the window stops being in front.
struct LetGoCase
{
    // Each case is one way of taking the window out of front, after which the screen-saver hold
    // must be released.
    const char *name;
    std::function<void(StartUp &test, AppWindow *window, QWidget &other)> letGo;
};

// The last case ends the delegate itself. The quit() at the end of each row then resets an
// already-empty pointer, which does nothing.
const LetGoCase letGoCases[] = {
    {"AnotherProgramsWindowComesInFront",
     [](StartUp &, AppWindow *window, QWidget &other) {
         other.show();
         other.activateWindow();
         ASSERT_TRUE(waitUntil([&] { return other.isActiveWindow() && !window->isActiveWindow(); }));
     }},
    {"Hidden", [](StartUp &, AppWindow *window, QWidget &) { window->hide(); }},
    {"Closed", [](StartUp &, AppWindow *window, QWidget &) { window->close(); }},
    {"TheApplicationQuits", [](StartUp &test, AppWindow *, QWidget &) { test.quit(); }},
};

// The screen saver runs on the session bus with a hold named after the application. While the
// window's own dialog is active, the inhibit count must not change, so the hold is neither
// released nor taken again. Every way in the cases of letting go must then empty the holds.
TEST_F(StartUp, TheScreenDoesNotLockWhileTheWindowIsInFront)
{
    ScreenSaverStandIn screenSaver;
    ASSERT_TRUE(screenSaver.start()) << screenSaver.error().toStdString();
    for (const LetGoCase &row : letGoCases) {
        SCOPED_TRACE(row.name);
        launch(std::make_unique<SessionBusIdleTimer>(screenSaver.clientConnection()));
        AppWindow *window = delegate->window();
        window->activateWindow();
        ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow(); }));
        EXPECT_TRUE(waitUntil([&] { return screenSaver.holds().size() == 1; }));
        EXPECT_EQ(screenSaver.holds().first(), QCoreApplication::applicationName());

        // An alert of the window's keeps it in front.
        const int asked = screenSaver.inhibitCalls();
        {
            QWidget alert(window, Qt::Dialog);
            alert.resize(200, 100);
            alert.show();
            alert.activateWindow();
            ASSERT_TRUE(waitUntil([&] { return alert.isActiveWindow() && !window->isActiveWindow(); }));
            window->activateWindow();
            ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow(); }));
        }
        EXPECT_TRUE(waitUntil([&] { return screenSaver.holds().size() == 1; }));
        EXPECT_EQ(screenSaver.inhibitCalls(), asked) << "let go while the alert was in front";

        QWidget other;
        other.resize(100, 100);
        row.letGo(*this, window, other);
        EXPECT_TRUE(waitUntil([&] { return screenSaver.holds().isEmpty(); }));
        quit();
    }
}

// The side menu's background image stays empty until the menu first opens. It is then sized to
// cover the window's pixels, matching the window on at least one side. Reopening the menu must
// show the same image, unchanged by cache key, so it is never rebuilt.
TEST_F(StartUp, TheMenuBackgroundIsMadeWhenTheMenuFirstOpens)
{
    launch();
    delegate->setupRootVCWithMain();
    SideMenuViewController *root = delegate->rootMenu();
    ASSERT_NE(root, nullptr);
    auto *background = root->findChild<ImageView *>(QStringLiteral("sideMenuBackground"));
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(background->image().isNull()) << "made before anyone opened the menu";

    ViewController *main = delegate->mainNavVC()->topViewController();
    ASSERT_NE(main, nullptr);
    const auto openMenu = [&] {
        click(main->navigationItem()->leftBarButtonItem());
        root->finishTransition();
        ASSERT_TRUE(root->isLeftMenuVisible());
    };
    ASSERT_NO_FATAL_FAILURE(openMenu());
    const QImage made = background->image();
    ASSERT_FALSE(made.isNull());
    // Covers the window at its pixels, no larger than needed.
    const QSize window = delegate->window()->size();
    EXPECT_TRUE(made.width() == window.width() || made.height() == window.height()) << made.size().width();
    EXPECT_TRUE(made.width() >= window.width() && made.height() >= window.height());

    // Made once: the next opening shows the same picture.
    pressKey(Qt::Key_Escape);
    root->finishTransition();
    ASSERT_FALSE(root->isLeftMenuVisible());
    ASSERT_NO_FATAL_FAILURE(openMenu());
    EXPECT_EQ(background->image().cacheKey(), made.cacheKey());
}

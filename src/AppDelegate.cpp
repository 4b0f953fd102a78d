#include "AppDelegate.h"

#include "AppScreenServices.h"
#include "Platform/AppSettings.h"
#include "Platform/CrashReporter.h"
#include "Platform/KeyValueCache.h"
#include "Platform/LinuxSocialClient.h"
#include "Platform/Scheduler.h"
#include "Service/AppServices.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Startup/SceneRegistry.h"
#include "UI/Foundation/SideMenuViewController.h"
#include "UI/Foundation/BundleImage.h"

#include <QApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>
#include <QWindow>

Q_LOGGING_CATEGORY(lcStartUp, "kettle.startup")

namespace {
const QString kAppVersion = QStringLiteral("AppVersion");
const QString kEverLaunch = QStringLiteral("EverLaunch");
const QString kToken = QStringLiteral("token");
} // namespace

AppDelegate::AppDelegate(Scheduler timer, std::unique_ptr<IdleTimer> idleTimer)
    : m_timer(std::move(timer))
    , m_idleTimer(std::move(idleTimer))
{
}

AppDelegate::~AppDelegate()
{
    // The window's last events (it hides as it goes) come to nobody; the
    // idle timer, going after the window, lets the screen lock again.
    if (m_window)
        m_window->removeEventFilter(this);
}

void AppDelegate::applicationDidFinishLaunching()
{
    // First, so that a fault anywhere later leaves a report.
    CrashReporter::start(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    m_socialClient = std::make_unique<LinuxSocialClient>();
    m_socialClientInstalled = std::make_unique<Installation<SocialClient>>(*m_socialClient);
    m_ownServices = std::make_unique<AppServices>(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    m_ownServices->start();
    applicationDidFinishLaunchingWithServices(*m_ownServices);
}

void AppDelegate::applicationDidFinishLaunchingWithServices(AppServices &services)
{
    m_services = &services;
    m_screenServices = std::make_unique<AppScreenServices>(services, SocialClient::instance(), *this);
    m_scenes = std::make_unique<SceneRegistry>(*m_screenServices);
    initSharePlat();
    // This platform has no push notification service to register with.

    m_window = std::make_unique<AppWindow>();
    // In the background what the data cache holds in memory is let go; the
    // disk level keeps it.
    QObject::connect(m_window.get(), &AppWindow::minimised, m_window.get(), [&services] {
        if (KeyValueCache *cache = services.cache().dataCache())
            cache->purgeMemory();
    });
    m_window->setRootViewController(m_scenes->instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("LaunchViewController"), QStringLiteral("Main")));
    m_launchDelay = m_timer.scheduleAfter(kLaunchDelay, [this] {
        // A window that is never drawn (started hidden or minimised) still
        // connects and gets its look.
        afterFirstFrame();
        setupRootVC();
    });
    m_window->installEventFilter(this);
    // A dialog of the window's that loses the focus to another program
    // sends the window nothing.
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, m_window.get(),
                     [this] { keepScreenAwakeWhileInFront(); });
    m_window->makeKeyAndVisible();
}

void AppDelegate::keepScreenAwakeWhileInFront()
{
    // The screen saver is on the session bus: connecting to it, the first
    // time, holds up the main thread, and the launch screen's first frame
    // does not wait for that. What came before is looked at then.
    if (!m_afterFirstFrameDone)
        return;
    // Someone reading the kettle's temperature touches nothing. The window
    // counts as in front while it or one of its dialogs (an alert over an
    // alarm) is the active window.
    const QWidget *active = QApplication::activeWindow();
    while (active && active != m_window.get())
        active = active->parentWidget();
    m_idleTimer->setIdleTimerDisabled(active && m_window->isVisible());
}

bool AppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window.get())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        if (!m_painted) {
            m_painted = true;
            // Queued behind everything else: the rest of the frame is drawn
            // and shown first, and whatever drawing it set going.
            QCoreApplication::postEvent(this, new QEvent(afterFirstFrameEvent()), Qt::LowEventPriority);
        }
        break;
    case QEvent::ActivationChange:
    case QEvent::Show:
        keepScreenAwakeWhileInFront();
        break;
    case QEvent::Hide:
    case QEvent::Close:
        m_idleTimer->setIdleTimerDisabled(false);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void AppDelegate::customEvent(QEvent *event)
{
    if (event->type() != afterFirstFrameEvent()) {
        QObject::customEvent(event);
        return;
    }
    afterFirstFrame();
}

void AppDelegate::afterFirstFrame()
{
    if (m_afterFirstFrameDone)
        return;
    m_afterFirstFrameDone = true;
    // The launch screen is its two pictures, drawn the same without the look,
    // and polishing it with the style sheet would hold up its first frame.
    setupUIAppearance();
    // The registry opens the device channel and asks for the app id, before
    // any login; it connects in the background and never holds up the window.
    m_services->kettles().start();
    // Nothing on the launch screen reads a packet layout; a packet that
    // comes before this parses them itself.
    m_services->protocols().load();
    keepScreenAwakeWhileInFront();
}

void AppDelegate::setupUIAppearance()
{
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance()))
        UIDefaultStyle::setUIAppearance(*application);
}

QEvent::Type AppDelegate::afterFirstFrameEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void AppDelegate::setupRootVC()
{
    UIDefaultStyle::checkChineseFont();
    if (isFirstLaunch()) {
        setupRootVCWithGuide();
        return;
    }
    UserManager &users = m_services->users();
    if (!users.lastLoginUser()) {
        setupRootVCWithLogin();
        return;
    }
    KettleManager &kettles = m_services->kettles();
    // The remembered credential from the secret store, never a password.
    const Signal<QList<KettlePtr>> chain =
        users.rac_loginWithLastLogin()
            .flattenMap([&kettles](const std::shared_ptr<User> &) { return kettles.rac_readAllKettle(); })
            .deliverOn(Scheduler::mainThread());
    auto listed = std::make_shared<bool>(false);
    m_rootChoice = chain.subscribe(
        [this, listed](const QList<KettlePtr> &) {
            *listed = true;
            setupRootVCWithMain();
        },
        [this](const Error &error) {
            qCInfo(lcStartUp) << "automatic login failed:" << error.domain << error.code;
            setupRootVCWithLogin();
        },
        [this, listed] {
            // The service refused the list: signed in, but nothing to show.
            if (!*listed) {
                qCInfo(lcStartUp) << "the kettle list was refused after the automatic login";
                setupRootVCWithLogin();
            }
        });
}

bool AppDelegate::isFirstLaunch()
{
    KeyValueCache &cache = *m_services->cache().dataCache();
    const QString version = QCoreApplication::applicationVersion();
    const QVariant stored = cache.objectForKey(kAppVersion);
    if (stored.isValid() && stored.toString() == version) {
        if (cache.objectForKey(kEverLaunch).toBool())
            return false;
        cache.setObjectForKey(true, kEverLaunch);
        return true;
    }
    cache.setObjectForKey(version, kAppVersion);
    cache.setObjectForKey(true, kEverLaunch);
    return true;
}

void AppDelegate::setupRootVCWithGuide()
{
    m_window->setRootViewController(new NavigationController(
        m_scenes->instantiateViewControllerWithIdentifierForStoryboardName(QStringLiteral("GuideViewController"),
                                                                              QStringLiteral("Guide"))));
}

void AppDelegate::setupRootVCWithLogin()
{
    m_window->setRootViewController(m_scenes->instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("LoginNavigationController"), QStringLiteral("Login")));
}

void AppDelegate::setupRootVCWithMain()
{
    // Every call builds new screens.
    auto *mainNavigation = qobject_cast<NavigationController *>(
        m_scenes->instantiateInitialViewControllerForStoryboardName(QStringLiteral("Main")));
    Q_ASSERT(mainNavigation);
    auto *menu = new SideMenuViewController(
        mainNavigation, m_scenes->instantiateViewControllerWithIdentifierForStoryboardName(
                            QStringLiteral("LeftSideViewController"), QStringLiteral("Main")));
    menu->setContentViewScaleValue(0.8);
    menu->setContentViewInPortraitOffsetCenterX(60);
    // Decoded at the window's size: the full picture is four times the pixels.
    menu->setBackgroundImage([menu] {
        return BundleImage::imageNamedToCover(QStringLiteral("menu_bg"), menu->size().expandedTo(AppWindow::kDefaultSize));
    });
    m_mainNavVC = mainNavigation;
    m_rootMenu = menu;
    m_window->setRootViewController(menu);
}

void AppDelegate::initSharePlat()
{
    SocialClient &client = SocialClient::instance();
    qCInfo(lcStartUp) << "sharing client" << client.sdkVersion();
    using Platform = SocialClient::SharePlatform;
    const QString qqAppId = AppSettings::value(QStringLiteral("QQ_APP_ID"));
    client.registerApp(AppSettings::value(QStringLiteral("SHARE_APP_KEY")));
    client.connectPlatform({Platform::SinaWeibo, AppSettings::value(QStringLiteral("SINA_WEIBO_APP_KEY")),
                            AppSettings::value(QStringLiteral("SINA_WEIBO_APP_SECRET")),
                            AppSettings::value(QStringLiteral("SINA_WEIBO_REDIRECT_URI")), false});
    client.connectPlatform({Platform::TencentWeibo, qqAppId,
                            AppSettings::value(QStringLiteral("TENCENT_WEIBO_APP_SECRET")),
                            AppSettings::value(QStringLiteral("PRODUCT_WEB_SITE")), false});
    // The QZone client may authorise in a web page.
    client.connectPlatform(
        {Platform::QZone, qqAppId, AppSettings::value(QStringLiteral("QZONE_APP_SECRET")), QString(), true});
    client.connectPlatform({Platform::QQ, qqAppId, QString(), QString(), false});
    client.connectPlatform(
        {Platform::WeChat, AppSettings::value(QStringLiteral("WECHAT_APP_ID")), QString(), QString(), false});
    client.connectPlatform({Platform::SMS, QString(), QString(), QString(), false});
}

QString AppDelegate::pushTokenText(const QByteArray &deviceToken)
{
    QString text;
    for (qsizetype index = 0; index < deviceToken.size(); ++index) {
        if (index > 0 && index % 4 == 0)
            text += QLatin1Char(' ');
        text += QString::fromLatin1(deviceToken.mid(index, 1).toHex());
    }
    return text;
}

void AppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &deviceToken)
{
    QSettings().setValue(kToken, pushTokenText(deviceToken));
    qCInfo(lcStartUp) << "Device Token registered," << deviceToken.size() << "bytes";
}

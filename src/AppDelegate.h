#pragma once

#include "Platform/Scheduler.h"
#include "Platform/SessionBusIdleTimer.h"
#include "Platform/ScopedDisposable.h"
#include "Platform/Installed.h"
#include "Platform/SocialClient.h"
#include "UI/Foundation/ApplicationDelegate.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/SideMenuViewController.h"

#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <memory>

class AppScreenServices;
class AppServices;
class AppWindow;
class LinuxSocialClient;
class SceneRegistry;

// Brings the application up and chooses what its one window shows: the
// launch screen at once, then, 2 seconds later, the guide on the first launch
// of a version, the login screen when nobody is remembered, or (after the
// remembered user has signed in again and the kettle list has been read) the
// main screen. Installed as the application's delegate, so that the screens
// switch the root after a login or a logout.
class AppDelegate : public QObject, public ApplicationDelegate
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kLaunchDelay{2000};

    // timer: keeps the launch screen's time (tests move it on by hand);
    // idleTimer: held off while the window is in front.
    explicit AppDelegate(Scheduler timer = Scheduler::mainThread(),
                         std::unique_ptr<IdleTimer> idleTimer = std::make_unique<SessionBusIdleTimer>());
    ~AppDelegate() override;

    // The application's start-up: the crash reporter, the platform's social
    // client, the services on the user's cache folder, then
    // applicationDidFinishLaunchingWithServices.
    void applicationDidFinishLaunching();
    // The rest of the start-up with services already built and started (a
    // test's): registers the sharing platforms, shows the window with the
    // launch screen and schedules setupRootVC. What the launch screen does
    // not need waits until its first frame is shown, or until the launch
    // screen's time is up when no frame is ever shown (a window started
    // hidden or minimised): then the registry opens the device channel and
    // the protocol descriptions are parsed. While the window is active the
    // screen does not lock (from then on too: asking the desktop is not
    // worth a later first frame).
    void applicationDidFinishLaunchingWithServices(AppServices &services);

    // Chooses the first real screen.
    void setupRootVC();
    // First launch of this version; records the launch in the data cache.
    bool isFirstLaunch();
    void setupRootVCWithGuide();
    void setupRootVCWithLogin() override;
    void setupRootVCWithMain() override;
    AppWindow *window() const override { return m_window.get(); }
    SideMenuViewController *rootMenu() const override { return m_rootMenu; }
    NavigationController *mainNavVC() const override { return m_mainNavVC; }

    // The application's look (style, palette, font, style sheet), applied
    // by start-up once the launch screen's first frame is shown.
    void setupUIAppearance();

    // Registers the application with the sharing client and connects the
    // platforms, with the keys and secrets of the settings.
    void initSharePlat();

    // Keeps the push token under "token" of the user defaults, in the text
    // form the REST service binds. The token itself is never logged.
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &deviceToken);
    // The bytes as lowercase hexadecimal digits in groups of four bytes
    // separated by one blank (32 bytes: 71 characters).
    static QString pushTokenText(const QByteArray &deviceToken);

protected:
    // Watches the window for its first frame and for being in front.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The start-up's work after the first frame.
    void customEvent(QEvent *event) override;

private:
    static QEvent::Type afterFirstFrameEvent();
    // The look, the device channel, the protocol descriptions and the
    // screen saver held off; once.
    void afterFirstFrame();
    void keepScreenAwakeWhileInFront();

    Scheduler m_timer;
    std::unique_ptr<IdleTimer> m_idleTimer;
    bool m_painted = false;
    bool m_afterFirstFrameDone = false;
    // Declared first: the window, made later, goes first.
    std::unique_ptr<LinuxSocialClient> m_socialClient;
    std::unique_ptr<Installation<SocialClient>> m_socialClientInstalled;
    std::unique_ptr<AppServices> m_ownServices;
    AppServices *m_services = nullptr;
    Installation<ApplicationDelegate> m_installed{*this};
    // Declared before the window: its screens hold the registry's factories.
    std::unique_ptr<AppScreenServices> m_screenServices;
    std::unique_ptr<SceneRegistry> m_scenes;
    std::unique_ptr<AppWindow> m_window;
    QPointer<SideMenuViewController> m_rootMenu;
    QPointer<NavigationController> m_mainNavVC;
    ScopedDisposable m_launchDelay;
    ScopedDisposable m_rootChoice;
};

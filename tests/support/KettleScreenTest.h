#pragma once

#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Startup/SceneRegistry.h"
#include "support/InstalledScreenServices.h"
#include "support/BrokerCloudTest.h"
#include "support/FakeSocialClient.h"

#include <QString>

#include <memory>

// The kettle screens in a real window against the REST stand-in and a
// broker: each test starts signed out with an empty registry; it signs in,
// reads the kettle list and opens the registry's device channel as it needs.
// Alerts a test leaves open are answered before the next test. The social
// client is a stand-in that shares nothing unless told which messengers are
// installed.
class KettleScreenTest : public BrokerCloudTest
{
protected:
    static const QString demoMobile; // user 1000, owns the seeded kettles
    static const QString demoEmail;  // user 1001, shares one with 1000
    static const QString demoPassword;

    void SetUp() override;
    void TearDown() override;

    static void signIn(const QString &account = demoMobile);
    // Reads the signed-in user's kettles into the registry.
    QList<KettlePtr> loadKettles();
    // Starts the registry and waits until its device channel is open.
    void openRegistry();

    // screen as the root of a navigation stack in the window.
    NavigationController *showInStack(ViewController *screen);
    template<class T>
    static T *scene(const char *identifier, const char *storyboard = "Device")
    {
        return static_cast<T *>(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
            QLatin1String(identifier), QLatin1String(storyboard)));
    }
    // The top screen of the stack once it is of class T (and transitions have ended).
    template<class T>
    static T *topScreen(NavigationController *stack)
    {
        stack->finishTransition();
        return qobject_cast<T *>(stack->topViewController());
    }

    // The message of the alert that comes, answered with "确定" (or button);
    // empty when none comes.
    static QString takeAlert(const QString &button = QStringLiteral("确定"));
    // No alert is shown once the events posted so far have run.
    static bool noAlert();
    // A click in the middle of target through its window where a user could
    // not reach it (it is off, or something covers it): Qt's hit test decides
    // who gets it.
    static void clickWhereUnreachable(QWidget *target);
    // Waits until no bottom sheet is left in the window: a closed one slides
    // away first, covering what is under it meanwhile.
    bool sheetsGone() const;

    FakeSocialClient social;
    std::unique_ptr<AppWindow> window;
};

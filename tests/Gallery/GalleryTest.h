#pragma once

#include "Platform/Installed.h"
#include "Platform/LinuxSocialClient.h"
#include "UI/Foundation/AppWindow.h"
#include "support/BrokerCloudTest.h"
#include "support/StandInApplication.h"

#include <QString>

#include <memory>

class NavigationController;
class ViewController;

// The screen gallery: renders each screen in its main states against the
// REST stand-in into build/screens (KETTLE_SCREENS_DIR overrides it), at
// twice the point size, and writes index.html showing them side by side,
// grouped by screen. Run it with tools/gallery.sh (CTest label "gallery"):
// in a real window under xcb on a private Xvfb, as users see it, into
// build/screens, and offscreen into build/screens/offscreen.

// Where the pictures of this run go.
QString screensFolder();

// The screen a picture shows, from its name, as the index groups them:
// "kettles-list-swiped" is the kettle list, "home-3461H-idle" the home
// screen, "common-alert" one of the shared pieces.
QString screenOfPicture(const QString &name);

// A gallery test: a window of its own, shown and active, against the stand-in
// (and a broker, for the screens that need the registry's device channel).
class Gallery : public BrokerCloudTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the screen the window's root.
    void show(ViewController *screen);
    // screen pushed on a stack shown as the window's root, whose root screen
    // (titled rootTitle) stands for the screen the user came from.
    NavigationController *pushOnStack(ViewController *screen, const QString &rootTitle);
    // Saves what the window shows, with a menu open over it, as <name>.png,
    // once the focus has settled; then tabs round what lies on top (an
    // alert, a sheet, a popover; walkFocus) and puts the focus back.
    void shoot(const QString &name);
    // screen shows goods rows, each with its picture (they come from the
    // stand-in one by one, after the rows).
    static bool goodsPicturesIn(const QWidget *screen);

    std::unique_ptr<AppWindow> window;

private:
    // The desktop's own social client, as the started application installs
    // it: no messenger to share with or bind to.
    LinuxSocialClient m_socialClient;
    Installation<SocialClient> m_socialClientInstalled{m_socialClient};
    // The account screens' delegate: no picture signs in or out.
    StandInApplication m_application;
};

#include "Platform/BuildVersion.h"
#ifdef KETTLE_TEST_APPEARANCE
#include "UI/Foundation/UIDefaultStyle.h"
#endif

#include <QApplication>
#include <gtest/gtest.h>

#include <unistd.h>

// Every test binary runs inside a QApplication, so that signals, timers,
// sockets and widgets behave as in the application. Without a display the
// offscreen platform is used, also when CTest lists the tests at build time.
// Services are not built here: each test installs those it needs.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Web pages: Chromium refuses to run its sandbox as root (CI).
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    // The version start-up gives the application, by the same code.
    BuildVersion::apply();
#ifdef KETTLE_TEST_APPEARANCE
    // Screens are tested in the look users see, applied by start-up's own
    // function: a style sheet changes sizes, colours and what covers what.
    UIDefaultStyle::setUIAppearance(app);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

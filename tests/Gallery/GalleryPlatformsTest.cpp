// The gallery drawn on two platforms.
#include "Gallery/GalleryTest.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A real window under xcb once drew the home panel opaque grey where the
// offscreen gallery drew it transparent: the gallery then did not show what
// users see. This runs the home screens' pictures in a child of this binary
// on each platform and compares them pixel for pixel.
TEST(GalleryPlatforms, OffscreenAndXcbDrawTheHomeScreenAlike)
{
    if (qEnvironmentVariableIsSet("KETTLE_GALLERY_CHILD"))
        GTEST_SKIP() << "a child of the comparison";
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "compared once, by the offscreen run";
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "Xvfb is missing (Debian: xvfb)";
#if defined(__SANITIZE_THREAD__)
    // The child under xcb forks once it has threads, which ThreadSanitizer
    // refuses; drawing is compared by the other flavours.
    GTEST_SKIP() << "a child that forks with threads dies under ThreadSanitizer";
#endif
    const QString filter = QStringLiteral("--gtest_filter=HomeGallery.EveryModelIdleAndWorking");
    const auto render = [&filter](const QString &folder, const QString &platform) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KETTLE_GALLERY_CHILD"), QStringLiteral("1"));
        environment.insert(QStringLiteral("KETTLE_SCREENS_DIR"), folder);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString self = QCoreApplication::applicationFilePath();
        if (platform == QLatin1String("xcb"))
            child.start(QStringLiteral(KETTLE_SOURCE_DIR "/tools/with-xvfb.sh"), {self, filter});
        else
            child.start(self, {filter});
        EXPECT_TRUE(child.waitForFinished(300000)) << platform.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << platform.toStdString() << ": " << child.readAllStandardOutput().toStdString();
    };
    QTemporaryDir offscreen;
    QTemporaryDir xcb;
    render(offscreen.path(), QStringLiteral("offscreen"));
    render(xcb.path(), QStringLiteral("xcb"));

    // The idle home screen of each model (a working one counts its seconds).
    const QStringList idle = QDir(xcb.path()).entryList({QStringLiteral("home-*-idle.png")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(idle.isEmpty()) << "no picture under xcb";
    for (const QString &name : idle) {
        SCOPED_TRACE(name.toStdString());
        const QImage real(QDir(xcb.path()).filePath(name));
        const QImage drawn(QDir(QDir(offscreen.path()).filePath(QStringLiteral("offscreen"))).filePath(name));
        ASSERT_FALSE(drawn.isNull()) << "no picture offscreen";
        ASSERT_EQ(real.size(), drawn.size());
        // The advert banner at the foot turns its pages every three seconds
        // by the clock, so two runs catch it on different pages: the bar, the
        // panels and the grid above it are compared.
        int differing = 0;
        for (int y = 0; y < real.height() * 3 / 4; ++y) {
            for (int x = 0; x < real.width(); ++x)
                differing += real.pixel(x, y) != drawn.pixel(x, y);
        }
        EXPECT_EQ(differing, 0) << "pixels that differ between xcb and offscreen";
    }
}

} // namespace

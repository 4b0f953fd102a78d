// How long the main thread stops drawing at the first alarm, at the first
// scanner and picture picker, and while the launch screen keeps its picture. A 1 ms timer ticks on the main thread;
// the longest gap between two ticks is the stall. The floor is the longest
// gap of the same timer with nothing else to do, measured in the same run;
// `ratio` = stall / floor. The counter `on_main_ms` is the same work done on
// the main thread, as it once was.
//
// The first alarm is first once a process: each way runs in a child process
// of its own (this program with --alarm-off-main or --alarm-on-main), which
// prints its stall in milliseconds. So do the first web page (this program
// with --web-page and the page's address), which starts the web engine, and
// the first scanner and picture picker (--scanner-... and --picker-...).
#include "Platform/KeyValueCache.h"
#include "Platform/Multimedia.h"
#include "Platform/MultimediaLoader.h"
#include "Platform/MultimediaSoundPlayer.h"
#include "UI/Common/ImagePickerSheet.h"
#include "UI/Common/ImagePickerSheetDelegate.h"
#include "UI/Common/WebViewController.h"
#include "UI/Device/ScanQrViewController.h"
#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/PlaceholderViewController.h"
#include "UI/Main/LaunchViewController.h"
#include "UI/Startup/SceneRegistry.h"
#include "Utils/CacheEntries/KeyValueCacheEntries.h"
#include "Utils/QREncode/QrCodesLoader.h"
#include "support/CacheFolder.h"
#include "support/ChildProcess.h"
#include "support/InstalledScreenServices.h"
#include "support/TestServices.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

#include <unistd.h>

namespace {

const QString alarm = QStringLiteral(":/sounds/warning.mp3");

// Runs the main thread's event loop, with the ticking timer, until done()
// answers true (at most timeoutMs); answers the longest gap between ticks
// in milliseconds, or -1 when done() never answered true.
double longestGap(const std::function<bool()> &done, int timeoutMs = 20000)
{
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    bool finished = false;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        if (done()) {
            finished = true;
            loop.quit();
        } else if (clock.elapsed() > timeoutMs) {
            loop.quit();
        }
    });
    tick.start(1);
    loop.exec();
    return finished ? double(longest) / 1e6 : -1;
}

// The main thread with nothing to do for a while.
double floorGap(int ms)
{
    QElapsedTimer idle;
    idle.start();
    return longestGap([&idle, ms] { return idle.elapsed() >= ms; });
}

// The figures of one run; false (and the run skipped) when one failed.
bool report(benchmark::State &state, double stall, double floor, double onMain)
{
    if (floor <= 0 || stall < 0 || onMain < 0) {
        state.SkipWithError("a measurement failed");
        return false;
    }
    state.counters["stall_ms"] = stall;
    state.counters["floor_ms"] = floor;
    state.counters["on_main_ms"] = onMain;
    state.counters["ratio"] = stall / floor;
    return true;
}

// The first alarm of a process: off the main thread as the application plays
// it, or on it, as it once was.
int runFirstAlarm(int argc, char **argv, bool onMain)
{
    QApplication app(argc, argv);
    double stall = -1;
    if (onMain) {
        std::atomic<bool> ended = false;
        QTimer::singleShot(0, &app, [&] {
            if (Multimedia *multimedia = MultimediaLoader::instance())
                multimedia->playSound(alarm, &app, [&ended] { ended = true; });
            else
                ended = true;
        });
        stall = longestGap([&] { return ended.load(); });
    } else {
        MultimediaSoundPlayer sounds;
        QTimer::singleShot(0, &app, [&] { sounds.play(alarm); });
        bool started = false;
        stall = longestGap([&] {
            started = started || sounds.playingCount() > 0;
            return started && sounds.playingCount() == 0;
        });
    }
    printf("%f\n", stall);
    return stall < 0 ? 1 : 0;
}

// The first web page of a process: the page screen pushed onto a shown
// window, until its page has loaded.
int runFirstWebPage(int argc, char **argv, const QString &address)
{
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    AppWindow window;
    auto *navigation = new NavigationController(new PlaceholderViewController(QStringLiteral("首页")));
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    // The window has drawn and settled before the page is asked for.
    floorGap(300);
    auto *page = new WebViewController;
    page->setUrlString(address);
    page->navigationItem()->setTitle(QStringLiteral("网页"));
    QTimer::singleShot(0, &app, [navigation, page] { navigation->pushViewController(page, false); });
    std::unique_ptr<QSignalSpy> loaded;
    const double stall = longestGap(
        [&] {
            // The view comes from the engine's plugin, whose type this
            // program does not link: its signal by name.
            if (!loaded && page->webView() && page->webView()->metaObject()->indexOfSignal("loadFinished(bool)") >= 0)
                loaded = std::make_unique<QSignalSpy>(page->webView(), SIGNAL(loadFinished(bool)));
            return loaded && !loaded->isEmpty();
        },
        60000);
    printf("%f\n", stall);
    return stall < 0 ? 1 : 0;
}

// The stall of a first, from a child process; -1 when it failed.
double childStall(const QStringList &arguments)
{
    ChildProcess child(QCoreApplication::applicationFilePath(), arguments);
    child.setStandardOutput(ChildProcess::Channel::Capture);
    child.setStandardError(ChildProcess::Channel::Discard);
    if (!child.start())
        return -1;
    const QByteArray line = child.readLine(60000);
    child.waitForExit(10000);
    bool ok = false;
    const double stall = line.trimmed().toDouble(&ok);
    return ok && child.exitStatus() == 0 ? stall : -1;
}

void BM_FirstAlarm(benchmark::State &state)
{
    for (auto _ : state) {
        const double floor = floorGap(1000);
        const double stall = childStall({QStringLiteral("--alarm-off-main")});
        const double onMain = childStall({QStringLiteral("--alarm-on-main")});
        if (!report(state, stall, floor, onMain))
            return;
    }
}

// A full-screen start picture as the stand-in serves it: two pixels a point.
QImage launchPicture()
{
    QImage picture(640, 1136, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    for (int y = 0; y < picture.height(); y += 8)
        painter.fillRect(0, y, picture.width(), 8, QColor::fromHsv(y % 360, 200, 220));
    return picture;
}

void BM_LaunchPictureKept(benchmark::State &state)
{
    CacheFolder folder;
    KeyValueCache cache(QStringLiteral("DataCache"), folder.path());
    const QImage picture = launchPicture();
    const QString key = LaunchViewController::kLaunchImageKey;
    const QString file = cache.diskCache().fileUrlForKey(key);
    // On disk, and no longer in memory: cheap enough to ask at every tick.
    const auto kept = [&cache, &file, &key] {
        return QFile::exists(file) && !cache.memoryCache().objectForKey(key).isValid();
    };
    for (auto _ : state) {
        cache.removeObjectForKey(key);
        const double floor = floorGap(300);
        QTimer::singleShot(0, [&] { LaunchViewController::keepForNextLaunch(cache, picture); });
        const double stall = longestGap(kept);
        cache.removeObjectForKey(key);
        QTimer::singleShot(0, [&] {
            KeyValueCacheEntries::setImageForKey(cache, picture, key);
            cache.memoryCache().removeObjectForKey(key);
        });
        const double onMain = longestGap(kept);
        if (!report(state, stall, floor, onMain))
            return;
    }
}

// The first web page, its page served by the stand-in as a process of its
// own. The engine can only be loaded once a process, so there is no way
// "as before" beside it: on_main_ms is the same stall (docs/ui.md has the
// figures of the loader that did it all on the main thread).
void BM_FirstWebPage(benchmark::State &state)
{
    ChildProcess cloud(QStringLiteral(DEVCLOUD_SERVER), {QStringLiteral("--port"), QStringLiteral("0")});
    cloud.setStandardOutput(ChildProcess::Channel::Capture);
    cloud.setStandardError(ChildProcess::Channel::Discard);
    const QByteArray line = cloud.start() ? cloud.readLine(60000) : QByteArray();
    if (!line.startsWith("devcloud listening on ")) {
        state.SkipWithError("devcloud-server did not start");
        return;
    }
    const QUrl base(QString::fromUtf8(line.mid(line.lastIndexOf(' ') + 1)));
    const QString address = base.resolved(QUrl(QStringLiteral("page/site/index.html"))).toString();
    for (auto _ : state) {
        const double floor = floorGap(1000);
        const double stall = childStall({QStringLiteral("--web-page"), address});
        if (!report(state, stall, floor, stall))
            return;
    }
    cloud.stop(10000);
}

// The first scanner and the first picture picker of a process: each opens
// and asks for the machine's cameras, which loads the multimedia plugin.
// "off-main" as the screens do it now, "on-main" with the plugin loaded and
// the cameras listed on the main thread first, as the screens once did.
// Before, the window is drawn and the same screen is shown once with no
// cameras to ask for, as the application has drawn its screens by the time a
// user opens one: what is measured is the cameras' part.
int runFirstCameraScreen(int argc, char **argv, const QByteArray &how)
{
    QApplication app(argc, argv);
    AppWindow window;
    window.resize(320, 568);
    window.setRootViewController(new PlaceholderViewController(QStringLiteral("个人资料")));
    window.makeKeyAndVisible();
    const bool scanner = how.startsWith("--scanner");
    const auto services = std::make_unique<TestServices>();
    struct NoPicture : QObject, ImagePickerSheetDelegate
    {
        void didPickingImage(const QImage &) override {}
    } delegate;
    std::unique_ptr<ImagePickerSheet> sheet;
    QPointer<ScanQrViewController> scan;
    const auto open = [&](const CameraSource &cameras) {
        if (scanner) {
            scan = new ScanQrViewController(services->kettles(), cameras, &QrCodesLoader::instance,
                                           installedScenes().device());
            window.setRootViewController(new NavigationController(scan));
        } else {
            window.setRootViewController(new PlaceholderViewController(QStringLiteral("个人资料")));
            sheet = std::make_unique<ImagePickerSheet>(std::nullopt, &delegate, cameras);
            sheet->showWithViewController(window.rootViewController());
        }
    };
    const auto known = [&] { return scanner ? scan && scan->knowsCameras() : sheet && sheet->knowsCameras(); };
    QTimer::singleShot(0, &app, [&] { open([]() -> Multimedia * { return nullptr; }); });
    if (longestGap(known) < 0)
        return 1;
    QTimer::singleShot(0, &app, [&] {
        if (how.endsWith("on-main")) {
            if (Multimedia *multimedia = MultimediaLoader::instance())
                multimedia->cameras();
        }
        open(&MultimediaLoader::instance);
    });
    const double stall = longestGap(known);
    printf("%f\n", stall);
    return stall < 0 ? 1 : 0;
}

void firstCameraScreen(benchmark::State &state, const char *offMain, const char *onMain)
{
    for (auto _ : state) {
        const double floor = floorGap(1000);
        const double stall = childStall({QString::fromLatin1(offMain)});
        const double onMainStall = childStall({QString::fromLatin1(onMain)});
        if (!report(state, stall, floor, onMainStall))
            return;
    }
}

void BM_FirstScanner(benchmark::State &state)
{
    firstCameraScreen(state, "--scanner-off-main", "--scanner-on-main");
}

void BM_FirstImagePicker(benchmark::State &state)
{
    firstCameraScreen(state, "--picker-off-main", "--picker-on-main");
}

BENCHMARK(BM_FirstAlarm)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstScanner)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstImagePicker)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LaunchPictureKept)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstWebPage)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && qstrcmp(argv[1], "--alarm-off-main") == 0)
        return runFirstAlarm(argc, argv, false);
    if (argc == 2 && qstrcmp(argv[1], "--alarm-on-main") == 0)
        return runFirstAlarm(argc, argv, true);
    if (argc == 3 && qstrcmp(argv[1], "--web-page") == 0)
        return runFirstWebPage(argc, argv, QString::fromUtf8(argv[2]));
    if (argc == 2 && (qstrncmp(argv[1], "--scanner-", 10) == 0 || qstrncmp(argv[1], "--picker-", 9) == 0))
        return runFirstCameraScreen(argc, argv, argv[1]);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Cold start as a user waits for it: from starting the process to its first
// frame. The application (the kettle program itself, on an empty cache
// folder: services, start-up, the window with the launch screen) against a
// bare one-window Qt program (ColdStart/BareWindow.cpp), each started as a
// process of its own in the same run, taking turns. A generic Qt plugin
// loaded through QT_QPA_GENERIC_PLUGINS (ColdStart/FirstFramePlugin) ends
// either process at its first frame, so the programs run unchanged. `ratio`
// = ours / bare, medians.
//
// Cases: offscreen, and in a real window (xcb) when a display is there
// (tools/with-xvfb.sh gives one); the peers refuse at once, or (silent
// peers) the broker and the REST service are a loopback port that accepts
// connections and never answers: the launch screen must come just as fast.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds from starting the program to its end at the first frame, or a
// negative number.
double timeToFirstFrame(const QString &program, const QString &widgetName, QProcessEnvironment environment)
{
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(FIRST_FRAME_PLUGIN_DIR));
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"),
                       widgetName.isEmpty() ? QStringLiteral("firstframe") : QStringLiteral("firstframe:") + widgetName);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start(program, {});
    if (!child.waitForFinished(30000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_ColdStart(benchmark::State &state)
{
    const bool silentPeers = state.range(0) == 1;
    const bool realWindow = state.range(1) == 1;
    if (realWindow && qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no display for a real window (run under tools/with-xvfb.sh)");
        return;
    }
    QTemporaryDir folder;
    QTcpServer silent;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), realWindow ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.info=false"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    if (silentPeers) {
        // Accepted by the kernel, never read nor answered.
        silent.listen(QHostAddress::LocalHost);
        const QString port = QString::number(silent.serverPort());
        environment.insert(QStringLiteral("KETTLE_BROKER_HOST"), QStringLiteral("127.0.0.1"));
        environment.insert(QStringLiteral("KETTLE_BROKER_PORT"), port);
        environment.insert(QStringLiteral("KETTLE_REST_BASE_URL"), QStringLiteral("http://127.0.0.1:%1/rest/").arg(port));
    } else {
        // Nothing listens there: refused at once.
        environment.insert(QStringLiteral("KETTLE_BROKER_PORT"), QStringLiteral("1"));
        environment.insert(QStringLiteral("KETTLE_REST_BASE_URL"), QStringLiteral("http://127.0.0.1:1/rest/"));
    }
    std::vector<double> ours;
    std::vector<double> bare;
    int run = 0;
    for (auto _ : state) {
        // A cold cache every time: nothing remembered, no app id.
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder.filePath(QStringLiteral("cache%1").arg(run++)));
        const double oursMs = timeToFirstFrame(QStringLiteral(KETTLE_PROGRAM), QStringLiteral("LaunchViewController"), environment);
        const double bareMs = timeToFirstFrame(QStringLiteral(BARE_WINDOW_PROGRAM), QString(), environment);
        if (oursMs < 0 || bareMs < 0) {
            state.SkipWithError("a program did not show its first frame");
            return;
        }
        ours.push_back(oursMs);
        bare.push_back(bareMs);
        state.SetIterationTime(oursMs / 1000);
    }
    state.counters["ours_ms"] = median(ours);
    state.counters["bare_ms"] = median(bare);
    state.counters["ratio"] = median(ours) / median(bare);
}

BENCHMARK(BM_ColdStart)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"silent_peers", "real_window"})
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Cold start to the first screen shown, offscreen: the application (services
// on an empty cache folder, start-up, the window with the launch screen)
// against a bare QApplication with one window, each in a process of its own
// started by this program in the same run, taking turns. `ratio` = ours /
// bare, medians of the time from starting the process to its first frame
// (the process ends there). The second case points the broker and the REST
// service at a loopback port that accepts connections and never answers:
// the launch screen must come just as fast.
#include "AppDelegate.h"
#include "Platform/BuildVersion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

QString programPath;

// Ends the process at the first paint of the widget named name (any widget
// when empty).
class FirstFrame : public QObject
{
public:
    explicit FirstFrame(QString name) : m_name(std::move(name)) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && (m_name.isEmpty() || watched->objectName() == m_name))
            QCoreApplication::exit(0);
        return false;
    }

private:
    QString m_name;
};

int runChild(int argc, char **argv, bool ours)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KettleColdStart"));
    BuildVersion::apply();
    FirstFrame frame(ours ? QStringLiteral("LaunchViewController") : QString());
    app.installEventFilter(&frame);
    if (ours) {
        AppDelegate delegate;
        delegate.applicationDidFinishLaunching();
        return app.exec();
    }
    QWidget window;
    window.resize(320, 568);
    window.show();
    return app.exec();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds from starting the child to its end, or a negative number.
double timeChild(const char *mode, const QProcessEnvironment &environment)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start(programPath, {QString::fromLatin1(mode)});
    if (!child.waitForFinished(30000) || child.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_ColdStart(benchmark::State &state)
{
    const bool silentPeers = state.range(0) == 1;
    QTemporaryDir folder;
    QTcpServer silent;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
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
        const double oursMs = timeChild("--ours", environment);
        const double bareMs = timeChild("--bare", environment);
        if (oursMs < 0 || bareMs < 0) {
            state.SkipWithError("a child did not show its first frame");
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

BENCHMARK(BM_ColdStart)->Arg(0)->Arg(1)->ArgNames({"silent_peers"})->Iterations(15)->UseManualTime()->Unit(
    benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && (qstrcmp(argv[1], "--ours") == 0 || qstrcmp(argv[1], "--bare") == 0))
        return runChild(argc, argv, qstrcmp(argv[1], "--ours") == 0);
    QCoreApplication app(argc, argv);
    programPath = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

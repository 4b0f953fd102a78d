// The running application's footprint: started offscreen (or on the
// platform QT_QPA_PLATFORM names) as main() starts it, against the stand-in
// and its simulated kettles on a real broker, signed in through the login
// screen's own sign-in flow, then left on the main screen with its current
// kettle live. Beside it, in the same run and
// for the same time, a bare QApplication with one window of the same size.
// Each is a process of its own started by this program; both are measured
// from outside, through /proc.
// Counters: rss_ratio (proportional set size, Pss of smaps_rollup, ours ÷
// bare; also as `ratio`), idle_cpu_percent (our CPU time, user + system, over
// the window, in % of one core), and the figures behind them. Targets: a
// ratio of at most 3 and at most 1 % of a core. KETTLE_BENCH_SECONDS sets the
// window (60 s by default); KETTLE_BENCH_SMAPS names a folder where both
// children's /proc/<pid>/smaps are saved at the end of it (ours.smaps,
// bare.smaps), to see what the proportional set size is made of.
#include "AppDelegate.h"
#include "Platform/BuildVersion.h"
#include "Service/KettleManager.h"
#include "Service/UserManager.h"
#include "UI/Login/SignInFlow.h"
#include "support/MosquittoBroker.h"
#include "support/ScopedEnvironment.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

namespace {

const char *const readyLine = "ready";

void sayReady()
{
    std::printf("%s\n", readyLine);
    std::fflush(stdout);
}

// Says ready at the first paint of any widget.
class FirstFrame : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_said) {
            m_said = true;
            sayReady();
        }
        return false;
    }

private:
    bool m_said = false;
};

int runBare(int argc, char **argv)
{
    QApplication app(argc, argv);
    FirstFrame frame;
    app.installEventFilter(&frame);
    QWidget window;
    window.resize(320, 568);
    window.show();
    return app.exec();
}

// As main() starts the application; once the launch screen has made way,
// the demo account signs in as the login screen does it, and the process
// says ready when the main screen's kettle is live.
int runOurs(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KettleFootprint"));
    BuildVersion::apply();
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();

    Disposable signIn;
    const SignInFlow flow(KettleManager::defaultInstance(), delegate);
    QTimer::singleShot(AppDelegate::kLaunchDelay + std::chrono::milliseconds(500), &app, [&signIn, flow] {
        signIn = flow.rac_signInThenReadKettles(UserManager::defaultInstance().rac_loginWithAccountPassword(
                                                    QStringLiteral("13800138000"), QStringLiteral("kettle2024")))
                     .subscribe([flow](const std::shared_ptr<User> &) { flow.gotoMainView(); },
                                [](const Error &) { QCoreApplication::exit(1); });
    });
    QTimer live;
    QObject::connect(&live, &QTimer::timeout, &app, [&live] {
        const KettlePtr kettle = KettleManager::defaultInstance().currentKettle();
        if (kettle && kettle->isConnected()) {
            live.stop();
            sayReady();
        }
    });
    live.start(100);
    const int code = app.exec();
    signIn.dispose();
    return code;
}

// Pss of the process in KiB, or a negative number.
double pssKiB(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toDouble();
    }
    return -1;
}

// Copies the process's smaps into the folder KETTLE_BENCH_SMAPS names, if any.
void saveSmaps(qint64 pid, const char *name)
{
    const QString folder = qEnvironmentVariable("KETTLE_BENCH_SMAPS");
    if (folder.isEmpty())
        return;
    // Read, not QFile::copy: /proc files report a size of 0.
    QFile source(QStringLiteral("/proc/%1/smaps").arg(pid));
    QFile target(QStringLiteral("%1/%2.smaps").arg(folder, QLatin1String(name)));
    if (source.open(QIODevice::ReadOnly) && target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        target.write(source.readAll());
}

// User + system CPU seconds of the process, or a negative number.
double cpuSeconds(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The command name may hold blanks: the fields are counted after it.
    const QByteArray stat = file.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// A child in one of the two modes, started and waited for until it is ready.
class Child
{
public:
    Child(const char *mode, const QProcessEnvironment &environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setReadChannel(QProcess::StandardOutput);
        m_process.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode)});
    }
    ~Child()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    bool waitUntilReady(int timeoutMs)
    {
        return QTest::qWaitFor(
            [this] {
                while (m_process.canReadLine()) {
                    if (m_process.readLine().trimmed() == readyLine)
                        m_ready = true;
                }
                return m_ready || m_process.state() == QProcess::NotRunning;
            },
            timeoutMs)
               && m_ready;
    }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    bool m_ready = false;
};

void BM_Footprint(benchmark::State &state)
{
    const int window = qEnvironmentVariableIsSet("KETTLE_BENCH_SECONDS")
                           ? qEnvironmentVariableIntValue("KETTLE_BENCH_SECONDS")
                           : 60;
    QTemporaryDir folder;
    MosquittoBroker broker;
    if (!broker.start()) {
        state.SkipWithError("mosquitto did not start");
        return;
    }
    ScopedEnvironment brokerSettings;
    broker.useForApplication(brokerSettings);
    QProcess cloud;
    cloud.setProgram(QStringLiteral(DEVCLOUD_SERVER));
    cloud.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--kettles")});
    cloud.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    cloud.start();
    if (!cloud.waitForStarted() || !QTest::qWaitFor([&] { return cloud.canReadLine(); }, 60000)) {
        state.SkipWithError("devcloud-server did not start");
        return;
    }
    const QString restBase = QString::fromUtf8(cloud.readLine()).trimmed().section(QLatin1Char(' '), -1);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Offscreen unless the caller chose a platform: tools/with-xvfb.sh runs
    // both children in real windows (xcb).
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.info=false"));
    environment.insert(QStringLiteral("KETTLE_REST_BASE_URL"), restBase);
    for (const char *place : {"DATA", "CONFIG", "CACHE"}) {
        environment.insert(QStringLiteral("XDG_%1_HOME").arg(QLatin1String(place)),
                           folder.filePath(QString::fromLatin1(place).toLower()));
    }

    for (auto _ : state) {
        Child ours("--ours", environment);
        Child bare("--bare", environment);
        if (!ours.waitUntilReady(60000) || !bare.waitUntilReady(60000)) {
            state.SkipWithError("a child did not come up");
            break;
        }
        const double oursBefore = cpuSeconds(ours.pid());
        const double bareBefore = cpuSeconds(bare.pid());
        QTest::qWait(window * 1000);
        const double oursCpu = cpuSeconds(ours.pid()) - oursBefore;
        const double bareCpu = cpuSeconds(bare.pid()) - bareBefore;
        const double oursPss = pssKiB(ours.pid());
        const double barePss = pssKiB(bare.pid());
        saveSmaps(ours.pid(), "ours");
        saveSmaps(bare.pid(), "bare");
        if (oursPss <= 0 || barePss <= 0) {
            state.SkipWithError("no proportional set size");
            break;
        }
        state.counters["ours_pss_mib"] = oursPss / 1024;
        state.counters["bare_pss_mib"] = barePss / 1024;
        state.counters["rss_ratio"] = oursPss / barePss;
        state.counters["ratio"] = oursPss / barePss;
        state.counters["idle_cpu_percent"] = 100 * oursCpu / window;
        state.counters["bare_idle_cpu_percent"] = 100 * bareCpu / window;
    }
    cloud.terminate();
    cloud.waitForFinished();
}

BENCHMARK(BM_Footprint)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && qstrcmp(argv[1], "--bare") == 0)
        return runBare(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], "--ours") == 0)
        return runOurs(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

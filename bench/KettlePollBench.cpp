// The status poll at scale: one account with 500 kettles, each polled once a
// second for a minute through the registry's device channel on a real
// broker, against the same run with no kettles. The simulated kettles and the
// REST stand-in run in a process of their own (devcloud-server), so what is
// measured is the application's side alone: its CPU time (user + system) and
// its resident memory.
// Counters: cpu_percent (of one core, above the run without kettles) and
// kib_per_kettle (resident memory added per kettle). Targets: at most 2 %
// and 20 KiB. KETTLE_BENCH_SECONDS shortens the minute for a quick look.
#include "Service/KettleManager.h"
#include "Service/UserManager.h"
#include "Service/WorkModeManager.h"
#include "support/CacheFolder.h"
#include "support/CloudTest.h"
#include "support/MosquittoBroker.h"
#include "support/ScopedEnvironment.h"
#include "support/TestServices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTest>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kettleCount = 500;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Resident memory of what is alive: freed heap is handed back first, so the
// high-water mark of a burst (the 500 owner look-ups of the list reading)
// does not count as kept.
double residentKiB()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / 1024.0 : 0;
}

// Runs the event loop for the window; answers the CPU seconds spent.
double cpuDuring(int seconds)
{
    const double before = cpuSeconds();
    QTest::qWait(seconds * 1000);
    return cpuSeconds() - before;
}

void KettlePoll(benchmark::State &state)
{
    const int window = qEnvironmentVariableIsSet("KETTLE_BENCH_SECONDS")
                           ? qEnvironmentVariableIntValue("KETTLE_BENCH_SECONDS")
                           : 60;
    CacheFolder::useTemporaryCacheHome();
    useTemporaryDataFolder();
    MosquittoBroker broker;
    if (!broker.start()) {
        state.SkipWithError("mosquitto did not start");
        return;
    }
    ScopedEnvironment brokerSettings;
    broker.useForApplication(brokerSettings);

    // The stand-in with 500 more kettles in the demo account, each simulated;
    // the simulated kettles are spread over three processes (libmosquitto's
    // loop sees no descriptor past 1023), the first of which serves REST.
    constexpr int processes = 3;
    std::vector<std::unique_ptr<QProcess>> clouds;
    for (int i = 0; i < processes; ++i) {
        auto cloud = std::make_unique<QProcess>();
        cloud->setProgram(QStringLiteral(DEVCLOUD_SERVER));
        cloud->setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--kettles"),
                             QStringLiteral("--extra-kettles"), QString::number(kettleCount), QStringLiteral("--slice"),
                             QStringLiteral("%1/%2").arg(i).arg(processes)});
        cloud->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        cloud->start();
        if (!cloud->waitForStarted() || !QTest::qWaitFor([&] { return cloud->canReadLine(); }, 60000)) {
            state.SkipWithError("devcloud-server did not start");
            return;
        }
        clouds.push_back(std::move(cloud));
    }
    const QString line = QString::fromUtf8(clouds.front()->readLine()).trimmed();
    qputenv("KETTLE_REST_BASE_URL", line.section(QLatin1Char(' '), -1).toUtf8());

    for (auto _ : state) {
        TestServices services;
        KettleManager &registry = services.kettles();
        registry.start();
        if (!QTest::qWaitFor([&] { return registry.isChannelOpen(); }, 10000)) {
            state.SkipWithError("the device channel did not open");
            break;
        }
        bool signedIn = false;
        const Disposable login = services.users()
                                     .rac_loginWithAccountPassword(QStringLiteral("13800138000"),
                                                                   QStringLiteral("kettle2024"))
                                     .subscribe([&](const std::shared_ptr<User> &) { signedIn = true; });
        if (!QTest::qWaitFor([&] { return signedIn; }, 10000)) {
            state.SkipWithError("no sign-in");
            break;
        }

        // The catalogue of every model is part of both runs: a per-model
        // cost the registry's first kettle of a model brings, not a kettle's.
        int loaded = 0;
        Disposable loads;
        for (const char *model : {"3402H", "3461H", "3433H", "3448H", "3417H"}) {
            loads.add(services.services()
                          .modes()
                          .rac_readInitialModesByKettleType(QString::fromLatin1(model))
                          .subscribe({}, [&](const Error &) { ++loaded; }, [&] { ++loaded; }));
        }
        if (!QTest::qWaitFor([&] { return loaded == 5; }, 10000)) {
            state.SkipWithError("the mode catalogue did not load");
            break;
        }

        // The run without kettles.
        const double idleCpu = cpuDuring(window);
        const double idleKiB = residentKiB();

        bool listed = false;
        const Disposable list = registry.rac_readAllKettle().subscribe({}, {}, [&] { listed = true; });
        const auto connected = [&] {
            const QList<KettlePtr> kettles = registry.getAllKettles();
            return std::count_if(kettles.cbegin(), kettles.cend(),
                                 [](const KettlePtr &kettle) { return kettle->isConnected(); });
        };
        if (!QTest::qWaitFor([&] { return listed && connected() >= kettleCount; }, 60000)) {
            qWarning() << "listed" << listed << registry.getAllKettles().size() << "kettles," << connected()
                       << "connected";
            state.SkipWithError("the kettles did not all answer");
            break;
        }
        const double busyCpu = cpuDuring(window);
        const double busyKiB = residentKiB();
        const qsizetype still = connected();

        state.counters["kettles"] = double(registry.getAllKettles().size());
        state.counters["connected_at_end"] = double(still);
        state.counters["cpu_percent"] = 100.0 * (busyCpu - idleCpu) / window;
        state.counters["kib_per_kettle"] = (busyKiB - idleKiB) / double(registry.getAllKettles().size());
        list.dispose();
        login.dispose();
        loads.dispose();
    }
    for (const auto &cloud : clouds) {
        cloud->terminate();
        cloud->waitForFinished();
    }
}

BENCHMARK(KettlePoll)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("kettle.mqtt.info=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The data cache against the floor it is built on: every disk operation is
// compared with a plain atomic file write (QSaveFile) or a plain file read of
// the same bytes, timed in the same loop; `ratio` = ours / floor.
#include "Platform/KeyValueCache.h"
#include "Utils/CacheEntries/KeyValueCacheEntries.h"
#include "support/CacheFolder.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QHash>
#include <QImage>
#include <QRandomGenerator>
#include <QSaveFile>

#include <chrono>
#include <mutex>

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kKeys = 16;

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

bool floorWrite(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

// Times ours and the floor in turns over the keys; the manual time is ours.
template<typename Ours, typename Floor>
void compare(benchmark::State &state, qsizetype bytes, Ours ours, Floor floor)
{
    double oursTotal = 0;
    double floorTotal = 0;
    int i = 0;
    for (auto _ : state) {
        const QString key = QString::number(i++ % kKeys);
        const Clock::time_point start = Clock::now();
        const bool oursOk = ours(key);
        const Clock::time_point middle = Clock::now();
        const bool floorOk = floor(key);
        const Clock::time_point end = Clock::now();
        if (!oursOk || !floorOk)
            state.SkipWithError("an operation failed");
        oursTotal += seconds(start, middle);
        floorTotal += seconds(middle, end);
        state.SetIterationTime(seconds(start, middle));
    }
    state.counters["ratio"] = oursTotal / floorTotal;
    state.SetBytesProcessed(state.iterations() * bytes);
}

// Both levels' waiting write against QSaveFile's write and commit.
void cacheWrite(benchmark::State &state)
{
    CacheFolder folder;
    KeyValueCache cache(QStringLiteral("DataCache"), folder.path());
    const QByteArray data = randomBytes(state.range(0));
    compare(
        state, data.size(),
        [&](const QString &key) {
            KeyValueCacheEntries::setFileDataForKey(cache, data, key);
            return true;
        },
        [&](const QString &key) { return floorWrite(folder.path() + "/floor" + key, data); });
}

// Both levels' waiting read of an entry that only the disk holds (the
// waiting read does not fill the memory level) against QFile's read.
void cacheRead(benchmark::State &state)
{
    CacheFolder folder;
    KeyValueCache cache(QStringLiteral("DataCache"), folder.path());
    const QByteArray data = randomBytes(state.range(0));
    for (int k = 0; k < kKeys; ++k) {
        const QString key = QString::number(k);
        KeyValueCacheEntries::setFileDataForKey(cache, data, key);
        if (!floorWrite(folder.path() + "/floor" + key, data))
            state.SkipWithError("floor write failed");
    }
    cache.purgeMemory();
    compare(
        state, data.size(),
        [&](const QString &key) {
            return KeyValueCacheEntries::fileDataForKey(cache, key).size() == data.size();
        },
        [&](const QString &key) {
            QFile file(folder.path() + "/floor" + key);
            return file.open(QIODevice::ReadOnly) && file.readAll().size() == data.size();
        });
}

// A picture found in the memory level. Its budget is 1 µs: `ratio` = the time
// of one hit / 1 µs; `vs_hash` compares it with a bare locked hash lookup.
void memoryHit(benchmark::State &state)
{
    CacheFolder folder;
    KeyValueCache cache(QStringLiteral("DataCache"), folder.path());
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    const QString key = QStringLiteral("http://127.0.0.1:8080/images/mode/icon_42.png");
    KeyValueCacheEntries::setImageForKey(cache, picture, key);
    std::mutex mutex;
    const QHash<QString, QImage> hash{{key, picture}};
    double ours = 0;
    double floor = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (int n = 0; n < 100; ++n)
            benchmark::DoNotOptimize(KeyValueCacheEntries::imageForKey(cache, key));
        const Clock::time_point middle = Clock::now();
        for (int n = 0; n < 100; ++n) {
            std::lock_guard lock(mutex);
            benchmark::DoNotOptimize(hash.value(key));
        }
        const Clock::time_point end = Clock::now();
        ours += seconds(start, middle) / 100;
        floor += seconds(middle, end) / 100;
        state.SetIterationTime(seconds(start, middle) / 100);
    }
    const double hit = ours / double(state.iterations());
    state.counters["hit_ns"] = hit * 1e9;
    state.counters["ratio"] = hit / 1e-6;
    state.counters["vs_hash"] = ours / floor;
}
} // namespace

BENCHMARK(cacheWrite)->Arg(4 * 1024)->Arg(256 * 1024)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(cacheRead)->Arg(4 * 1024)->Arg(256 * 1024)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(memoryHit)->UseManualTime();

BENCHMARK_MAIN();

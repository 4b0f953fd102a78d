// Values of a long-lived subject through flattenMap, against the same values
// through map, interleaved in batches: `ratio` = flattenMap / map. The memory
// figure `heldBytesPerValue` is what the heap holds more per value that went
// through one flattenMap subscription that stays open: flat means near 0.
#include "Platform/ScopedDisposable.h"
#include "Platform/Subject.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>

namespace {

constexpr int kBatch = 1000;
constexpr int kHeldValues = 200000;

double seconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

double heldBytesPerValue()
{
    const Subject<int> subject;
    long long sum = 0;
    const ScopedDisposable subscription = subject.signal()
                                              .flattenMap([](int v) { return Signal<int>::value(v); })
                                              .subscribe([&sum](int v) { sum += v; });
    subject.sendNext(0); // the first value makes what every later one reuses
    const auto before = mallinfo2().uordblks;
    for (int i = 1; i <= kHeldValues; ++i)
        subject.sendNext(i);
    const auto after = mallinfo2().uordblks;
    benchmark::DoNotOptimize(sum);
    return (double(after) - double(before)) / kHeldValues;
}

void FlattenMapOnASubject(benchmark::State &state)
{
    const Subject<int> flattened;
    const Subject<int> mapped;
    long long sum = 0;
    const ScopedDisposable first = flattened.signal()
                                       .flattenMap([](int v) { return Signal<int>::value(v); })
                                       .subscribe([&sum](int v) { sum += v; });
    const ScopedDisposable second = mapped.signal().map([](int v) { return v; }).subscribe([&sum](int v) { sum += v; });
    double ours = 0;
    double floor = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i)
            flattened.sendNext(i);
        const auto middle = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i)
            mapped.sendNext(i);
        const auto end = std::chrono::steady_clock::now();
        ours += seconds(start, middle);
        floor += seconds(middle, end);
        state.SetIterationTime(seconds(start, middle));
    }
    benchmark::DoNotOptimize(sum);
    state.counters["ratio"] = ours / floor;
    state.counters["heldBytesPerValue"] = heldBytesPerValue();
    state.SetItemsProcessed(state.iterations() * kBatch);
}

} // namespace

BENCHMARK(FlattenMapOnASubject)->UseManualTime();
BENCHMARK_MAIN();

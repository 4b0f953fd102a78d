#include "Platform/Signal.h"
#include "support/EventLoop.h"
#include "support/SignalRecorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

namespace {

const Error kFailure{QStringLiteral("Test"), 7, QStringLiteral("failed")};

// A signal that counts how often it was subscribed to and cleaned up.
struct CountedSignal
{
    std::shared_ptr<std::atomic<int>> runs = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> cleanUps = std::make_shared<std::atomic<int>>(0);

    Signal<int> make(std::function<void(const Subscriber<int> &)> body) const
    {
        return Signal<int>([runs = runs, cleanUps = cleanUps, body](const Subscriber<int> &subscriber) {
            ++*runs;
            subscriber.add(Disposable([cleanUps] { ++*cleanUps; }));
            body(subscriber);
        });
    }
};

} // namespace

TEST(Signal, EndingsOfOneSubscription)
{
    struct Case
    {
        const char *name;
        Signal<int> signal;
        QList<int> values;
        std::optional<Error> error;
        bool completed;
    };
    const std::vector<Case> cases = {
        {"one value then completion", Signal<int>::value(4), {4}, std::nullopt, true},
        {"completion without a value", Signal<int>::empty(), {}, std::nullopt, true},
        {"error", Signal<int>::error(kFailure), {}, kFailure, false},
        {"never", Signal<int>::never(), {}, std::nullopt, false},
        {"nothing after completion", Signal<int>([](const Subscriber<int> &s) {
             s.sendNext(1);
             s.sendCompleted();
             s.sendNext(2);
             s.sendError(kFailure);
         }),
         {1}, std::nullopt, true},
        {"nothing after an error", Signal<int>([](const Subscriber<int> &s) {
             s.sendError(kFailure);
             s.sendNext(2);
             s.sendCompleted();
         }),
         {}, kFailure, false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const SignalRecorder<int> recorder(test.signal);
        EXPECT_EQ(recorder.values(), test.values);
        EXPECT_EQ(recorder.error(), test.error);
        EXPECT_EQ(recorder.completed(), test.completed);
        // An ended subscription is over: disposed, its clean-up run.
        EXPECT_EQ(recorder.subscription().isDisposed(), test.completed || test.error.has_value());
    }
}

TEST(Signal, IsColdAndRunsOncePerSubscription)
{
    const CountedSignal counted;
    const Signal<int> signal = counted.make([](const Subscriber<int> &s) {
        s.sendNext(1);
        s.sendCompleted();
    });
    const Signal<QString> mapped = signal.map([](int v) { return QString::number(v); });
    EXPECT_EQ(counted.runs->load(), 0);

    const SignalRecorder<QString> first(mapped);
    const SignalRecorder<QString> second(mapped);
    EXPECT_EQ(counted.runs->load(), 2);
    EXPECT_EQ(counted.cleanUps->load(), 2);
    EXPECT_EQ(first.values(), QList<QString>{"1"});
    EXPECT_EQ(second.values(), QList<QString>{"1"});
}

TEST(Signal, DisposalCleansUpAndSilences)
{
    const CountedSignal counted;
    auto late = std::make_shared<std::optional<Subscriber<int>>>();
    const Signal<int> signal = counted.make([late](const Subscriber<int> &s) { *late = s; });
    const SignalRecorder<int> recorder(signal.map([](int v) { return v * 2; }));
    recorder.subscription().dispose();
    EXPECT_EQ(counted.cleanUps->load(), 1);
    EXPECT_TRUE((*late)->isDisposed());
    (*late)->sendNext(1);
    (*late)->sendCompleted();
    EXPECT_TRUE(recorder.values().isEmpty());
    EXPECT_FALSE(recorder.ended());
    late->reset();
}

TEST(Signal, OperatorsOnValues)
{
    const Signal<int> three([](const Subscriber<int> &s) {
        s.sendNext(1);
        s.sendNext(2);
        s.sendNext(3);
        s.sendCompleted();
    });
    struct Case
    {
        const char *name;
        Signal<int> signal;
        QList<int> values;
    };
    const std::vector<Case> cases = {
        {"map", three.map([](int v) { return v * 10; }), {10, 20, 30}},
        {"filter", three.filter([](int v) { return v != 2; }), {1, 3}},
        {"take", three.take(2), {1, 2}},
        {"take none", three.take(0), {}},
        {"startWith", three.startWith(0), {0, 1, 2, 3}},
        {"concat", three.concat(Signal<int>::value(9)), {1, 2, 3, 9}},
        {"then", three.then([] { return Signal<int>::value(5); }), {5}},
        {"flattenMap", three.flattenMap([](int v) { return Signal<int>::value(v).concat(Signal<int>::value(-v)); }),
         {1, -1, 2, -2, 3, -3}},
        {"merge", Signal<int>::merge({three, Signal<int>::value(4)}), {1, 2, 3, 4}},
        {"catchError", Signal<int>::error(kFailure).catchError([](const Error &e) { return Signal<int>::value(int(e.code)); }),
         {7}},
        {"doNext", three.doNext([](int) {}), {1, 2, 3}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const SignalRecorder<int> recorder(test.signal);
        EXPECT_EQ(recorder.values(), test.values);
        EXPECT_TRUE(recorder.completed());
    }

    const SignalRecorder<QList<int>> collected(three.collect());
    EXPECT_EQ(collected.values(), (QList<QList<int>>{{1, 2, 3}}));
}

TEST(Signal, ErrorsPassThroughOperators)
{
    const Signal<int> failing = Signal<int>::value(1).concat(Signal<int>::error(kFailure));
    struct Case
    {
        const char *name;
        Signal<int> signal;
        QList<int> values;
    };
    const std::vector<Case> cases = {
        {"map", failing.map([](int v) { return v + 1; }), {2}},
        {"then skips the next signal", failing.then([] { return Signal<int>::value(5); }), {}},
        {"flattenMap: outer", failing.flattenMap([](int v) { return Signal<int>::value(v); }), {1}},
        {"flattenMap: inner", Signal<int>::value(1).flattenMap([](int) { return Signal<int>::error(kFailure); }), {}},
        {"merge", Signal<int>::merge({Signal<int>::never(), failing}), {1}},
        {"catchError's own error", failing.catchError([](const Error &) { return Signal<int>::error(kFailure); }), {1}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const SignalRecorder<int> recorder(test.signal);
        EXPECT_EQ(recorder.values(), test.values);
        EXPECT_EQ(recorder.error(), kFailure);
        EXPECT_FALSE(recorder.completed());
    }
}

TEST(Signal, FlattenMapCompletesWhenEveryInnerSignalHas)
{
    auto inners = std::make_shared<std::vector<Subscriber<int>>>();
    const Signal<int> outer = Signal<int>::value(1).concat(Signal<int>::value(2));
    const SignalRecorder<int> recorder(outer.flattenMap([inners](int) {
        return Signal<int>([inners](const Subscriber<int> &s) { inners->push_back(s); });
    }));
    ASSERT_EQ(inners->size(), 2u);
    (*inners)[1].sendNext(20);
    (*inners)[1].sendCompleted();
    EXPECT_FALSE(recorder.completed());
    (*inners)[0].sendNext(10);
    (*inners)[0].sendCompleted();
    EXPECT_EQ(recorder.values(), (QList<int>{20, 10}));
    EXPECT_TRUE(recorder.completed());

    // Disposing of the whole disposes of the inner subscriptions still running.
    inners->clear();
    const SignalRecorder<int> running(outer.flattenMap([inners](int) {
        return Signal<int>([inners](const Subscriber<int> &s) { inners->push_back(s); });
    }));
    running.subscription().dispose();
    for (const auto &inner : *inners)
        EXPECT_TRUE(inner.isDisposed());
    inners->clear();
}

TEST(Signal, ZipPairsValuesInTheSignalsOrder)
{
    auto first = std::make_shared<std::optional<Subscriber<int>>>();
    const Signal<int> late([first](const Subscriber<int> &s) { *first = s; });
    const SignalRecorder<QList<int>> zipped(Signal<int>::zip({late, Signal<int>::value(2), Signal<int>::value(3)}));
    EXPECT_TRUE(zipped.values().isEmpty());
    (*first)->sendNext(1);
    EXPECT_EQ(zipped.values(), (QList<QList<int>>{{1, 2, 3}}));
    // The other signals have completed with nothing left: the zip is over.
    EXPECT_TRUE(zipped.completed());
    first->reset();

    const SignalRecorder<QList<int>> none(Signal<int>::zip({}));
    EXPECT_EQ(none.values(), QList<QList<int>>{{}});
    EXPECT_TRUE(none.completed());

    const SignalRecorder<QList<int>> withEmpty(Signal<int>::zip({Signal<int>::value(1), Signal<int>::empty()}));
    EXPECT_TRUE(withEmpty.values().isEmpty());
    EXPECT_TRUE(withEmpty.completed());

    const SignalRecorder<QList<int>> failed(Signal<int>::zip({Signal<int>::never(), Signal<int>::error(kFailure)}));
    EXPECT_EQ(failed.error(), kFailure);
}

TEST(Signal, DoFinallyRunsOnceHoweverTheSubscriptionEnds)
{
    struct Case
    {
        const char *name;
        Signal<int> signal;
        bool dispose;
    };
    const std::vector<Case> cases = {
        {"completion", Signal<int>::value(1), false},
        {"error", Signal<int>::error(kFailure), false},
        {"disposal", Signal<int>::never(), true},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        int finals = 0;
        const SignalRecorder<int> recorder(test.signal.doFinally([&finals] { ++finals; }));
        if (test.dispose) {
            EXPECT_EQ(finals, 0);
            recorder.subscription().dispose();
        }
        recorder.subscription().dispose();
        EXPECT_EQ(finals, 1);
    }
}

TEST(Signal, DoErrorAndDoCompletedSeeTheirEvent)
{
    std::optional<Error> seen;
    const SignalRecorder<int> failed(Signal<int>::error(kFailure).doError([&seen](const Error &e) { seen = e; }));
    EXPECT_EQ(seen, kFailure);
    EXPECT_EQ(failed.error(), kFailure);

    bool completed = false;
    const SignalRecorder<int> done(Signal<int>::value(1).doCompleted([&completed] { completed = true; }));
    EXPECT_TRUE(completed);
    EXPECT_TRUE(done.completed());
}

TEST(Signal, ReplayRunsOnceAtOnceAndRepeatsToEverySubscriber)
{
    const CountedSignal counted;
    auto source = std::make_shared<std::optional<Subscriber<int>>>();
    const Signal<int> replayed = counted.make([source](const Subscriber<int> &s) { *source = s; }).replay();
    EXPECT_EQ(counted.runs->load(), 1);

    const SignalRecorder<int> early(replayed);
    (*source)->sendNext(5);
    const SignalRecorder<int> middle(replayed);
    (*source)->sendCompleted();
    const SignalRecorder<int> late(replayed);
    for (const auto *recorder : {&early, &middle, &late}) {
        EXPECT_EQ(recorder->values(), QList<int>{5});
        EXPECT_TRUE(recorder->completed());
    }
    EXPECT_EQ(counted.runs->load(), 1);
    source->reset();

    const SignalRecorder<int> failed(Signal<int>::error(kFailure).replay());
    EXPECT_EQ(failed.error(), kFailure);
}

TEST(Signal, DeliverOnTheMainThreadKeepsOrderAndHonoursDisposal)
{
    // Events sent from a worker thread arrive on the main thread, in order.
    const Signal<int> fromWorker([](const Subscriber<int> &s) {
        std::thread([s] {
            for (int i = 0; i < 100; ++i)
                s.sendNext(i);
            s.sendCompleted();
        }).detach();
    });
    const SignalRecorder<int> recorder(fromWorker.deliverOn(Scheduler::mainThread()));
    ASSERT_TRUE(recorder.waitForEnd());
    QList<int> expected;
    for (int i = 0; i < 100; ++i)
        expected.append(i);
    EXPECT_EQ(recorder.values(), expected);
    EXPECT_TRUE(recorder.allOnMainThread());

    // Even a signal that sends at once, on the main thread, delivers later.
    const SignalRecorder<int> deferred(Signal<int>::value(1).deliverOn(Scheduler::mainThread()));
    EXPECT_FALSE(deferred.ended());
    // Disposed of before its turn: nothing arrives.
    deferred.subscription().dispose();
    processPostedEvents();
    EXPECT_TRUE(deferred.values().isEmpty());
    EXPECT_FALSE(deferred.ended());
}

TEST(Signal, DeliverOnABackgroundSchedulerIsSerial)
{
    const Signal<int> many([](const Subscriber<int> &s) {
        for (int i = 0; i < 200; ++i)
            s.sendNext(i);
        s.sendCompleted();
    });
    auto threadsSeen = std::make_shared<std::atomic<bool>>(true);
    const SignalRecorder<int> recorder(many.deliverOn(Scheduler::background()).doNext([threadsSeen](int) {
        if (Scheduler::mainThread().isCurrent())
            *threadsSeen = false;
    }));
    ASSERT_TRUE(recorder.waitForEnd());
    const QList<int> values = recorder.values();
    EXPECT_EQ(values.size(), 200);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_TRUE(threadsSeen->load());
}

TEST(Signal, SubscribeOnRunsTheProducerThere)
{
    const Signal<bool> where([](const Subscriber<bool> &s) {
        s.sendNext(Scheduler::mainThread().isCurrent());
        s.sendCompleted();
    });
    const SignalRecorder<bool> recorder(
        where.subscribeOn(Scheduler::background(Scheduler::Priority::High)).deliverOn(Scheduler::mainThread()));
    ASSERT_TRUE(recorder.waitForEnd());
    EXPECT_EQ(recorder.values(), QList<bool>{false});
    EXPECT_TRUE(recorder.allOnMainThread());
}

TEST(Signal, IntervalTicksOnTheMainThreadUntilDisposed)
{
    const SignalRecorder<QDateTime> recorder(interval(5ms));
    ASSERT_TRUE(waitUntil([&] { return recorder.values().size() >= 3; }));
    recorder.subscription().dispose();
    const qsizetype ticks = recorder.values().size();
    std::atomic<bool> later = false;
    Scheduler::mainThread().scheduleAfter(30ms, [&] { later = true; });
    ASSERT_TRUE(waitUntil([&] { return later.load(); }));
    EXPECT_EQ(recorder.values().size(), ticks);
    EXPECT_TRUE(recorder.allOnMainThread());
    EXPECT_FALSE(recorder.ended());
}

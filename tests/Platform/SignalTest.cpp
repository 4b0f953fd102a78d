/*
 * Tests the Signal reactive type through SignalRecorder, which subscribes on construction and
 * records values, error, completion and the subscription. The tests cover how one subscription
 * ends, that signals are cold, what disposal does, the value operators, how errors cross them, and
 * the inner subscriptions of flattenMap. They also cover zip and replay, delivery on the main
 * thread and on background schedulers, and that events from several threads never overlap. The
 * last test drives interval, deliverOn and subscribeOn with a ManualScheduler, whose clock moves
 * only through advanceBy.
 */
#include "Platform/ManualScheduler.h"
#include "Platform/Signal.h"
#include "Platform/Subject.h"
#include "support/EventLoop.h"
#include "support/SignalRecorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using namespace std::chrono_literals;

namespace {

// The error's code, 7, is what the catchError row turns back into a value.
const Error kFailure{QStringLiteral("Test"), 7, QStringLiteral("failed")};

// A signal that never sends anything.
const Signal<int> kSilent([](const Subscriber<int> &) {});

// A signal that counts how often it was subscribed to and cleaned up.
struct CountedSignal
{
    // The shared_ptr counters are held by every copy of the producer lambda, so the struct still
    // sees counts from subscriptions made through copies.
    std::shared_ptr<std::atomic<int>> runs = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> cleanUps = std::make_shared<std::atomic<int>>(0);

    Signal<int> make(std::function<void(const Subscriber<int> &)> body) const
    {
        // runs and cleanUps are captured by value, so the produced signal keeps the counters
        // alive.
        return Signal<int>([runs = runs, cleanUps = cleanUps, body](const Subscriber<int> &subscriber) {
            ++*runs;
            // The clean-up is added before the body runs, so it is counted even when the body ends
            // the subscription at once.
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
        {"nothing", kSilent, {}, std::nullopt, false},
        {"nothing after completion", Signal<int>([](const Subscriber<int> &s) {
             s.sendNext(1);
             s.sendCompleted();
             // Once the subscription has completed, the second value and the error are both
             // dropped.
             s.sendNext(2);
             s.sendError(kFailure);
         }),
         {1}, std::nullopt, true},
        {"nothing after an error", Signal<int>([](const Subscriber<int> &s) {
             s.sendError(kFailure);
             // After an error, a later value or completion is dropped the same way.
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
    // map only builds a new signal, so the producer has not run yet.
    EXPECT_EQ(counted.runs->load(), 0);

    const SignalRecorder<QString> first(mapped);
    const SignalRecorder<QString> second(mapped);
    // Each recorder runs the producer once, and each run completes, so each one's clean-up runs
    // too.
    EXPECT_EQ(counted.runs->load(), 2);
    EXPECT_EQ(counted.cleanUps->load(), 2);
    EXPECT_EQ(first.values(), QList<QString>{"1"});
    EXPECT_EQ(second.values(), QList<QString>{"1"});
}

TEST(Signal, DisposalCleansUpAndSilences)
{
    const CountedSignal counted;
    // The producer keeps a copy of its subscriber here so the test can send after disposal.
    auto late = std::make_shared<std::optional<Subscriber<int>>>();
    const Signal<int> signal = counted.make([late](const Subscriber<int> &s) { *late = s; });
    const SignalRecorder<int> recorder(signal.map([](int v) { return v * 2; }));
    recorder.subscription().dispose();
    // Disposing of the mapped subscription reaches the source's subscription: its clean-up runs
    // once and its subscriber reports disposed.
    EXPECT_EQ(counted.cleanUps->load(), 1);
    EXPECT_TRUE((*late)->isDisposed());
    (*late)->sendNext(1);
    (*late)->sendCompleted();
    EXPECT_TRUE(recorder.values().isEmpty());
    // The completion sent after disposal does not end the recorder.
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
    // Every source here sends at once when subscribed, so each order is fixed. flattenMap's inner
    // signal completes before the next outer value arrives, giving 1, -1, 2, -2, 3, -3, and merge
    // subscribes in list order.
    const std::vector<Case> cases = {
        {"map", three.map([](int v) { return v * 10; }), {10, 20, 30}},
        {"take", three.take(2), {1, 2}},
        {"take none", three.take(0), {}},
        {"startWith", three.startWith(0), {0, 1, 2, 3}},
        {"concat", three.concat(Signal<int>::value(9)), {1, 2, 3, 9}},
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

    // collect sends a single list of all the values once its source completes.
    const SignalRecorder<QList<int>> collected(three.collect());
    EXPECT_EQ(collected.values(), (QList<QList<int>>{{1, 2, 3}}));
}

TEST(Signal, ErrorsPassThroughOperators)
{
    // This signal sends 1 and then fails.
    const Signal<int> failing = Signal<int>::value(1).concat(Signal<int>::error(kFailure));
    struct Case
    {
        const char *name;
        Signal<int> signal;
        QList<int> values;
    };
    const std::vector<Case> cases = {
        {"map", failing.map([](int v) { return v + 1; }), {2}},
        {"flattenMap: outer", failing.flattenMap([](int v) { return Signal<int>::value(v); }), {1}},
        {"flattenMap: inner", Signal<int>::value(1).flattenMap([](int) { return Signal<int>::error(kFailure); }), {}},
        {"merge", Signal<int>::merge({kSilent, failing}), {1}},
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
    // The inner signals never send on their own, so inners keeps their subscribers for the test to
    // drive, here in reverse order.
    const SignalRecorder<int> recorder(outer.flattenMap([inners](int) {
        return Signal<int>([inners](const Subscriber<int> &s) { inners->push_back(s); });
    }));
    ASSERT_EQ(inners->size(), 2u);
    (*inners)[1].sendNext(20);
    (*inners)[1].sendCompleted();
    // The outer signal has completed, but the first inner signal is still open.
    EXPECT_FALSE(recorder.completed());
    (*inners)[0].sendNext(10);
    (*inners)[0].sendCompleted();
    // Values come in the order they were sent, not in the order of the outer values.
    EXPECT_EQ(recorder.values(), (QList<int>{20, 10}));
    EXPECT_TRUE(recorder.completed());

    // Disposing of the whole disposes of the inner subscriptions still running.
    inners->clear();
    const SignalRecorder<int> running(outer.flattenMap([inners](int) {
        return Signal<int>([inners](const Subscriber<int> &s) { inners->push_back(s); });
    }));
    // The whole is disposed of while both inner signals are still open.
    running.subscription().dispose();
    for (const auto &inner : *inners)
        EXPECT_TRUE(inner.isDisposed());
    inners->clear();
}

TEST(Signal, ZipPairsValuesInTheSignalsOrder)
{
    auto first = std::make_shared<std::optional<Subscriber<int>>>();
    // The first signal sends only when the test does.
    const Signal<int> late([first](const Subscriber<int> &s) { *first = s; });
    const SignalRecorder<QList<int>> zipped(Signal<int>::zip({late, Signal<int>::value(2), Signal<int>::value(3)}));
    EXPECT_TRUE(zipped.values().isEmpty());
    (*first)->sendNext(1);
    // Each row takes one value from every signal, in list order.
    EXPECT_EQ(zipped.values(), (QList<QList<int>>{{1, 2, 3}}));
    // The other signals have completed with nothing left: the zip is over.
    EXPECT_TRUE(zipped.completed());
    first->reset();

    // A zip of no signals sends one empty row and completes.
    const SignalRecorder<QList<int>> none(Signal<int>::zip({}));
    EXPECT_EQ(none.values(), QList<QList<int>>{{}});
    EXPECT_TRUE(none.completed());

    // One signal completes with nothing, so no row can ever form.
    const SignalRecorder<QList<int>> withEmpty(Signal<int>::zip({Signal<int>::value(1), Signal<int>::empty()}));
    EXPECT_TRUE(withEmpty.values().isEmpty());
    EXPECT_TRUE(withEmpty.completed());

    // The error ends the zip even though kSilent never sends.
    const SignalRecorder<QList<int>> failed(Signal<int>::zip({kSilent, Signal<int>::error(kFailure)}));
    EXPECT_EQ(failed.error(), kFailure);
}

TEST(Signal, ReplayRunsOnceAtOnceAndRepeatsToEverySubscriber)
{
    const CountedSignal counted;
    auto source = std::make_shared<std::optional<Subscriber<int>>>();
    // replay subscribes to its source at once, before anyone subscribes to it.
    const Signal<int> replayed = counted.make([source](const Subscriber<int> &s) { *source = s; }).replay();
    EXPECT_EQ(counted.runs->load(), 1);

    // early subscribes before the value, middle after it, and late after completion.
    const SignalRecorder<int> early(replayed);
    (*source)->sendNext(5);
    const SignalRecorder<int> middle(replayed);
    (*source)->sendCompleted();
    const SignalRecorder<int> late(replayed);
    for (const auto *recorder : {&early, &middle, &late}) {
        EXPECT_EQ(recorder->values(), QList<int>{5});
        EXPECT_TRUE(recorder->completed());
    }
    // However many subscribers, the source still ran only once.
    EXPECT_EQ(counted.runs->load(), 1);
    source->reset();

    // A replayed error reaches a subscriber that comes after it.
    const SignalRecorder<int> failed(Signal<int>::error(kFailure).replay());
    EXPECT_EQ(failed.error(), kFailure);
}

TEST(Signal, DeliverOnTheMainThreadKeepsOrderAndHonoursDisposal)
{
    // Events sent from a worker thread arrive on the main thread, in order.
    const Signal<int> fromWorker([](const Subscriber<int> &s) {
        // The detached thread keeps its own copy of the subscriber, and waitForEnd waits until it
        // completes.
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
    // value(1) sends at once, but deliverOn queues it for the main thread's event loop.
    EXPECT_FALSE(deferred.ended());
    // Disposed of before its turn: nothing arrives.
    deferred.subscription().dispose();
    // The queued delivery runs now and finds its subscription disposed.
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
    // This flag starts true and turns false if any value is handled on the main thread.
    auto threadsSeen = std::make_shared<std::atomic<bool>>(true);
    const SignalRecorder<int> recorder(many.deliverOn(Scheduler::background()).doNext([threadsSeen](int) {
        if (Scheduler::mainThread().isCurrent())
            *threadsSeen = false;
    }));
    ASSERT_TRUE(recorder.waitForEnd());
    const QList<int> values = recorder.values();
    EXPECT_EQ(values.size(), 200);
    // All 200 values arriving in order shows that deliveries on the pool run one after another.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_TRUE(threadsSeen->load());
}

TEST(Signal, SubscribeOnRunsTheProducerThere)
{
    const Signal<bool> where([](const Subscriber<bool> &s) {
        // The producer reports whether it runs on the main thread, and false means the background
        // scheduler ran it.
        s.sendNext(Scheduler::mainThread().isCurrent());
        s.sendCompleted();
    });
    const SignalRecorder<bool> recorder(
        where.subscribeOn(Scheduler::background(Scheduler::Priority::High)).deliverOn(Scheduler::mainThread()));
    ASSERT_TRUE(recorder.waitForEnd());
    EXPECT_EQ(recorder.values(), QList<bool>{false});
    EXPECT_TRUE(recorder.allOnMainThread());
}

TEST(Signal, FlattenMapLetsGoOfInnerSubscriptionsThatEnded)
{
    // Every value of a long-lived subject makes an inner subscription; those
    // that ended must not stay on the whole (it held every one: memory grew
    // with each value).
    const Subject<int> subject;
    // Each inner signal completes at once.
    const SignalRecorder<int> recorder(subject.signal().flattenMap([](int v) { return Signal<int>::value(v); }));
    subject.sendNext(0);
    // This count is taken after the first value, so it includes whatever the whole holds for
    // itself.
    const std::size_t held = recorder.subscription().childCount();
    for (int i = 1; i < 1000; ++i)
        subject.sendNext(i);
    EXPECT_EQ(recorder.values().size(), 1000);
    // The count is unchanged after 999 more values, so ended inner subscriptions are released.
    EXPECT_EQ(recorder.subscription().childCount(), held);

    // Inner signals that end later are held while they run, and let go of then.
    std::vector<Subject<int>> inners(3);
    // take(3) ends the outer signal after three values, so from then on the whole waits only for
    // its inner subscriptions.
    const SignalRecorder<int> later(subject.signal().take(3).flattenMap(
        [&inners](int v) { return inners[size_t(v)].signal(); }));
    const std::size_t before = later.subscription().childCount();
    for (int i = 0; i < 3; ++i)
        subject.sendNext(i);
    // One child is added for each open inner subject.
    EXPECT_EQ(later.subscription().childCount(), before + 3);
    inners[1].sendCompleted();
    inners[0].sendCompleted();
    // Two inner subjects have completed, in either order, so one child is left.
    EXPECT_EQ(later.subscription().childCount(), before + 1);
    EXPECT_FALSE(later.completed());
    inners[2].sendNext(7);
    inners[2].sendCompleted();
    EXPECT_EQ(later.values(), QList<int>{7});
    // The whole completes only when its last inner signal does.
    EXPECT_TRUE(later.completed());
}

TEST(Signal, EventsFromSourcesOnSeveralThreadsArriveOneAtATime)
{
    // Two sources on two threads of their own, started together. The
    // subscriber contract forbids overlapping events: the handler notes any
    // overlap, and its unguarded list is what ThreadSanitizer watches.
    constexpr int kCount = 20000;
    struct Case
    {
        const char *name;
        std::function<Signal<int>(const Signal<int> &, const Signal<int> &)> combine;
        // Whether the values of each source arrive as pairs {i, i}, in order.
        bool paired;
    };
    const std::vector<Case> cases = {
        {"merge", [](const Signal<int> &a, const Signal<int> &b) { return Signal<int>::merge({a, b}); }, false},
        {"zip",
         [](const Signal<int> &a, const Signal<int> &b) {
             // zip pairs the i-th value of each source, and a mismatched row becomes -1 and fails
             // the order check below.
             return Signal<int>::zip({a, b}).map([](const QList<int> &row) { return row[0] == row[1] ? row[0] : -1; });
         },
         true},
        {"flattenMap",
         [](const Signal<int> &a, const Signal<int> &b) {
             // The two values make flattenMap subscribe to both sources, one inner subscription
             // each.
             return Signal<int>::merge({Signal<int>::value(0), Signal<int>::value(1)}).flattenMap([a, b](int which) {
                 return which == 0 ? a : b;
             });
         },
         false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        std::promise<void> gate;
        // Both producer threads wait on this future, and the gate opens only after the
        // subscription, so both start together.
        const std::shared_future<void> go = gate.get_future().share();
        const Signal<int> source([go](const Subscriber<int> &s) {
            // Each subscription to source starts a thread of its own.
            std::thread([s, go] {
                go.wait();
                for (int i = 0; i < kCount; ++i)
                    s.sendNext(i);
                s.sendCompleted();
            }).detach();
        });
        struct Probe
        {
            std::atomic<int> inside = 0;
            std::atomic<bool> overlapped = false;
            std::atomic<bool> ended = false;
            QList<int> values; // unguarded on purpose
        };
        auto probe = std::make_shared<Probe>();
        const Disposable subscription = test.combine(source, source).subscribe(
            [probe](int v) {
                // A count above zero on entry means another call was still running.
                if (probe->inside.fetch_add(1) != 0)
                    probe->overlapped = true;
                probe->values.append(v);
                probe->inside.fetch_sub(1);
            },
            {}, [probe] { probe->ended = true; });
        gate.set_value();
        // This wait is longer than the default, because 40000 events have to pass.
        ASSERT_TRUE(waitUntil([&] { return probe->ended.load(); }, 60000));
        EXPECT_FALSE(probe->overlapped.load());
        if (test.paired) {
            ASSERT_EQ(probe->values.size(), kCount);
            for (int i = 0; i < kCount; ++i)
                ASSERT_EQ(probe->values[i], i);
        } else {
            EXPECT_EQ(probe->values.size(), 2 * kCount);
        }
    }
}

TEST(Signal, TimedOperatorsRunOnVirtualTime)
{
    ManualScheduler manual;
    const Scheduler scheduler = manual.scheduler();

    // interval: a tick every period from the subscription on, until disposed.
    const SignalRecorder<QDateTime> ticks(interval(100ms, scheduler));
    manual.advanceBy(99ms);
    EXPECT_TRUE(ticks.values().isEmpty());
    manual.advanceBy(1ms);
    EXPECT_EQ(ticks.values().size(), 1);
    // At 350 ms, the ticks at 100, 200 and 300 ms have fallen: three in all.
    manual.advanceBy(250ms);
    EXPECT_EQ(ticks.values().size(), 3);
    ticks.subscription().dispose();
    manual.advanceBy(1000ms);
    EXPECT_EQ(ticks.values().size(), 3);
    // Disposal withdrew the tick that was still waiting.
    EXPECT_EQ(manual.pendingCount(), 0u);

    // deliverOn: nothing arrives until the scheduler runs, then all in order;
    // a subscription disposed of before its turn gets nothing.
    const Signal<int> three = Signal<int>::value(1).concat(Signal<int>::value(2)).concat(Signal<int>::value(3));
    const SignalRecorder<int> delivered(three.deliverOn(scheduler));
    const SignalRecorder<int> dropped(three.deliverOn(scheduler));
    EXPECT_TRUE(delivered.values().isEmpty());
    dropped.subscription().dispose();
    // Advancing by zero runs the jobs that are already due.
    manual.advanceBy(0ms);
    EXPECT_EQ(delivered.values(), (QList<int>{1, 2, 3}));
    EXPECT_TRUE(delivered.completed());
    EXPECT_TRUE(dropped.values().isEmpty());

    // subscribeOn: the producer runs when the scheduler runs it.
    const CountedSignal counted;
    const SignalRecorder<int> subscribed(counted.make([](const Subscriber<int> &s) {
        s.sendNext(5);
        s.sendCompleted();
    }).subscribeOn(scheduler));
    // subscribeOn queues the subscription itself, so the producer has not run yet.
    EXPECT_EQ(counted.runs->load(), 0);
    manual.advanceBy(0ms);
    EXPECT_EQ(counted.runs->load(), 1);
    EXPECT_EQ(subscribed.values(), QList<int>{5});
}

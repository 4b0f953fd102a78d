// Work bound to a screen's life: subscriptions delivered on the main thread
// while their owner exists, guarded callbacks, and the screen base's one
// push. (Its confirmation is with the alerts.)
#include "Platform/Subject.h"
#include "UI/Foundation/Lifetime.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/ViewController.h"
#include "support/EventLoop.h"

#include <QApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// The screen base's protected helpers, reachable by the test.
class HelperScreen : public ViewController
{
public:
    using ViewController::guarded;
    using ViewController::subscribe;
};

// What a handler saw: the values and whether it ran on the main thread.
struct Heard
{
    QList<int> values;
    QList<bool> onMainThread;
    std::optional<Error> error;
    bool completed = false;

    std::function<void(const int &)> next()
    {
        return [this](const int &value) {
            values.append(value);
            onMainThread.append(QThread::currentThread() == qApp->thread());
        };
    }
};

// A signal whose subscriptions tell when they have been ended.
Signal<int> endingTold(const std::shared_ptr<std::atomic<int>> &ended, const Subject<int> &events)
{
    return Signal<int>([ended, events](const Subscriber<int> &subscriber) {
        subscriber.add(Disposable([ended] { ++*ended; }));
        subscriber.add(events.signal().subscribe([subscriber](const int &value) { subscriber.sendNext(value); },
                                                 [subscriber](const Error &error) { subscriber.sendError(error); },
                                                 [subscriber] { subscriber.sendCompleted(); }));
    });
}

TEST(LifetimeSubscription, AnEventOnTheMainThreadIsHandledInTheSameTurn)
{
    QObject owner;
    Subject<int> events;
    Heard heard;
    const Disposable subscription = subscribeWhileAlive(&owner, events.signal(), heard.next());
    events.sendNext(1);
    // Before the event loop has run at all.
    EXPECT_EQ(heard.values, QList<int>{1});
    EXPECT_EQ(heard.onMainThread, QList<bool>{true});
    subscription.dispose();
}

TEST(LifetimeSubscription, AnEventFromAnotherThreadIsHandledOnTheMainThreadInOrder)
{
    QObject owner;
    Subject<int> events;
    Heard heard;
    const Disposable subscription = subscribeWhileAlive(&owner, events.signal(), heard.next());
    std::thread([events] { events.sendNext(1); }).join();
    // Posted: nothing before the main thread's loop runs it.
    EXPECT_TRUE(heard.values.isEmpty());
    // An event sent on the main thread meanwhile waits behind it.
    events.sendNext(2);
    EXPECT_TRUE(heard.values.isEmpty());
    ASSERT_TRUE(waitUntil([&heard] { return heard.values.size() == 2; }));
    EXPECT_EQ(heard.values, (QList<int>{1, 2}));
    EXPECT_EQ(heard.onMainThread, (QList<bool>{true, true}));
    subscription.dispose();
}

TEST(LifetimeSubscription, ADestroyedOwnerHearsNothingAndEndsTheSubscription)
{
    auto owner = std::make_unique<QObject>();
    Subject<int> events;
    Heard heard;
    auto ended = std::make_shared<std::atomic<int>>(0);
    const Disposable subscription = subscribeWhileAlive(owner.get(), endingTold(ended, events), heard.next());
    owner.reset();
    EXPECT_EQ(ended->load(), 1);
    EXPECT_TRUE(subscription.isDisposed());
    events.sendNext(1);
    processPostedEvents();
    EXPECT_TRUE(heard.values.isEmpty());
}

TEST(LifetimeSubscription, AnEventPostedBeforeTheOwnerWentIsDropped)
{
    auto owner = std::make_unique<QObject>();
    Subject<int> events;
    Heard heard;
    // The delivery alone, with nothing that ends it with the owner: the
    // owner is asked again when the event arrives.
    const Disposable subscription = Lifetime::deliverWhileAlive(owner.get(), events.signal(), heard.next(), {}, {});
    std::thread([events] { events.sendNext(1); }).join();
    owner.reset();
    processPostedEvents();
    EXPECT_TRUE(heard.values.isEmpty());
    events.sendNext(2);
    EXPECT_TRUE(heard.values.isEmpty());
    subscription.dispose();
}

// Tells how many listen to its destruction.
class CountingOwner : public QObject
{
public:
    int destroyedListeners() const { return receivers(SIGNAL(destroyed(QObject *))); }
};

TEST(LifetimeSubscription, EndingFirstLetsGoOfTheOwnersAnnouncement)
{
    CountingOwner owner;
    const int before = owner.destroyedListeners();
    Heard heard;
    const Disposable subscription = subscribeWhileAlive(&owner, Signal<int>::value(7), heard.next(), {},
                                                             [&heard] { heard.completed = true; });
    EXPECT_EQ(heard.values, QList<int>{7});
    EXPECT_TRUE(heard.completed);
    EXPECT_EQ(owner.destroyedListeners(), before);
}

TEST(LifetimeGuard, RunsOnlyWhileTheOwnerExistsOnTheMainThread)
{
    auto owner = std::make_unique<QObject>();
    QList<bool> calls; // on the main thread, each
    const auto callback = whileAlive(owner.get(), [&calls](int) {
        calls.append(QThread::currentThread() == qApp->thread());
    });
    callback(1);
    EXPECT_EQ(calls, QList<bool>{true});
    std::thread([callback] { callback(2); }).join();
    EXPECT_EQ(calls.size(), 1) << "ran on the calling thread";
    ASSERT_TRUE(waitUntil([&calls] { return calls.size() == 2; }));
    EXPECT_EQ(calls, (QList<bool>{true, true}));
    // Posted, then the owner goes before it runs.
    std::thread([callback] { callback(3); }).join();
    owner.reset();
    callback(4);
    processPostedEvents();
    EXPECT_EQ(calls.size(), 2);
}

// The screen's own subscriptions.
class ScreenLifetime : public ::testing::Test
{
protected:
    std::unique_ptr<HelperScreen> screen = std::make_unique<HelperScreen>();
};

TEST_F(ScreenLifetime, ASubscriptionThatEndsIsLetGoOf)
{
    struct Row
    {
        const char *name;
        std::function<void(const Subject<int> &)> end; // null: it never ends
        int held;
    };
    const Row rows[] = {
        {"running", nullptr, 1},
        {"completed", [](const Subject<int> &events) { events.sendCompleted(); }, 0},
        {"failed", [](const Subject<int> &events) { events.sendError({QStringLiteral("test"), 1, QString()}); }, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        screen = std::make_unique<HelperScreen>();
        Subject<int> events;
        Heard heard;
        screen->subscribe(
            events.signal(), heard.next(), [&heard](const Error &error) { heard.error = error; },
            [&heard] { heard.completed = true; });
        events.sendNext(1);
        if (row.end)
            row.end(events);
        EXPECT_EQ(heard.values, QList<int>{1});
        EXPECT_EQ(int(screen->heldSubscriptions()), row.held);
    }
    // Ended at once, while subscribing.
    screen = std::make_unique<HelperScreen>();
    screen->subscribe(Signal<int>::value(1), [](const int &) {});
    EXPECT_EQ(screen->heldSubscriptions(), 0u);
}

TEST_F(ScreenLifetime, AHeldSubscriptionThatEndsIsLetGoOf)
{
    // Made elsewhere and handed to the screen: a long-lived screen that reads
    // again and again must not gather every finished read.
    for (int read = 0; read < 3; ++read)
        screen->holdSubscription(Signal<int>::value(read).subscribe([](const int &) {}));
    Subject<int> running;
    screen->holdSubscription(running.signal().subscribe([](const int &) {}));
    EXPECT_EQ(screen->heldSubscriptions(), 1u);
    running.sendCompleted();
    EXPECT_EQ(screen->heldSubscriptions(), 0u);
}

TEST_F(ScreenLifetime, TheScreenGoingEndsItsSubscriptions)
{
    Subject<int> events;
    Heard heard;
    auto ended = std::make_shared<std::atomic<int>>(0);
    screen->subscribe(endingTold(ended, events), heard.next());
    std::thread([events] { events.sendNext(1); }).join();
    screen.reset();
    EXPECT_EQ(ended->load(), 1);
    events.sendNext(2);
    processPostedEvents();
    EXPECT_TRUE(heard.values.isEmpty());
}

TEST_F(ScreenLifetime, TheLatestSubscriptionOfASlotWins)
{
    ScopedDisposable slot;
    Subject<int> first;
    Subject<int> second;
    auto endedFirst = std::make_shared<std::atomic<int>>(0);
    Heard heard;
    screen->subscribe(slot, endingTold(endedFirst, first), heard.next());
    first.sendNext(1);
    // The old one has ended before the new one starts.
    screen->subscribe(slot, Signal<int>([endedFirst, second](const Subscriber<int> &subscriber) {
                               EXPECT_EQ(endedFirst->load(), 1);
                               subscriber.add(second.signal().subscribe(
                                   [subscriber](const int &value) { subscriber.sendNext(value); }));
                           }),
                           heard.next());
    first.sendNext(2);
    second.sendNext(3);
    EXPECT_EQ(heard.values, (QList<int>{1, 3}));
    EXPECT_EQ(endedFirst->load(), 1);
}

TEST_F(ScreenLifetime, AGuardedCallbackRunsOnlyWhileTheScreenExists)
{
    int calls = 0;
    const std::function<void()> callback = screen->guarded([&calls] { ++calls; });
    callback();
    screen.reset();
    callback();
    EXPECT_EQ(calls, 1);
}

TEST(ScreenPush, OnTheStackOrDestroyed)
{
    auto *root = new HelperScreen;
    NavigationController navigation(root);
    auto *next = new HelperScreen;
    root->push(next, false);
    EXPECT_EQ(navigation.topViewController(), next);

    // A screen on no stack cannot push: the screen it made goes.
    HelperScreen alone;
    QPointer<HelperScreen> orphan(new HelperScreen);
    alone.push(orphan);
    EXPECT_TRUE(orphan.isNull());
}

} // namespace

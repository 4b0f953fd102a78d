/*
 * Exercises NotificationCenter's observer registry, where handlers are keyed by observer pointer
 * and name. The tests cover removal and nested posts from inside a running handler, removal of one
 * (observer, name) pair, and removal racing posts on other threads. Each test builds its own
 * center.
 */
#include "Utils/Message/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

TEST(NotificationCenter, AHandlerMayRemoveItselfAndPostAgainWhileItRuns)
{
    NotificationCenter center;
    int self = 0, other = 0;
    int selfCalls = 0, otherCalls = 0;
    center.addObserver(&self, "n", [&](const Notification &) {
        ++selfCalls;
        center.removeObserver(&self, "n");
        // A nested post reaches the others but no longer this handler.
        center.postNotification({"n", {}});
    });
    center.addObserver(&other, "n", [&](const Notification &) { ++otherCalls; });

    // Trace: self runs once (selfCalls 1) and removes itself. Its nested post reaches only other
    // (1), and the outer post still reaches other (2).
    center.postNotification({"n", {}});
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 2);

    // After the self-removal, only other is called (3).
    center.postNotification({"n", {}});
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 3);
}

TEST(NotificationCenter, RemovalNamesOneObserverAndOneName)
{
    NotificationCenter center;
    int a = 0, b = 0;
    std::vector<QString> calls;
    // Builds a handler that records the observer's label and the notification's name.
    const auto record = [&](const QString &who) {
        return [&calls, who](const Notification &n) { calls.push_back(who + ":" + n.name); };
    };
    center.addObserver(&a, "x", record("a"));
    center.addObserver(&a, "y", record("a"));
    center.addObserver(&b, "x", record("b"));

    center.removeObserver(&a, "x");
    center.removeObserver(&b, "y"); // never registered: no effect
    center.postNotification({"x", {}});
    center.postNotification({"y", {}});
    // a keeps its "y" handler after losing "x". Removing b from "y", which it never joined, is a
    // no-op. The order follows the order of the posts.
    EXPECT_EQ(calls, (std::vector<QString>{"b:x", "a:y"}));
}

// Posters on several threads while other threads keep adding observers,
// removing them and destroying them at once. A handler that runs after its
// removal returned touches a destroyed object (caught by the sanitizers) and
// is counted.
TEST(NotificationCenter, RemovalIsSafeAgainstPostsUnderWayOnOtherThreads)
{
    struct Observer
    {
        std::atomic<bool> removed{false};
        std::atomic<int> calls{0};
    };

    NotificationCenter center;
    std::atomic<bool> stop{false};
    std::atomic<int> callsAfterRemoval{0};
    std::atomic<long> deliveries{0};

    std::vector<std::thread> threads;
    // Four threads post "tick" without pause until stop is set.
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            while (!stop.load())
                center.postNotification({"tick", {}});
        });
    }
    // Four threads each run 400 rounds: add an observer, yield, remove it, mark it removed, then
    // destroy it.
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int round = 0; round < 400; ++round) {
                auto observer = std::make_unique<Observer>();
                Observer *raw = observer.get();
                center.addObserver(raw, "tick", [raw, &callsAfterRemoval, &deliveries](const Notification &) {
                    if (raw->removed.load())
                        ++callsAfterRemoval;
                    ++raw->calls;
                    ++deliveries;
                });
                std::this_thread::yield();
                center.removeObserver(raw, "tick");
                // The flag is set only after removeObserver returns. So a handler that sees it
                // true ran after removal had returned, which the test requires never to happen.
                raw->removed = true;
                observer.reset();
            }
        });
    }
    // The churn threads are joined before stopping the posters, so posts are under way for every
    // removal.
    for (std::size_t i = 4; i < threads.size(); ++i)
        threads[i].join();
    stop = true;
    for (std::size_t i = 0; i < 4; ++i)
        threads[i].join();

    EXPECT_EQ(callsAfterRemoval.load(), 0);
    // Without deliveries, a zero count of late calls would prove nothing.
    EXPECT_GT(deliveries.load(), 0);
}

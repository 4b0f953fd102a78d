#include "Platform/WorkQueue.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QList>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <set>
#include <thread>

using namespace std::chrono_literals;

TEST(WorkQueue, SerialQueueRunsWorkInOrderAndSyncAfterQueuedWork)
{
    WorkQueue queue(QStringLiteral("test"));
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    QList<int> order; // written only by work of the queue
    queue.async([&] { opened.wait(); order.append(0); });
    for (int i = 1; i <= 20; ++i)
        queue.async([&, i] { order.append(i); });
    gate.set_value();
    EXPECT_TRUE(queue.sync("test", [&] { order.append(21); }));
    QList<int> expected;
    for (int i = 0; i <= 21; ++i)
        expected.append(i);
    EXPECT_EQ(order, expected);
}

TEST(WorkQueue, KnowsItsOwnWorkAndRefusesToWaitOnItself)
{
    WorkQueue queue(QStringLiteral("test"));
    EXPECT_FALSE(queue.isCurrent());
    bool insideAsync = false;
    bool nestedRan = false;
    bool nestedResult = true;
    queue.async([&] {
        insideAsync = queue.isCurrent();
        nestedResult = queue.sync("nested", [&] { nestedRan = true; });
    });
    bool insideSync = false;
    ASSERT_TRUE(queue.sync("test", [&] { insideSync = queue.isCurrent(); }));
    EXPECT_TRUE(insideAsync);
    EXPECT_TRUE(insideSync);
    EXPECT_FALSE(nestedResult);
    EXPECT_FALSE(nestedRan);
    EXPECT_FALSE(queue.isCurrent());
}

TEST(WorkQueue, DestructionFinishesQueuedWorkIncludingWorkQueuedByIt)
{
    std::atomic<int> done = 0;
    std::promise<void> gate;
    {
        WorkQueue queue(QStringLiteral("test"));
        std::shared_future<void> opened = gate.get_future().share();
        queue.async([opened] { opened.wait(); });
        for (int i = 0; i < 50; ++i)
            queue.async([&] {
                ++done;
                queue.async([&] { ++done; });
            });
        gate.set_value();
    }
    EXPECT_EQ(done, 100);
}

TEST(WorkQueue, ConcurrentQueueRunsWorkSideBySide)
{
    WorkQueue queue(QStringLiteral("test"), 2);
    std::promise<void> first;
    std::promise<void> second;
    std::future<void> firstStarted = first.get_future();
    std::future<void> secondStarted = second.get_future();
    // Each waits for the other to start: a queue that runs one at a time
    // lets the first wait in vain.
    std::atomic<bool> firstSawSecond = false;
    std::atomic<bool> secondSawFirst = false;
    queue.async([&] {
        first.set_value();
        firstSawSecond = secondStarted.wait_for(10s) == std::future_status::ready;
    });
    queue.async([&] {
        second.set_value();
        secondSawFirst = firstStarted.wait_for(10s) == std::future_status::ready;
    });
    queue.waitUntilIdle();
    EXPECT_TRUE(firstSawSecond);
    EXPECT_TRUE(secondSawFirst);
}

namespace {
// The threads of this process, as the system lists them.
qsizetype processThreadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}
} // namespace

TEST(WorkQueue, StartsAThreadOnlyForWorkThatFindsNoneFree)
{
    const qsizetype before = processThreadCount();
    WorkQueue queue(QStringLiteral("test"), 3);
    EXPECT_EQ(processThreadCount(), before) << "a queue with nothing to do runs no thread";

    // One piece of work at a time: the thread started for the first runs them all.
    std::set<std::thread::id> ranOn;
    for (int i = 0; i < 5; ++i) {
        queue.async([&] { ranOn.insert(std::this_thread::get_id()); });
        queue.waitUntilIdle();
    }
    EXPECT_EQ(ranOn.size(), 1u);
    EXPECT_EQ(processThreadCount(), before + 1);

    // Work that waits for the rest to start needs every thread: started on
    // demand up to the count, and no further.
    std::atomic<int> started = 0;
    std::atomic<bool> allMet = true;
    for (int i = 0; i < 3; ++i)
        queue.async([&] {
            ++started;
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            while (started < 3 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            if (started < 3)
                allMet = false;
        });
    queue.async([&] {});
    queue.waitUntilIdle();
    EXPECT_TRUE(allMet);
    EXPECT_EQ(processThreadCount(), before + 3);
}

namespace {
// What one destruction's work shares; held by the work too, so that a
// destructor that never returns leaves the work nothing freed to touch.
struct DestructionRound
{
    std::atomic<int> started = 0;
    std::promise<void> destroying;
    std::shared_future<void> destroyingSeen = destroying.get_future().share();
    std::promise<void> burstQueued;
    std::shared_future<void> burstQueuedSeen = burstQueued.get_future().share();
    std::atomic<int> queued = 0;
    std::atomic<int> ran = 0;
};

// Work that takes a moment: long enough for a woken thread to find its
// slot still busy and wait again.
void queueCounted(WorkQueue *queue, const std::shared_ptr<DestructionRound> &round)
{
    ++round->queued;
    queue->async([round] {
        const auto until = std::chrono::steady_clock::now() + 200us;
        while (std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        ++round->ran;
    });
}
} // namespace

TEST(WorkQueue, DestructionEndsWhileItsWorkQueuesMoreAtEveryThreadCount)
{
    // The destructor takes the queue's threads to join them; work queued
    // after that, while every slot is busy, starts threads that wait for a
    // slot, woken one at a time as slots free up. Each of them must be woken
    // again once nothing is left, or the destructor waits for it for ever. A
    // destructor that does not return in time fails the test.
    constexpr int kRounds = 10;
    for (int threadCount = 1; threadCount <= 4; ++threadCount) {
        SCOPED_TRACE(testing::Message() << threadCount << " threads");
        for (int roundIndex = 0; roundIndex < kRounds; ++roundIndex) {
            auto round = std::make_shared<DestructionRound>();
            auto queue = std::make_unique<WorkQueue>(QStringLiteral("test"), threadCount);
            WorkQueue *const queuePointer = queue.get();
            // Every slot busy. The first piece of work, once the destruction
            // has begun, queues work until as many threads again are started
            // for it (the destructor has taken the first ones), then a
            // burst, all run on its own slot: the others hold theirs until
            // everything queued has run.
            for (int i = 0; i < threadCount; ++i)
                queue->async([queuePointer, round, leads = i == 0, threadCount] {
                    ++round->started;
                    if (!leads) {
                        round->burstQueuedSeen.wait();
                        while (round->ran < round->queued)
                            std::this_thread::yield();
                        return;
                    }
                    round->destroyingSeen.wait();
                    const qsizetype before = processThreadCount();
                    while (processThreadCount() < before + threadCount && round->queued < 100000)
                        queueCounted(queuePointer, round);
                    for (int more = 0; more < 2 * threadCount; ++more)
                        queueCounted(queuePointer, round);
                    round->burstQueued.set_value();
                });
            const auto startedBy = std::chrono::steady_clock::now() + 30s;
            while (round->started < threadCount && std::chrono::steady_clock::now() < startedBy)
                std::this_thread::yield();
            ASSERT_EQ(round->started, threadCount) << "round " << roundIndex;

            std::promise<void> destroyed;
            std::future<void> destroyedSeen = destroyed.get_future();
            std::thread destroyer([queue = std::move(queue), round, done = std::move(destroyed)]() mutable {
                round->destroying.set_value();
                queue.reset();
                done.set_value();
            });
            if (destroyedSeen.wait_for(30s) != std::future_status::ready) {
                // Left hanging, with the queue it owns, for the process's end.
                destroyer.detach();
                FAIL() << "the destructor did not return in round " << roundIndex;
            }
            destroyer.join();
            EXPECT_EQ(round->ran, round->queued) << "round " << roundIndex;
        }
    }
}

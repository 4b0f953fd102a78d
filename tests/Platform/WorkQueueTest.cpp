#include "Platform/WorkQueue.h"

#include <gtest/gtest.h>

#include <QList>

#include <chrono>
#include <future>
#include <memory>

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

#include "Communication/TransPort/Socket/SyncSendNode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Starts a thread that takes the lock, says it is about to wait, and waits.
// Taking the lock afterwards on this side therefore means the thread waits.
std::thread waiter(SyncSendNode &node, double seconds, std::atomic<int> &result, std::atomic<bool> &aboutToWait)
{
    return std::thread([&node, seconds, &result, &aboutToWait] {
        node.lock();
        aboutToWait = true;
        result = node.wait(seconds) ? 1 : 0;
        node.unlock();
    });
}

void lockOnceWaiting(SyncSendNode &node, const std::atomic<bool> &aboutToWait)
{
    while (!aboutToWait)
        std::this_thread::yield();
    node.lock();
}

TEST(SyncSendNode, ASignalWakesAThreadThatWaits)
{
    for (const double seconds : {-1.0, 60.0}) {
        SCOPED_TRACE(seconds);
        SyncSendNode node;
        std::atomic<int> result = -1;
        std::atomic<bool> aboutToWait = false;
        std::thread thread = waiter(node, seconds, result, aboutToWait);
        lockOnceWaiting(node, aboutToWait);
        node.setTag(QStringLiteral("sent"));
        node.signal();
        node.unlock();
        thread.join();
        EXPECT_EQ(result, 1);
        EXPECT_EQ(node.tag().toString(), "sent");
    }
}

TEST(SyncSendNode, AWaitWithoutSignalEndsUnsignalled)
{
    SyncSendNode node;
    node.lock();
    // A signal with nobody waiting is not kept for a later wait.
    node.signal();
    EXPECT_FALSE(node.wait(0));
    EXPECT_FALSE(node.wait(0.02));
    node.unlock();
}

TEST(SyncSendNode, EachSignalWakesOneWaiter)
{
    SyncSendNode node;
    std::atomic<int> first = -1, second = -1;
    std::atomic<bool> firstWaits = false, secondWaits = false;
    std::thread a = waiter(node, -1, first, firstWaits);
    lockOnceWaiting(node, firstWaits);
    node.unlock();
    std::thread b = waiter(node, -1, second, secondWaits);
    lockOnceWaiting(node, secondWaits);
    node.signal();
    node.unlock();
    // One of the two has been woken; the other still waits for its signal.
    while (first + second < 0)
        std::this_thread::yield();
    EXPECT_EQ(first + second, 0);
    node.lock();
    node.signal();
    node.unlock();
    a.join();
    b.join();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

} // namespace

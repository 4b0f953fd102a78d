/*
 * Checks CKAfter and CKMethods::randomIntBetweenNumberAndNumber. CKAfter callbacks posted from the
 * main thread, from a plain std::thread and from a QThread must all run on the application's main
 * thread. Their delays count from the call, which a ManualScheduler advanced by hand makes exact.
 * A delay that expires while the main thread is blocked fires at the next pass of its event loop.
 * The random function must stay within its two bounds in either order, up to the full 32-bit
 * range, and reach both ends of a small range.
 */
#include "Utils/CKKit/CKUtility/CKMethods.h"
#include "Platform/ManualScheduler.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

TEST(CKMethodsTest, CKAfterRunsOnTheMainThreadFromAnyThread)
{
    QThread *const mainThread = QCoreApplication::instance()->thread();
    std::atomic<int> ran{0};
    std::atomic<bool> allOnMain{true};
    const auto record = [&] {
        // The && keeps one false for good, so a single callback off the main thread fails the
        // test.
        allOnMain = allOnMain && QThread::currentThread() == mainThread;
        ++ran;
    };

    CKAfter(record, 0.0f);                                  // from the main thread
    std::thread plain([&] { CKAfter(record, 0.01f); });     // from a thread Qt didn't start
    plain.join();
    QThread *worker = QThread::create([&] { CKAfter(record, 0.02f); });
    worker->start();
    worker->wait();
    delete worker;

    // qWaitFor spins the main event loop, which is what lets the posted callbacks run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran == 3; }));
    EXPECT_TRUE(allOnMain);
}

TEST(CKMethodsTest, CKAfterWaitsForTheDelayFromTheCall)
{
    ManualScheduler manual;
    QList<qint64> ranAt;
    CKAfter([&] { ranAt.append(manual.elapsed().count()); }, 0.5f, manual.scheduler());
    CKAfter([&] { ranAt.append(manual.elapsed().count()); }, 0.0f, manual.scheduler());
    CKAfter([&] { ranAt.append(manual.elapsed().count()); }, 0.0015f, manual.scheduler()); // whole milliseconds, up
    manual.advanceBy(std::chrono::milliseconds(499));
    // After 499 ms the zero and 1.5 ms callbacks have run, at 0 and 2 ms; the 0.5 s one needs one
    // more millisecond.
    EXPECT_EQ(ranAt, (QList<qint64>{0, 2}));
    manual.advanceBy(std::chrono::milliseconds(1));
    EXPECT_EQ(ranAt, (QList<qint64>{0, 2, 500}));
}

TEST(CKMethodsTest, CKAfterCountsWhileTheMainThreadIsBusy)
{
    // The main thread is blocked past the delay: the callback is due by then,
    // and one pass of the event loop runs it.
    std::atomic<bool> ran{false};
    CKAfter([&] { ran = true; }, 0.02f);
    std::promise<void> later;
    (void)Scheduler::background().scheduleAfter(std::chrono::milliseconds(40), [&] { later.set_value(); });
    // Blocks the main thread for 40 ms, twice the callback's delay, without running its event
    // loop.
    later.get_future().wait();
    EXPECT_FALSE(ran);
    processPostedEvents();
    EXPECT_TRUE(ran);
}

TEST(CKMethodsTest, RandomIntBetweenNumbers)
{
    struct Case {
        quint32 a;
        quint32 b;
        quint32 low;
        quint32 high;
    };
    const Case cases[] = {
        {5, 5, 5, 5},
        {9, 3, 3, 9},
        {3, 9, 3, 9},
        {0, 1, 0, 1},
        {0xFFFFFFFEu, 0xFFFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu},
        {0, 0xFFFFFFFFu, 0, 0xFFFFFFFFu},
    };
    for (const Case &c : cases) {
        for (int i = 0; i < 500; ++i) {
            const quint32 r = CKMethods::randomIntBetweenNumberAndNumber(c.a, c.b);
            ASSERT_GE(r, c.low);
            ASSERT_LE(r, c.high);
        }
    }
    // Both ends of a small range come up.
    bool seen[7] = {};
    for (int i = 0; i < 2000; ++i)
        seen[CKMethods::randomIntBetweenNumberAndNumber(9, 3) - 3] = true;
    for (const bool s : seen)
        EXPECT_TRUE(s);
}

} // namespace

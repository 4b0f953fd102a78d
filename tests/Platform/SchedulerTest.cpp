#include "Platform/Scheduler.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace std::chrono_literals;

namespace {

struct SchedulerCase
{
    const char *name;
    Scheduler scheduler;
    bool onMainThread;
};

std::vector<SchedulerCase> schedulerCases()
{
    return {{"main thread", Scheduler::mainThread(), true},
            {"background", Scheduler::background(), false},
            {"background high", Scheduler::background(Scheduler::Priority::High), false},
            {"background low", Scheduler::background(Scheduler::Priority::Low), false}};
}

bool onMainThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

TEST(Scheduler, RunsJobsLaterOnItsOwnThreads)
{
    for (const SchedulerCase &test : schedulerCases()) {
        SCOPED_TRACE(test.name);
        std::atomic<bool> ran = false;
        std::atomic<bool> onMain = false;
        std::atomic<bool> current = false;
        test.scheduler.schedule([&] {
            onMain = onMainThread();
            current = test.scheduler.isCurrent();
            ran = true;
        });
        // Never inside the call, even when called on the scheduler's thread.
        if (test.onMainThread) {
            EXPECT_FALSE(ran.load());
        }
        ASSERT_TRUE(waitUntil([&] { return ran.load(); }));
        EXPECT_EQ(onMain.load(), test.onMainThread);
        EXPECT_TRUE(current.load());
        EXPECT_EQ(test.scheduler.isCurrent(), test.onMainThread);
    }
}

TEST(Scheduler, DisposingBeforeTheJobStartsSkipsIt)
{
    // Only the main thread's queue has a window that a test controls: its jobs
    // wait for the event loop. (Background jobs start as soon as a worker is
    // free; their delayed jobs are checked below.)
    bool skippedRan = false;
    bool nextRan = false;
    Scheduler::mainThread().schedule([&] { skippedRan = true; }).dispose();
    Scheduler::mainThread().schedule([&] { nextRan = true; });
    ASSERT_TRUE(waitUntil([&] { return nextRan; }));
    EXPECT_FALSE(skippedRan);
}

TEST(Scheduler, DelayedAndRecurringJobs)
{
    for (const SchedulerCase &test : schedulerCases()) {
        SCOPED_TRACE(test.name);
        std::atomic<int> once = 0;
        std::atomic<int> ticks = 0;
        std::atomic<bool> cancelledRan = false;
        test.scheduler.scheduleAfter(5ms, [&] { ++once; });
        test.scheduler.scheduleAfter(5ms, [&] { cancelledRan = true; }).dispose();
        const Disposable recurring = test.scheduler.scheduleRecurring(5ms, [&] { ++ticks; });
        ASSERT_TRUE(waitUntil([&] { return ticks.load() >= 3 && once.load() == 1; }));
        recurring.dispose();
        processPostedEvents();
        const int ticksAtDisposal = ticks.load();
        // Run the loop past a few more periods: the disposed timer stays silent.
        std::atomic<bool> later = false;
        Scheduler::mainThread().scheduleAfter(30ms, [&] { later = true; });
        ASSERT_TRUE(waitUntil([&] { return later.load(); }));
        EXPECT_LE(ticks.load(), ticksAtDisposal + 1); // at most one tick already posted
        EXPECT_EQ(once.load(), 1);
        EXPECT_FALSE(cancelledRan.load());
    }
}

#include "Platform/ManualScheduler.h"
#include "Platform/Scheduler.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <thread>

#include <unistd.h>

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

// Made before main(), so destroyed after anything main() makes, the worker
// pool included. Armed in a child process, it runs work on the pool during
// static destruction and exits with whether the work ran.
struct WorkAtExit
{
    bool armed = false;
    ~WorkAtExit()
    {
        if (!armed)
            return;
        std::promise<void> ran;
        std::future<void> done = ran.get_future();
        (void)Scheduler::background().schedule([&ran] { ran.set_value(); });
        _exit(done.wait_for(10s) == std::future_status::ready ? 0 : 3);
    }
} workAtExit;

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

TEST(Scheduler, TimedJobsCountFromTheCallNotFromWhenTheThreadIsFree)
{
    // The main thread is busy past a main-thread job's time: the job is due
    // by then, so one pass of the event loop runs it (a timer that started
    // only when the main thread got to it would still be counting).
    std::atomic<bool> ran = false;
    (void)Scheduler::mainThread().scheduleAfter(20ms, [&] { ran = true; });
    std::promise<void> later;
    (void)Scheduler::background().scheduleAfter(40ms, [&] { later.set_value(); });
    later.get_future().wait(); // the main thread blocked, its loop not running
    EXPECT_FALSE(ran.load());
    processPostedEvents();
    EXPECT_TRUE(ran.load());
}

TEST(SchedulerDeathTest, TheWorkerPoolOutlivesStaticDestruction)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            workAtExit.armed = true;
            (void)Scheduler::background().schedule([] {});
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ManualScheduler, RunsJobsInTimeOrderOnVirtualTime)
{
    ManualScheduler manual;
    const Scheduler scheduler = manual.scheduler();
    EXPECT_TRUE(scheduler.isCurrent());
    QList<QString> log;
    const auto note = [&](const char *what) {
        log.append(QStringLiteral("%1@%2").arg(what).arg(manual.elapsed().count()));
    };
    (void)scheduler.scheduleAfter(300ms, [&] { note("late"); });
    (void)scheduler.scheduleAfter(100ms, [&] {
        note("early");
        // Scheduled by a job: runs in the same advance when it falls due in it.
        (void)scheduler.schedule([&] { note("soon"); });
        (void)scheduler.scheduleAfter(50ms, [&] { note("nested"); });
    });
    (void)scheduler.schedule([&] { note("now"); });
    (void)scheduler.scheduleAfter(100ms, [&] { note("early2"); });
    const Disposable recurring = scheduler.scheduleRecurring(120ms, [&] { note("tick"); });
    (void)scheduler.scheduleAfter(200ms, [&] { note("never"); }).dispose();
    EXPECT_TRUE(log.isEmpty()); // nothing runs before the clock moves

    manual.advanceBy(260ms);
    EXPECT_EQ(log, (QList<QString>{"now@0", "early@100", "early2@100", "soon@100", "tick@120", "nested@150",
                                   "tick@240"}));
    EXPECT_EQ(manual.elapsed(), 260ms);
    log.clear();
    recurring.dispose();
    manual.advanceBy(1000ms);
    EXPECT_EQ(log, QList<QString>{"late@300"});
    EXPECT_EQ(manual.pendingCount(), 0u);
    EXPECT_EQ(scheduler.now() - Scheduler::Clock::time_point(), 1260ms);
}

TEST(ManualScheduler, ARecurringJobHoldsOneTimerAtATime)
{
    ManualScheduler manual;
    int ticks = 0;
    const Disposable recurring = manual.scheduler().scheduleRecurring(10ms, [&] { ++ticks; });
    manual.advanceBy(10s);
    EXPECT_EQ(ticks, 1000);
    EXPECT_EQ(manual.pendingCount(), 1u);
    EXPECT_EQ(recurring.childCount(), 1u);
    recurring.dispose();
    EXPECT_EQ(manual.pendingCount(), 0u); // the waiting tick is withdrawn at once
}

TEST(ManualScheduler, IsASchedulerFromAnyThread)
{
    // Work on another thread hands jobs to it; they wait for the test's thread.
    ManualScheduler manual;
    const Scheduler scheduler = manual.scheduler();
    std::atomic<bool> current = true;
    std::thread::id ranOn;
    std::thread([&] {
        current = scheduler.isCurrent();
        (void)scheduler.scheduleAfter(5s, [&] { ranOn = std::this_thread::get_id(); });
    }).join();
    EXPECT_FALSE(current.load());
    manual.advanceBy(5s);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

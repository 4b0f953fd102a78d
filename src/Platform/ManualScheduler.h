#pragma once

#include "Platform/Scheduler.h"

#include <chrono>
#include <cstddef>
#include <memory>

// A scheduler on virtual time, for tests: nothing it is given runs until the
// test advances its clock, and then everything runs on the advancing thread,
// at once, in time order. Hand scheduler() to whatever takes a Scheduler, and
// timers of minutes run in no time, deterministically.
class ManualScheduler
{
public:
    // The clock starts at zero; the thread that makes it counts as the
    // scheduler's own (isCurrent()), since it is the one that advances it.
    ManualScheduler();
    // Jobs not yet run are dropped; schedulers handed out stay valid and
    // never run anything more.
    ~ManualScheduler();
    ManualScheduler(const ManualScheduler &) = delete;
    ManualScheduler &operator=(const ManualScheduler &) = delete;

    Scheduler scheduler() const;

    // Moves the clock forward by duration, running every job that falls due
    // on the way: in the order of their times (those of one time in the order
    // they were scheduled), each with the clock at its time. Jobs these jobs
    // schedule run too if they fall due within the span; jobs scheduled to
    // run at once are due at the current time. advanceBy(0ms) runs what is
    // due now.
    void advanceBy(std::chrono::milliseconds duration);

    // Virtual time since the scheduler was made.
    std::chrono::milliseconds elapsed() const;

    // Jobs waiting to run, timed or not.
    std::size_t pendingCount() const;

private:
    class Backend;
    std::shared_ptr<Backend> m_backend;
};

#pragma once

#include "Platform/Disposable.h"

#include <chrono>
#include <functional>
#include <memory>

// Where and when work runs. The main-thread scheduler runs jobs from the Qt
// event loop of the application's main thread; the background schedulers run
// them on a shared pool of worker threads, high priority jobs first; a
// ManualScheduler runs them on virtual time when a test advances it.
// Scheduling never runs the job inside the call, not even from the scheduler's
// own thread, so a job never nests inside its scheduler's caller.
class Scheduler
{
public:
    enum class Priority { Low, Default, High };
    using Clock = std::chrono::steady_clock;

    static Scheduler mainThread();
    static Scheduler background(Priority priority = Priority::Default);

    // Runs job once, soon; disposing of the answer before it starts skips it.
    Disposable schedule(std::function<void()> job) const;

    // Runs job once, delay after the call. The delay counts from the call,
    // however busy the scheduler's threads are meanwhile: one timer thread
    // keeps time for the main thread and the pool alike and hands each job
    // over when it falls due; a busy thread then runs it as soon as it can.
    Disposable scheduleAfter(std::chrono::milliseconds delay, std::function<void()> job) const;

    // Runs job every period, the first time one period after the call, until
    // disposed of. Ticks keep to the beat of the call; a tick that comes too
    // late to keep it (its thread was busy for a whole period) is skipped.
    Disposable scheduleRecurring(std::chrono::milliseconds period, std::function<void()> job) const;

    // The scheduler's time: the steady clock, or a manual scheduler's virtual
    // time. Rules such as "no reply for 10 seconds" measure with it.
    Clock::time_point now() const;

    // True when called on a thread this scheduler runs its jobs on.
    bool isCurrent() const;

    // What runs the jobs. Backends live as long as the schedulers that use them.
    class Backend
    {
    public:
        virtual ~Backend() = default;
        // Queues job; it runs later on one of the backend's threads.
        virtual void post(std::function<void()> job) const = 0;
        // Queues job to run at due by now()'s clock; disposing of the answer
        // withdraws it (and lets go of it) if it has not been handed over yet.
        virtual Disposable postAt(Clock::time_point due, std::function<void()> job) const = 0;
        virtual Clock::time_point now() const = 0;
        virtual bool isCurrent() const = 0;
    };

    explicit Scheduler(std::shared_ptr<const Backend> backend);

private:
    Disposable scheduleTimed(std::chrono::milliseconds period, bool repeat, std::function<void()> job) const;
    std::shared_ptr<const Backend> m_backend;
};

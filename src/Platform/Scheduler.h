#pragma once

#include "Platform/Disposable.h"

#include <chrono>
#include <functional>
#include <memory>

// Where and when work runs. The main-thread scheduler runs jobs from the Qt
// event loop of the application's main thread; the background schedulers run
// them on a shared pool of worker threads, high priority jobs first.
// Scheduling never runs the job inside the call, not even from the scheduler's
// own thread, so a job never nests inside its scheduler's caller.
class Scheduler
{
public:
    enum class Priority { Low, Default, High };

    static Scheduler mainThread();
    static Scheduler background(Priority priority = Priority::Default);

    // Runs job once, soon; disposing of the answer before it starts skips it.
    Disposable schedule(std::function<void()> job) const;

    // Runs job after delay (on the main thread: by a timer; in the background:
    // a worker waits no longer than it must and stops waiting on disposal).
    Disposable scheduleAfter(std::chrono::milliseconds delay, std::function<void()> job) const;

    // Runs job every period, the first time one period from now, until disposed.
    Disposable scheduleRecurring(std::chrono::milliseconds period, std::function<void()> job) const;

    // True when called on a thread this scheduler runs its jobs on.
    bool isCurrent() const;

    class Backend;

private:
    explicit Scheduler(std::shared_ptr<const Backend> backend);
    Disposable scheduleTimed(std::chrono::milliseconds interval, bool repeat, std::function<void()> job) const;
    std::shared_ptr<const Backend> m_backend;
};

#include "Platform/Scheduler.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace {

// Jobs for the main thread wait in a queue of our own, guarded by a standard
// mutex; a bare event then wakes the main thread to run them. Handing the
// jobs over through the mutex (rather than inside Qt's event) keeps the
// hand-over visible to ThreadSanitizer, which cannot see into Qt's locks.
class MainThreadQueue : public QObject
{
public:
    static MainThreadQueue &instance()
    {
        static MainThreadQueue *queue = [] {
            QCoreApplication *app = QCoreApplication::instance();
            Q_ASSERT_X(app, "Scheduler", "the main-thread scheduler needs the application object");
            auto *created = new MainThreadQueue;
            created->moveToThread(app->thread());
            return created;
        }();
        return *queue;
    }

    void post(std::function<void()> job)
    {
        QEvent *wakeUp = nullptr;
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
            if (m_wakeUpPending)
                return;
            m_wakeUpPending = true;
            // Made under the lock that the main thread takes before Qt frees
            // the event, so that the hand-over of its memory is visible too.
            wakeUp = new QEvent(QEvent::User);
        }
        QCoreApplication::postEvent(this, wakeUp);
    }

protected:
    // The wake-up event itself is not read: only the queue carries data.
    void customEvent(QEvent *) override
    {
        // Through instance(): the queue may have been made on another thread,
        // and its one-time initialisation is what makes that visible here.
        MainThreadQueue &queue = instance();
        std::deque<std::function<void()>> jobs;
        {
            std::lock_guard lock(queue.m_mutex);
            jobs.swap(queue.m_jobs);
            queue.m_wakeUpPending = false;
        }
        for (const auto &job : jobs)
            job();
    }

private:
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_jobs;
    bool m_wakeUpPending = false;
};

void postToMainThread(std::function<void()> job)
{
    MainThreadQueue::instance().post(std::move(job));
}

// One thread keeps time for the main thread and the pool: it sleeps until
// the next job falls due and hands it to its scheduler. Jobs fall due in the
// order of their times; timing starts at the call, not when a busy thread
// gets to it. Never destroyed (see immortalBackend).
class TimerThread
{
public:
    static TimerThread &instance()
    {
        static TimerThread *timers = new TimerThread;
        return *timers;
    }

    // Calls handOver at due; disposing of the answer first drops it.
    Disposable add(Scheduler::Clock::time_point due, std::function<void()> handOver)
    {
        bool earliest = false;
        Key key;
        {
            std::lock_guard lock(m_mutex);
            key = Key{due, m_nextSequence++};
            m_entries.emplace(key, std::move(handOver));
            earliest = m_entries.begin()->first == key;
        }
        if (earliest)
            m_wake.notify_one();
        return Disposable([this, key] { cancel(key); });
    }

private:
    using Key = std::pair<Scheduler::Clock::time_point, quint64>;

    TimerThread() : m_thread([this] { run(); }) {}

    void cancel(const Key &key)
    {
        std::function<void()> dropped; // let go of outside the lock
        std::lock_guard lock(m_mutex);
        const auto found = m_entries.find(key);
        if (found == m_entries.end())
            return;
        dropped = std::move(found->second);
        m_entries.erase(found);
    }

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_entries.empty()) {
                m_wake.wait(lock);
                continue;
            }
            const auto first = m_entries.begin();
            // A copy: the entry may be withdrawn while the thread waits.
            const Scheduler::Clock::time_point due = first->first.first;
            if (due > Scheduler::Clock::now()) {
                m_wake.wait_until(lock, due);
                continue;
            }
            std::function<void()> handOver = std::move(first->second);
            m_entries.erase(first);
            lock.unlock();
            handOver();
            handOver = nullptr;
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<Key, std::function<void()>> m_entries;
    quint64 m_nextSequence = 0;
    std::thread m_thread; // last: it starts at once and uses the members above
};

// A backend on real time: its timed jobs are kept by the timer thread.
class ClockBackend : public Scheduler::Backend
{
public:
    Disposable postAt(Scheduler::Clock::time_point due, std::function<void()> job) const override
    {
        // The backends are never destroyed, so the timer may hold on to this.
        return TimerThread::instance().add(due, [this, job = std::move(job)]() mutable { post(std::move(job)); });
    }
    Scheduler::Clock::time_point now() const override { return Scheduler::Clock::now(); }
};

class MainThreadBackend : public ClockBackend
{
public:
    void post(std::function<void()> job) const override { postToMainThread(std::move(job)); }
    bool isCurrent() const override
    {
        const QCoreApplication *app = QCoreApplication::instance();
        return app && QThread::currentThread() == app->thread();
    }
};

thread_local bool onBackgroundWorker = false;

// A fixed set of worker threads taking jobs from one queue, higher priority
// first and in order within a priority. Built on the standard library's
// threads and locks (rather than QThreadPool) so that ThreadSanitizer sees
// every hand-over.
class WorkerPool
{
public:
    // Never destroyed (see immortalBackend).
    static WorkerPool &instance()
    {
        static WorkerPool *pool = new WorkerPool(std::max(2, QThread::idealThreadCount()));
        return *pool;
    }

    void post(int priority, std::function<void()> job)
    {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push(Job{priority, m_nextSequence++, std::move(job)});
        }
        m_wake.notify_one();
    }

private:
    struct Job
    {
        int priority;
        quint64 sequence;
        std::function<void()> run;

        // The queue's top is the greatest: highest priority, then oldest.
        bool operator<(const Job &other) const
        {
            return priority != other.priority ? priority < other.priority : sequence > other.sequence;
        }
    };

    explicit WorkerPool(int threads)
    {
        for (int i = 0; i < threads; ++i)
            m_workers.emplace_back([this] { work(); });
    }

    void work()
    {
        onBackgroundWorker = true;
        for (;;) {
            std::function<void()> run;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return !m_jobs.empty(); });
                run = m_jobs.top().run;
                m_jobs.pop();
            }
            run();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::priority_queue<Job> m_jobs;
    quint64 m_nextSequence = 0;
    std::vector<std::thread> m_workers;
};

class BackgroundBackend : public ClockBackend
{
public:
    explicit BackgroundBackend(int priority) : m_priority(priority) {}

    void post(std::function<void()> job) const override { WorkerPool::instance().post(m_priority, std::move(job)); }
    bool isCurrent() const override { return onBackgroundWorker; }

private:
    int m_priority;
};

} // namespace

Scheduler::Scheduler(std::shared_ptr<const Backend> backend) : m_backend(std::move(backend)) {}

namespace {

// The backends are never destroyed, nor are the worker pool and the timer
// thread behind them: threads that outlive main() (a broker client's loop, a
// worker finishing a job) may still schedule during static destruction, and
// must find all of them working.
template<class Backend, class... Args>
const std::shared_ptr<const Scheduler::Backend> &immortalBackend(Args... args)
{
    return *new std::shared_ptr<const Scheduler::Backend>(std::make_shared<const Backend>(args...));
}

} // namespace

Scheduler Scheduler::mainThread()
{
    static const auto &backend = immortalBackend<MainThreadBackend>();
    return Scheduler(backend);
}

Scheduler Scheduler::background(Priority priority)
{
    static const auto &low = immortalBackend<BackgroundBackend>(-1);
    static const auto &normal = immortalBackend<BackgroundBackend>(0);
    static const auto &high = immortalBackend<BackgroundBackend>(1);
    switch (priority) {
    case Priority::Low:
        return Scheduler(low);
    case Priority::High:
        return Scheduler(high);
    case Priority::Default:
        break;
    }
    return Scheduler(normal);
}

Disposable Scheduler::schedule(std::function<void()> job) const
{
    Disposable disposable;
    m_backend->post([disposable, job = std::move(job)] {
        if (!disposable.isDisposed())
            job();
    });
    return disposable;
}

Disposable Scheduler::scheduleAfter(std::chrono::milliseconds delay, std::function<void()> job) const
{
    return scheduleTimed(delay, false, std::move(job));
}

Disposable Scheduler::scheduleRecurring(std::chrono::milliseconds period, std::function<void()> job) const
{
    // A period of nothing would tick without end.
    return scheduleTimed(std::max(period, std::chrono::milliseconds(1)), true, std::move(job));
}

namespace {

// Hands job to backend at due and, for a recurring job, arms the next tick
// when it runs. The hand-over is held by timed only until it fires, so a
// recurring job holds one at a time however long it runs.
void armTimer(const std::shared_ptr<const Scheduler::Backend> &backend, const Disposable &timed,
              Scheduler::Clock::time_point due, Scheduler::Clock::duration period, bool repeat,
              const std::shared_ptr<const std::function<void()>> &job)
{
    const Disposable pending;
    timed.add(pending);
    pending.add(backend->postAt(due, [backend, timed, pending, due, period, repeat, job] {
        timed.remove(pending);
        if (timed.isDisposed())
            return;
        (*job)();
        if (!repeat) {
            timed.dispose();
            return;
        }
        auto next = due + period;
        const auto current = backend->now();
        if (next <= current)
            next += ((current - next) / period + 1) * period;
        armTimer(backend, timed, next, period, repeat, job);
    }));
}

} // namespace

Disposable Scheduler::scheduleTimed(std::chrono::milliseconds period, bool repeat, std::function<void()> job) const
{
    const Disposable timed;
    armTimer(m_backend, timed, m_backend->now() + period, period, repeat,
             std::make_shared<const std::function<void()>>(std::move(job)));
    return timed;
}

Scheduler::Clock::time_point Scheduler::now() const
{
    return m_backend->now();
}

bool Scheduler::isCurrent() const
{
    return m_backend->isCurrent();
}

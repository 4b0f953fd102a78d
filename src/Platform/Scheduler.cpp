#include "Platform/Scheduler.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

class Scheduler::Backend
{
public:
    virtual ~Backend() = default;
    // Queues job; it runs later on one of the backend's threads.
    virtual void post(std::function<void()> job) const = 0;
    virtual bool isCurrent() const = 0;
};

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

class MainThreadBackend : public Scheduler::Backend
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
    static WorkerPool &instance()
    {
        static WorkerPool pool(std::max(2, QThread::idealThreadCount()));
        return pool;
    }

    ~WorkerPool()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread &worker : m_workers)
            worker.join();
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
                m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                if (m_stopping)
                    return;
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
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

class BackgroundBackend : public Scheduler::Backend
{
public:
    explicit BackgroundBackend(int priority) : m_priority(priority) {}

    void post(std::function<void()> job) const override { WorkerPool::instance().post(m_priority, std::move(job)); }
    bool isCurrent() const override { return onBackgroundWorker; }

private:
    int m_priority;
};

// Starts a timer on the main thread once the caller's disposable allows it,
// and deletes it there on disposal. The timer lives on the main thread only,
// so the pointer needs no lock.
Disposable startMainThreadTimer(std::chrono::milliseconds interval, bool singleShot,
                                std::function<void()> fire)
{
    auto timer = std::make_shared<QTimer *>(nullptr);
    Disposable disposable([timer] {
        postToMainThread([timer] {
            delete *timer;
            *timer = nullptr;
        });
    });
    postToMainThread([timer, disposable, interval, singleShot, fire = std::move(fire)] {
        if (disposable.isDisposed())
            return;
        *timer = new QTimer;
        (*timer)->setSingleShot(singleShot);
        (*timer)->setTimerType(Qt::PreciseTimer);
        QObject::connect(*timer, &QTimer::timeout, [disposable, fire] {
            if (!disposable.isDisposed())
                fire();
        });
        (*timer)->start(interval);
    });
    return disposable;
}

} // namespace

Scheduler::Scheduler(std::shared_ptr<const Backend> backend) : m_backend(std::move(backend)) {}

namespace {

// The backends are never destroyed: threads that outlive main() (a broker
// client's loop, a worker finishing a job) may still schedule during static
// destruction, and must not find a destroyed backend.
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
    return scheduleTimed(period, true, std::move(job));
}

Disposable Scheduler::scheduleTimed(std::chrono::milliseconds interval, bool repeat,
                                    std::function<void()> job) const
{
    // A main-thread timer keeps the time; each tick then runs the job here.
    // A one-off job disposes of its timer once it has run.
    Disposable disposable;
    disposable.add(startMainThreadTimer(interval, !repeat, [backend = m_backend, disposable, repeat, job] {
        backend->post([disposable, repeat, job] {
            if (disposable.isDisposed())
                return;
            job();
            if (!repeat)
                disposable.dispose();
        });
    }));
    return disposable;
}

bool Scheduler::isCurrent() const
{
    return m_backend->isCurrent();
}

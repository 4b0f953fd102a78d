#include "Platform/WorkQueue.h"

#include <QDebug>

namespace {
// The queue whose work the current thread is running, if any.
thread_local const WorkQueue *t_currentQueue = nullptr;

class CurrentQueueScope
{
public:
    explicit CurrentQueueScope(const WorkQueue *queue)
        : m_previous(t_currentQueue)
    {
        t_currentQueue = queue;
    }
    ~CurrentQueueScope() { t_currentQueue = m_previous; }

private:
    const WorkQueue *m_previous;
};
} // namespace

WorkQueue::WorkQueue(QString label, int threadCount)
    : m_label(std::move(label))
    , m_threadCount(std::max(1, threadCount))
{
}

WorkQueue::~WorkQueue()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Work still queued may queue more, and start a thread for it, while
        // these are joined: the threads are handed over under the lock.
        threads.swap(m_threads);
    }
    m_workReady.notify_all();
    while (!threads.empty()) {
        for (std::thread &thread : threads)
            thread.join();
        threads.clear();
        std::lock_guard lock(m_mutex);
        threads.swap(m_threads);
    }
}

void WorkQueue::async(std::function<void()> work)
{
    std::lock_guard lock(m_mutex);
    m_tasks.push_back(std::move(work));
    startOrWakeThreadLocked();
}

void WorkQueue::startOrWakeThreadLocked()
{
    // Each waiting thread takes one task; a task beyond them gets a thread of
    // its own while the queue has fewer than its count.
    if (m_tasks.size() > m_idle && m_threads.size() < std::size_t(m_threadCount))
        m_threads.emplace_back([this] { run(); });
    else
        m_workReady.notify_one();
}

bool WorkQueue::sync(const char *operation, const std::function<void()> &work)
{
    if (refusesWait(operation))
        return false;
    std::unique_lock lock(m_mutex);
    if (m_tasks.empty() && m_running < m_threadCount) {
        ++m_running;
        lock.unlock();
        runTask(work);
        lock.lock();
        finishTaskLocked();
        return true;
    }
    bool done = false;
    m_tasks.push_back([&] {
        work();
        std::lock_guard doneLock(m_mutex);
        done = true;
    });
    startOrWakeThreadLocked();
    ++m_waiting;
    m_progress.wait(lock, [&] { return done; });
    --m_waiting;
    return true;
}

bool WorkQueue::isCurrent() const
{
    return t_currentQueue == this;
}

bool WorkQueue::refusesWait(const char *operation) const
{
    if (!isCurrent())
        return false;
    qCritical("%s: %s called from the queue's own work would wait on itself; refused",
              qPrintable(m_label), operation);
    return true;
}

bool WorkQueue::isIdle()
{
    std::lock_guard lock(m_mutex);
    return m_tasks.empty() && m_running == 0;
}

void WorkQueue::waitUntilIdle()
{
    if (refusesWait("waitUntilIdle"))
        return;
    std::unique_lock lock(m_mutex);
    ++m_waiting;
    m_progress.wait(lock, [this] { return m_tasks.empty() && m_running == 0; });
    --m_waiting;
}

void WorkQueue::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idle;
        m_workReady.wait(lock, [this] {
            return (!m_tasks.empty() && m_running < m_threadCount)
                || (m_stopping && m_tasks.empty());
        });
        --m_idle;
        if (m_tasks.empty())
            return; // stopping, and everything queued has run
        std::function<void()> work = std::move(m_tasks.front());
        m_tasks.pop_front();
        ++m_running;
        lock.unlock();
        runTask(work);
        lock.lock();
        finishTaskLocked();
    }
}

void WorkQueue::runTask(const std::function<void()> &work)
{
    const CurrentQueueScope scope(this);
    work();
}

void WorkQueue::finishTaskLocked()
{
    --m_running;
    // Wake only who can move on: a thread for work that waited for the slot,
    // and the callers that wait for a task or for the queue to empty. A
    // stopping queue that has nothing left wakes every thread: one that went
    // back to waiting because the slots were busy must see that it can end.
    if (!m_tasks.empty())
        m_workReady.notify_one();
    else if (m_stopping)
        m_workReady.notify_all();
    if (m_waiting > 0)
        m_progress.notify_all();
}

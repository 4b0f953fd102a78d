#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A queue of work run by threads of its own: one thread makes a serial queue,
// more make a concurrent one. Work queued with async() runs in the order it was
// queued; sync() waits until its work has run. Destroying the queue finishes
// all queued work first, so nothing queued is ever lost.
//
// A thread is started only when queued work finds none free, up to the
// queue's count: starting one costs the caller a fraction of a millisecond,
// and the queues made at start-up would otherwise pay it, for threads that
// may never run anything, before the first frame.
class WorkQueue
{
public:
    explicit WorkQueue(QString label, int threadCount = 1);
    ~WorkQueue();

    WorkQueue(const WorkQueue &) = delete;
    WorkQueue &operator=(const WorkQueue &) = delete;

    const QString &label() const { return m_label; }

    void async(std::function<void()> work);

    // Runs the work as a task of this queue and returns true when it is done.
    // When a thread of the queue is free and nothing is queued, the work runs
    // at once on the calling thread (a serial queue then runs nothing else
    // meanwhile), which saves two thread switches. Called from the queue's own
    // work it would wait on itself: it refuses (see refusesWait; the operation
    // names the caller in the log) and returns false without running the work.
    bool sync(const char *operation, const std::function<void()> &work);

    // Whether the calling thread is running work of this queue.
    bool isCurrent() const;

    // For operations that wait on this queue: true, after logging a critical
    // message naming the operation, when the caller is the queue's own work.
    bool refusesWait(const char *operation) const;

    bool isIdle();

    // Blocks until everything queued so far, and all it queues in turn, has
    // run; refused like sync from the queue's own work.
    void waitUntilIdle();

private:
    void run();
    void runTask(const std::function<void()> &work);
    void startOrWakeThreadLocked();

    const QString m_label;
    const int m_threadCount;
    void finishTaskLocked();

    std::mutex m_mutex;
    std::condition_variable m_workReady; // for the queue's threads
    std::condition_variable m_progress;  // for callers that wait
    std::deque<std::function<void()>> m_tasks;
    int m_running = 0; // tasks running, inline ones included
    int m_waiting = 0; // callers waiting on m_progress
    std::size_t m_idle = 0; // threads of the queue waiting for work
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

/*
 * Starts threads that each run a Qt event loop with one EventLoopThread moved onto it, and runs
 * jobs there. run() queues a job under the mutex and posts a bare user event; customEvent() drains
 * the queue. Every started thread is registered in a list. A post routine, added when that list is
 * empty, stops each thread as the application object goes.
 */
#include "Platform/EventLoopThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <future>
#include <vector>

namespace {

std::mutex startedMutex;
std::vector<EventLoopThread *> started;

} // namespace

EventLoopThread *EventLoopThread::start(const QString &name)
{
    auto *thread = new QThread;
    thread->setObjectName(name);
    auto *made = new EventLoopThread;
    made->moveToThread(thread);
    thread->start();
    std::lock_guard lock(startedMutex);
    if (started.empty())
        qAddPostRoutine(&EventLoopThread::stopEvery);
    started.push_back(made);
    return made;
}

void EventLoopThread::stopEvery()
{
    std::vector<EventLoopThread *> threads;
    {
        std::lock_guard lock(startedMutex);
        // Swapping the list out lets each stop() wait without holding startedMutex.
        threads.swap(started);
    }
    for (EventLoopThread *thread : threads)
        thread->stop();
}

void EventLoopThread::stop()
{
    std::promise<void> emptied;
    run([this, &emptied] {
        qDeleteAll(children());
        QThread::currentThread()->quit();
        emptied.set_value();
    });
    // The job runs on the object's own thread, so stop() called there would wait forever; the wait
    // keeps the children from outliving the join.
    emptied.get_future().wait();
    thread()->wait();
}

void EventLoopThread::run(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    QCoreApplication::postEvent(this, new QEvent(QEvent::User));
}

void EventLoopThread::customEvent(QEvent *)
{
    // One event drains every queued job, so later events may find the queue empty and return at
    // once.
    for (;;) {
        std::function<void()> job;
        {
            std::lock_guard lock(m_mutex);
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}

#include "Platform/EventLoopThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

EventLoopThread *EventLoopThread::start(const QString &name)
{
    auto *thread = new QThread;
    thread->setObjectName(name);
    auto *made = new EventLoopThread;
    made->moveToThread(thread);
    thread->start();
    return made;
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

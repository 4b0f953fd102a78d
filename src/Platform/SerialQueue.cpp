#include "Platform/SerialQueue.h"

void SerialQueue::runOn(const Scheduler &scheduler, std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        if (m_running)
            return;
        m_running = true;
    }
    // Nothing to keep: the queue runs what it holds however the subscription
    // ends, and a disposed subscriber lets nothing through.
    (void)scheduler.schedule([queue = shared_from_this()] { queue->drain(); });
}

void SerialQueue::drain()
{
    for (;;) {
        std::function<void()> job;
        {
            std::lock_guard lock(m_mutex);
            if (m_jobs.empty()) {
                m_running = false;
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}

#pragma once

#include "Platform/Scheduler.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

// Jobs run one at a time and in the order they came, whichever threads hand
// them in, and nobody waits: a job that comes while another runs is queued,
// and the thread running the queue runs it next. Operators that forward the
// events of several sources (merge, zip, flattenMap) pass them through one,
// since a subscriber must never hear two events at once; deliverOn has a
// scheduler run it.
class SerialQueue : public std::enable_shared_from_this<SerialQueue>
{
public:
    // Runs job on the calling thread when the queue is idle (and then what
    // comes meanwhile), or queues it. A job that runs from a job of the same
    // queue is queued too, so it runs after the one running.
    template<class Job>
    void run(Job &&job)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_running) {
                m_jobs.emplace_back(std::forward<Job>(job));
                return;
            }
            m_running = true;
        }
        job();
        drain();
    }

    // Queues job; when the queue is idle, has scheduler run it. Make the
    // queue with std::make_shared.
    void runOn(const Scheduler &scheduler, std::function<void()> job);

private:
    // Runs the queued jobs until there are none; then the queue is idle.
    void drain();

    std::mutex m_mutex;
    std::deque<std::function<void()>> m_jobs;
    bool m_running = false;
};

/*
 * Timed jobs sit in a map ordered by due time and then by a sequence number, all under one mutex,
 * and run only when the test advances the clock. ManualScheduler and every Scheduler it hands out
 * share the backend through a shared pointer; disposables hold only a weak one. advanceTo takes
 * the earliest due job out under the lock and runs it outside the lock, so a job can schedule,
 * withdraw or read the clock.
 */
#include "Platform/ManualScheduler.h"

#include <QtGlobal>

#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

class ManualScheduler::Backend : public Scheduler::Backend,
                                 public std::enable_shared_from_this<ManualScheduler::Backend>
{
public:
    using Key = std::pair<Scheduler::Clock::time_point, quint64>;

    void post(std::function<void()> job) const override
    {
        std::lock_guard lock(m_mutex);
        insertLocked(m_now, std::move(job));
    }

    Disposable postAt(Scheduler::Clock::time_point due, std::function<void()> job) const override
    {
        Key key;
        {
            std::lock_guard lock(m_mutex);
            key = insertLocked(due, std::move(job));
        }
        // The weak pointer makes disposing do nothing once the backend is gone; withdrawing a job
        // that already ran finds no key.
        return Disposable([weak = weak_from_this(), key] {
            if (const auto self = weak.lock())
                self->withdraw(key);
        });
    }

    Scheduler::Clock::time_point now() const override
    {
        std::lock_guard lock(m_mutex);
        return m_now;
    }

    bool isCurrent() const override { return std::this_thread::get_id() == m_owner; }

    void advanceTo(Scheduler::Clock::time_point target)
    {
        // The first job is looked up afresh on each pass, since the job just run may have
        // scheduled one due before target.
        for (;;) {
            std::function<void()> job;
            {
                std::lock_guard lock(m_mutex);
                const auto first = m_jobs.begin();
                // A job due exactly at target runs. Example: clock at 0, jobs at 100 and 250;
                // advanceTo(200) runs the first with the clock at 100, then leaves the clock at
                // 200 with one job pending.
                if (first == m_jobs.end() || first->first.first > target) {
                    m_now = target;
                    return;
                }
                m_now = first->first.first; // never behind: see insertLocked
                job = std::move(first->second);
                m_jobs.erase(first);
            }
            job();
        }
    }

    std::size_t pendingCount() const
    {
        std::lock_guard lock(m_mutex);
        return m_jobs.size();
    }

    void clear()
    {
        // Declared before the lock, so the dropped jobs and what they capture are destroyed after
        // the mutex is released.
        std::map<Key, std::function<void()>> dropped; // let go of outside the lock
        std::lock_guard lock(m_mutex);
        dropped.swap(m_jobs);
    }

private:
    Key insertLocked(Scheduler::Clock::time_point due, std::function<void()> job) const
    {
        // A time already past counts as now: the clock never goes back.
        const Key key{std::max(due, m_now), m_nextSequence++};
        m_jobs.emplace(key, std::move(job));
        return key;
    }

    void withdraw(const Key &key) const
    {
        std::function<void()> dropped;
        std::lock_guard lock(m_mutex);
        const auto found = m_jobs.find(key);
        if (found == m_jobs.end())
            return;
        dropped = std::move(found->second);
        m_jobs.erase(found);
    }

    const std::thread::id m_owner = std::this_thread::get_id();
    mutable std::mutex m_mutex;
    mutable std::map<Key, std::function<void()>> m_jobs;
    mutable quint64 m_nextSequence = 0;
    Scheduler::Clock::time_point m_now{};
};

ManualScheduler::ManualScheduler() : m_backend(std::make_shared<Backend>()) {}

ManualScheduler::~ManualScheduler()
{
    m_backend->clear();
}

Scheduler ManualScheduler::scheduler() const
{
    return Scheduler(m_backend);
}

void ManualScheduler::advanceBy(std::chrono::milliseconds duration)
{
    // A negative duration counts as zero, so it only runs what is due now.
    m_backend->advanceTo(m_backend->now() + std::max(duration, std::chrono::milliseconds(0)));
}

std::chrono::milliseconds ManualScheduler::elapsed() const
{
    // The clock starts at the default time point, whose time since epoch is zero.
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_backend->now().time_since_epoch());
}

std::size_t ManualScheduler::pendingCount() const
{
    return m_backend->pendingCount();
}

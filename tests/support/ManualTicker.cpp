/*
 * Runs recurring jobs on a clock that moves only when advanceBy is called. advanceBy repeatedly
 * takes the entry due earliest (the earlier scheduled on ties), sets the clock to its moment,
 * moves it on a period and runs its job. Disposed entries are pruned before each pick and before
 * counting.
 */
#include "support/ManualTicker.h"

#include <QtGlobal>

#include <algorithm>

Disposable ManualTicker::scheduleRecurring(std::chrono::milliseconds period, std::function<void()> job)
{
    Q_ASSERT(period.count() > 0);
    // The first run falls one whole period after now, and order breaks ties between entries due at
    // the same moment.
    auto entry = std::make_shared<Entry>(Entry{period, m_now + period, m_nextOrder++, std::move(job), Disposable()});
    m_entries.push_back(entry);
    return entry->disposable;
}

void ManualTicker::advanceBy(std::chrono::milliseconds duration)
{
    const Clock::time_point until = m_now + duration;
    for (;;) {
        // Pruned each round, since a running job may dispose of itself or of others.
        dropDisposed();
        const auto next = std::min_element(m_entries.begin(), m_entries.end(), [](const auto &a, const auto &b) {
            return a->due != b->due ? a->due < b->due : a->order < b->order;
        });
        if (next == m_entries.end() || (*next)->due > until)
            break;
        // The entry stays alive while its job runs, even when the job
        // disposes of it.
        const std::shared_ptr<Entry> entry = *next;
        m_now = entry->due;
        // Moved on before the job runs, so an entry can run several times in one call: with a
        // period of 10 ms, advanceBy(25) runs it at 10 and at 20.
        entry->due += entry->period;
        entry->job();
    }
    m_now = until;
}

int ManualTicker::activeJobs()
{
    dropDisposed();
    return int(m_entries.size());
}

void ManualTicker::dropDisposed()
{
    std::erase_if(m_entries, [](const auto &entry) { return entry->disposable.isDisposed(); });
}

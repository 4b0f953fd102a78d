#pragma once

#include "Platform/Ticker.h"

#include <QtGlobal>

#include <memory>
#include <vector>

// A ticker whose time stands still until a test moves it on: advanceBy runs
// every job that falls due on the way, in time order (jobs due at the same
// moment in the order they were scheduled), each at its own moment.
class ManualTicker final : public Ticker
{
public:
    Disposable scheduleRecurring(std::chrono::milliseconds period, std::function<void()> job) override;
    Clock::time_point now() const override { return m_now; }

    void advanceBy(std::chrono::milliseconds duration);
    // Jobs scheduled and not disposed of.
    int activeJobs();

private:
    struct Entry
    {
        std::chrono::milliseconds period;
        Clock::time_point due;
        quint64 order = 0;
        std::function<void()> job;
        Disposable disposable;
    };

    void dropDisposed();

    Clock::time_point m_now;
    quint64 m_nextOrder = 0;
    std::vector<std::shared_ptr<Entry>> m_entries;
};

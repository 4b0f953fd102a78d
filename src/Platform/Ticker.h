#pragma once

#include "Platform/Disposable.h"

#include <chrono>
#include <functional>
#include <memory>

// Repeating jobs and the clock they are measured against, for the services
// whose rules are about time (a transmission's pace, a time limit). They take
// a ticker from whoever builds them, so that tests move time on by hand
// instead of waiting for it.
class Ticker
{
public:
    using Clock = std::chrono::steady_clock;

    virtual ~Ticker() = default;

    // Runs job every period, the first time one period from now, until the
    // answer is disposed of.
    virtual Disposable scheduleRecurring(std::chrono::milliseconds period, std::function<void()> job) = 0;
    virtual Clock::time_point now() const = 0;

    // Timers of the main thread against the monotonic clock.
    static std::shared_ptr<Ticker> mainThread();
};

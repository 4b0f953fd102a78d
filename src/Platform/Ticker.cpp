/*
 * Supplies the production ticker: recurring jobs go to the main-thread scheduler, and time comes
 * from the steady clock.
 */
#include "Platform/Ticker.h"

#include "Platform/Scheduler.h"

namespace {

class MainThreadTicker final : public Ticker
{
public:
    Disposable scheduleRecurring(std::chrono::milliseconds period, std::function<void()> job) override
    {
        return Scheduler::mainThread().scheduleRecurring(period, std::move(job));
    }

    Clock::time_point now() const override { return Clock::now(); }
};

} // namespace

std::shared_ptr<Ticker> Ticker::mainThread()
{
    // Built once on the first call; every caller shares this one instance.
    static const std::shared_ptr<Ticker> ticker = std::make_shared<MainThreadTicker>();
    return ticker;
}

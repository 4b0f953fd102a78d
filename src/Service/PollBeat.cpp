#include "Service/PollBeat.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

struct PollBeat::State : std::enable_shared_from_this<State>
{
    struct Member
    {
        std::function<void()> job;
        Scheduler::Clock::time_point notBefore;
    };

    State(Scheduler scheduler, std::chrono::milliseconds period)
        : scheduler(std::move(scheduler))
        , period(period)
    {
    }

    void leave(std::uint64_t id)
    {
        std::function<void()> dropped; // let go of outside the lock
        Disposable stopped;
        {
            std::lock_guard lock(mutex);
            const auto found = members.find(id);
            if (found == members.end())
                return;
            dropped = std::move(found->second.job);
            members.erase(found);
            if (members.empty())
                stopped = std::exchange(ticking, Disposable());
        }
        stopped.dispose();
    }

    void beat()
    {
        // Members that leave during the beat (their own job or another's may
        // end a poll) are not run; members that join wait for a later beat.
        const Scheduler::Clock::time_point now = scheduler.now();
        std::vector<std::uint64_t> due;
        {
            std::lock_guard lock(mutex);
            due.reserve(members.size());
            for (const auto &[id, member] : members) {
                if (member.notBefore <= now)
                    due.push_back(id);
            }
        }
        for (const std::uint64_t id : due) {
            std::function<void()> job;
            {
                std::lock_guard lock(mutex);
                const auto found = members.find(id);
                if (found == members.end())
                    continue;
                job = found->second.job;
            }
            job();
        }
    }

    const Scheduler scheduler;
    const std::chrono::milliseconds period;
    std::mutex mutex;
    std::map<std::uint64_t, Member> members;
    std::uint64_t lastId = 0;
    // The recurring beat while there are members; it holds the state.
    Disposable ticking;
};

PollBeat::PollBeat(Scheduler scheduler, std::chrono::milliseconds period)
    : m_state(std::make_shared<State>(std::move(scheduler), period))
{
}

Disposable PollBeat::join(std::function<void()> job) const
{
    const std::shared_ptr<State> &state = m_state;
    std::uint64_t id = 0;
    bool start = false;
    {
        std::lock_guard lock(state->mutex);
        id = ++state->lastId;
        start = state->members.empty();
        state->members.emplace(id, State::Member{std::move(job), state->scheduler.now() + state->period / 2});
    }
    if (start) {
        Disposable ticking = state->scheduler.scheduleRecurring(state->period, [state] { state->beat(); });
        std::lock_guard lock(state->mutex);
        state->ticking = std::move(ticking);
    }
    // The member holds the beat alive; the beat holds itself while it ticks.
    return Disposable([state, id] { state->leave(id); });
}

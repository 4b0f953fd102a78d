#pragma once

#include "Platform/Disposable.h"
#include "Platform/Scheduler.h"

#include <chrono>
#include <functional>
#include <memory>

// One recurring tick shared by every kettle of a registry: at each beat it
// runs the job of every kettle that polls, so a hundred kettles wake the
// process once a period rather than a hundred times. The beat runs while at
// least one job is joined and starts one period after the first joins.
// A job that joins shortly before a beat (less than half a period) waits for
// the following one, so that it never runs twice in quick succession: the
// kettle has just run it once itself when it joined.
class PollBeat
{
public:
    PollBeat(Scheduler scheduler, std::chrono::milliseconds period);

    // Runs job at the beats from now on until the answer is disposed of; the
    // job runs on the scheduler's thread. Joining and leaving happen there
    // too; a job may make any job leave, itself included.
    Disposable join(std::function<void()> job) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

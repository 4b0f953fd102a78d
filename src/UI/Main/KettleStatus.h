#pragma once

#include "Platform/Scheduler.h"
#include "UI/Foundation/Lifetime.h"

#include <memory>
#include <optional>

class Kettle;

// What the status panels share in reading a kettle. A kettle's status is
// written on the main thread (status replies, the demo kettle's programme),
// so the panels read it there and nowhere else.
class KettleStatus
{
public:
    // The temperature reading in whole degrees; none without a reading.
    static std::optional<int> temperatureOf(const Kettle &kettle);

    // Off the main thread: schedules (view->*update)(kettle) on the main
    // thread, skipped when the view is gone by then, and answers true; the
    // caller then leaves the kettle alone. On the main thread: false.
    template<class View>
    static bool carryToMainThread(View *view, const std::shared_ptr<Kettle> &kettle,
                                  void (View::*update)(const std::shared_ptr<Kettle> &))
    {
        if (Scheduler::mainThread().isCurrent())
            return false;
        whileAlive(view, [view, update](const std::shared_ptr<Kettle> &carried) { (view->*update)(carried); })(kettle);
        return true;
    }
};

#pragma once

#include "Platform/Scheduler.h"

#include <QtGlobal>

#include <functional>

// Runs the callback once on the main thread (or by the scheduler given) after
// the delay in seconds, whichever thread calls it. The delay counts from the
// call, however busy the main thread is meanwhile.
void CKAfter(std::function<void()> callback, float delaySeconds,
             const Scheduler &scheduler = Scheduler::mainThread());

class CKMethods
{
public:
    // A uniform random number from the lower to the higher of the two, both
    // included; the arguments may come in either order.
    static quint32 randomIntBetweenNumberAndNumber(quint32 a, quint32 b);
};

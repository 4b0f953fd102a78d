#pragma once

#include <QtGlobal>

#include <functional>

// Runs the callback once on the main thread after the delay in seconds,
// whichever thread calls it.
void CKAfter(std::function<void()> callback, float delaySeconds);

class CKMethods
{
public:
    // A uniform random number from the lower to the higher of the two, both
    // included; the arguments may come in either order.
    static quint32 randomIntBetweenNumberAndNumber(quint32 a, quint32 b);
};

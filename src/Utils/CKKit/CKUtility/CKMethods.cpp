#include "Utils/CKKit/CKUtility/CKMethods.h"

#include <QRandomGenerator>

#include <algorithm>
#include <chrono>

void CKAfter(std::function<void()> callback, float delaySeconds, const Scheduler &scheduler)
{
    if (!callback)
        return;
    // The delay in whole nanoseconds, computed in single precision.
    const auto nanoseconds = std::chrono::nanoseconds(qint64(delaySeconds * 1e9f));
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(
        std::max(nanoseconds, std::chrono::nanoseconds(0)));
    // Fire and forget: nothing can cancel what CKAfter has scheduled.
    (void)scheduler.scheduleAfter(milliseconds, std::move(callback));
}

quint32 CKMethods::randomIntBetweenNumberAndNumber(quint32 a, quint32 b)
{
    if (b < a)
        return randomIntBetweenNumberAndNumber(b, a);
    const quint32 span = b - a + 1; // 0 when the range is all 32-bit numbers
    const quint32 r = QRandomGenerator::global()->generate();
    return span == 0 ? a + r : a + r % span;
}

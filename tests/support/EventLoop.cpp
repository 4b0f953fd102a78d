/*
 * Helpers that let a test wait on the main thread's event loop: waitUntil polls a condition, and
 * processPostedEvents drains the queue by waiting on a marker.
 */
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        // Sleeps at most 10 ms waiting for events, so done() is checked again at least that often.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

void processPostedEvents()
{
    // A marker posted last has run once everything posted before it has.
    bool reached = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&reached] { reached = true; }, Qt::QueuedConnection);
    waitUntil([&reached] { return reached; });
}

#pragma once

#include "support/EventLoop.h"

#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

// Tests of blocking forms: they must wait without running the calling
// thread's event loop (timers, posted calls, replies), which would run other
// work of that thread inside the call.

// Whether the calling thread's event loop ran during call: a timer that is
// due at once is started first, and only an event loop run inside the call
// fires it before the call returns.
inline bool timerFiresDuring(const std::function<void()> &call)
{
    bool fired = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&fired] { fired = true; });
    timer.start(0);
    call();
    return fired;
}

// The same on a thread of its own (which has an event dispatcher, as every
// QThread has), for the blocking forms that the windows' thread may not
// call. The main thread runs its event loop meanwhile (a test's server may
// live there).
inline bool timerFiresDuringOnAThread(const std::function<void()> &call)
{
    bool fired = true;
    std::unique_ptr<QThread> thread(QThread::create([&] { fired = timerFiresDuring(call); }));
    thread->start();
    waitUntil([&] { return thread->isFinished(); }, 60000);
    thread->wait();
    return fired;
}

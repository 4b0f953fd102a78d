/*
 * Records a signal's values, its error and its completion in a log shared with the subscription's
 * callbacks, and every write and read happens under the log's mutex. The callbacks hold the log
 * through a shared pointer, so a callback still running as the recorder goes writes into a log
 * that is still alive.
 */
#pragma once

#include "Platform/ScopedDisposable.h"
#include "Platform/Signal.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QThread>

#include <mutex>
#include <optional>

// Subscribes to a signal and records what arrives, and on which thread; ends
// the subscription when it goes away.
template<class T>
class SignalRecorder
{
public:
    explicit SignalRecorder(const Signal<T> &signal) : m_log(std::make_shared<Log>())
    {
        const auto log = m_log;
        m_subscription = signal.subscribe(
            [log](const T &value) {
                std::lock_guard lock(log->mutex);
                log->values.append(value);
                log->noteThread();
            },
            [log](const Error &error) {
                std::lock_guard lock(log->mutex);
                log->error = error;
                log->noteThread();
            },
            [log] {
                std::lock_guard lock(log->mutex);
                log->completed = true;
                log->noteThread();
            });
    }

    QList<T> values() const { return locked([](const Log &log) { return log.values; }); }
    std::optional<Error> error() const { return locked([](const Log &log) { return log.error; }); }
    bool completed() const { return locked([](const Log &log) { return log.completed; }); }
    bool ended() const { return locked([](const Log &log) { return log.completed || log.error.has_value(); }); }
    // True when every event so far arrived on the main thread.
    bool allOnMainThread() const { return locked([](const Log &log) { return log.allOnMainThread; }); }

    // Polls ended() through waitUntil, so it returns true once an error or a completion has been
    // recorded.
    bool waitForEnd(int timeoutMs = 10000) const
    {
        return waitUntil([this] { return ended(); }, timeoutMs);
    }

    Disposable subscription() const { return m_subscription.get(); }

private:
    struct Log
    {
        std::mutex mutex;
        QList<T> values;
        std::optional<Error> error;
        bool completed = false;
        bool allOnMainThread = true;

        void noteThread()
        {
            // Sticky: once any event arrives off the main thread, this stays false.
            allOnMainThread = allOnMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        }
    };

    template<class F>
    auto locked(F read) const
    {
        std::lock_guard lock(m_log->mutex);
        return read(*m_log);
    }

    std::shared_ptr<Log> m_log;
    // Declared after m_log, so it is destroyed first and the subscription ends before the recorder
    // drops its share of the log.
    ScopedDisposable m_subscription;
};

#pragma once

#include <QVariant>

#include <condition_variable>
#include <mutex>

// A wait-and-signal point for sending synchronously: the sending thread
// takes the lock, starts a send and waits; whoever sees the send finish
// takes the lock and signals. The tag carries what the two sides share (the
// outcome, the reply); any thread may read and set it.
//
// wait() and signal() are called with the lock held. A signal wakes one
// thread that is waiting at that moment; with none waiting it is lost, as
// with any condition.
class SyncSendNode
{
public:
    SyncSendNode() = default;
    SyncSendNode(const SyncSendNode &) = delete;
    SyncSendNode &operator=(const SyncSendNode &) = delete;

    void lock();
    void unlock();

    // For 0 or more seconds: waits until signalled or until that many
    // seconds have passed, and answers whether it was signalled. A negative
    // value waits until signalled and answers true.
    bool wait(double seconds);
    void signal();

    QVariant tag() const;
    void setTag(const QVariant &tag);

private:
    // Held by the caller between lock() and unlock(); the condition waits on
    // the mutex itself, whichever thread holds it.
    std::mutex m_mutex;
    std::condition_variable_any m_condition;
    int m_waiting = 0;
    // Signals given to waiting threads and not yet taken.
    int m_signals = 0;

    mutable std::mutex m_tagMutex;
    QVariant m_tag;
};

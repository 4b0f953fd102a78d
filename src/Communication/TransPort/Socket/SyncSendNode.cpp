/*
 * Implements the wait-and-signal point with two counts: the threads now waiting and the signals
 * given but not yet taken. signal() adds a signal only while fewer have been given than threads
 * wait. Each waiter returns once its predicate sees a signal, and then takes that signal. So one
 * signal releases one waiter, and a spurious wake-up releases none.
 */
#include "Communication/TransPort/Socket/SyncSendNode.h"

#include <chrono>

void SyncSendNode::lock()
{
    m_mutex.lock();
}

void SyncSendNode::unlock()
{
    m_mutex.unlock();
}

bool SyncSendNode::wait(double seconds)
{
    // Counting the signals rather than trusting a wake-up keeps a spurious
    // wake-up from passing for a signal.
    ++m_waiting;
    const auto signalled = [this] { return m_signals > 0; };
    bool taken = true;
    if (seconds < 0) {
        m_condition.wait(m_mutex, signalled);
    } else {
        const auto limit = std::chrono::steady_clock::now()
                           + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(seconds));
        taken = m_condition.wait_until(m_mutex, limit, signalled);
    }
    --m_waiting;
    if (taken)
        --m_signals;
    return taken;
}

void SyncSendNode::signal()
{
    if (m_signals < m_waiting) {
        ++m_signals;
        m_condition.notify_one();
    }
}

QVariant SyncSendNode::tag() const
{
    std::lock_guard lock(m_tagMutex);
    return m_tag;
}

void SyncSendNode::setTag(const QVariant &tag)
{
    std::lock_guard lock(m_tagMutex);
    m_tag = tag;
}

/*
 * Rate-limits warnings about undecodable units per source. report either counts a failure inside
 * the source's open interval, or logs it together with the count so far and starts a fresh
 * interval. The table is pruned only when a new source arrives while it holds 64 entries. Counts
 * still held are written out when entries are pruned or when the log is destroyed.
 */
#include "Communication/Packet/DecodeFailureLog.h"

#include <QLoggingCategory>

namespace {

// Above this many sources, those whose interval is over are forgotten.
constexpr qsizetype SourcesKept = 64;

} // namespace

DecodeFailureLog::DecodeFailureLog(std::chrono::milliseconds interval)
    : m_interval(interval)
    , m_clock(&std::chrono::steady_clock::now)
{
}

DecodeFailureLog::~DecodeFailureLog()
{
    // Writes out the counts of every source still in the table, so failures counted in an open
    // interval still reach the log.
    for (auto it = m_sources.cbegin(); it != m_sources.cend(); ++it)
        logUnlogged(it.key(), it.value());
}

void DecodeFailureLog::report(Category category, const QString &source, const QString &reason)
{
    const auto now = m_clock();
    const auto found = m_sources.find(source);
    if (found != m_sources.end() && now < found->intervalEnd) {
        ++found->unlogged;
        return;
    }
    // Example with the 10 s default: failures at 0 s, 3 s, 5 s and 12 s give a line at 0 s and one
    // at 12 s that adds "and 2 more".
    const quint64 unlogged = found != m_sources.end() ? found->unlogged : 0;
    if (unlogged == 0)
        qCWarning(category).noquote() << reason;
    else
        qCWarning(category).noquote().nospace()
            << reason << " (and " << unlogged << " more from this source since the last such line)";
    if (found == m_sources.end() && m_sources.size() >= SourcesKept)
        forgetQuietSources(now);
    m_sources.insert(source, Source{category, now + m_interval, 0});
}

void DecodeFailureLog::logUnlogged(const QString &source, const Source &entry)
{
    if (entry.unlogged > 0)
        qCWarning(entry.category).noquote().nospace()
            << entry.unlogged << " more units from " << (source.isEmpty() ? QStringLiteral("the stream") : source)
            << " could not be decoded since the last such line";
}

void DecodeFailureLog::forgetQuietSources(std::chrono::steady_clock::time_point now)
{
    for (auto it = m_sources.begin(); it != m_sources.end();) {
        if (now >= it->intervalEnd) {
            logUnlogged(it.key(), it.value());
            it = m_sources.erase(it);
        } else {
            ++it;
        }
    }
}

#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <functional>

class QLoggingCategory;

// The log of units from the network that could not be decoded, kept short
// however many arrive: at most one line per source (a topic, a stream) and
// interval. The first failure of a source is logged at once and opens an
// interval; the failures that follow within it are only counted, and the
// count goes out with the first failure after the interval ends, or when the
// log is destroyed.
class DecodeFailureLog
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Category = const QLoggingCategory &(*)();

    explicit DecodeFailureLog(std::chrono::milliseconds interval = std::chrono::seconds(10));
    ~DecodeFailureLog();
    DecodeFailureLog(const DecodeFailureLog &) = delete;
    DecodeFailureLog &operator=(const DecodeFailureLog &) = delete;

    // One unit from the source could not be decoded, for the reason given
    // (a sentence that names the source), logged as a warning of the category.
    void report(Category category, const QString &source, const QString &reason);

    std::chrono::milliseconds interval() const { return m_interval; }
    // The clock intervals are measured by; the steady clock by default.
    void setClock(Clock clock) { m_clock = std::move(clock); }

private:
    struct Source
    {
        Category category;
        std::chrono::steady_clock::time_point intervalEnd;
        quint64 unlogged = 0;
    };

    // Logs the failures counted for the source since its last line.
    static void logUnlogged(const QString &source, const Source &entry);
    // Forgets the sources whose interval is over, so that a stream of ever
    // new sources cannot grow the table without end.
    void forgetQuietSources(std::chrono::steady_clock::time_point now);

    std::chrono::milliseconds m_interval;
    Clock m_clock;
    QHash<QString, Source> m_sources;
};

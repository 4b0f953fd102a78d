#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <list>
#include <mutex>

// The memory level of the key-value cache: objects by key, safe to use from
// any thread. It is bounded by a cost limit (the bytes an object holds, as
// cost() estimates them): a store that takes the total above the limit evicts
// the least recently used objects first. Linux sends no low-memory warning,
// so removeAllObjects() is the purge that the owner calls when memory is
// short or the application goes into the background.
class MemoryCache
{
public:
    explicit MemoryCache(qint64 costLimit = 0);

    MemoryCache(const MemoryCache &) = delete;
    MemoryCache &operator=(const MemoryCache &) = delete;

    // An invalid variant when nothing is held for the key; a hit makes the
    // object the most recently used one.
    QVariant objectForKey(const QString &key);
    void setObjectForKey(const QVariant &object, const QString &key);
    void removeObjectForKey(const QString &key);
    void removeAllObjects();

    // Filling the memory level from a slower level. A lookup that misses
    // notes the key's write generation; the object read from the slower
    // level goes in only when no write of the key began or was still under
    // way since the miss, so a read that was queued before a newer write
    // cannot put the older value back. Every miss of objectForKeyToFill is
    // ended by one fillObjectForKey (with an invalid object when nothing was
    // found).
    struct Lookup
    {
        QVariant object;         // valid on a hit
        quint64 generation = 0;  // on a miss, for fillObjectForKey
    };
    Lookup objectForKeyToFill(const QString &key);
    void fillObjectForKey(const QVariant &object, const QString &key, quint64 generation);

    // Writing through to a slower level: the object goes in at once (an
    // invalid object removes the key's), and until the matching
    // endWriteForKey, once the slower level has it, no fill of the key
    // happens.
    void beginWriteForKey(const QVariant &object, const QString &key);
    void endWriteForKey(const QString &key);

    // 0 means no limit.
    qint64 costLimit() const;
    void setCostLimit(qint64 costLimit);
    qint64 totalCost() const;

    // What an object costs: the bytes of an image's pixels, a byte array's or
    // a text's length, a small constant for anything else.
    static qint64 cost(const QVariant &object);

private:
    struct Entry
    {
        QVariant object;
        qint64 cost = 0;
        std::list<QString>::iterator recency;
    };

    // The keys that a fill may be waiting for or a write is under way for.
    struct KeyState
    {
        int misses = 0;
        int writes = 0;
        quint64 generation = 0;
    };

    void storeLocked(const QVariant &object, const QString &key);
    void removeLocked(QHash<QString, Entry>::iterator entry);
    void evictToLimitLocked();
    // A write of the key: fills of misses before it are refused.
    void noteWriteLocked(const QString &key);
    void releaseKeyStateLocked(QHash<QString, KeyState>::iterator state);

    mutable std::mutex m_mutex;
    QHash<QString, Entry> m_entries;
    std::list<QString> m_recency; // least recently used first
    QHash<QString, KeyState> m_keyStates;
    qint64 m_costLimit = 0;
    qint64 m_totalCost = 0;
};

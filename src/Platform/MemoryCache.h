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

    void removeLocked(QHash<QString, Entry>::iterator entry);
    void evictToLimitLocked();

    mutable std::mutex m_mutex;
    QHash<QString, Entry> m_entries;
    std::list<QString> m_recency; // least recently used first
    qint64 m_costLimit = 0;
    qint64 m_totalCost = 0;
};

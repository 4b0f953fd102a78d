#include "Platform/MemoryCache.h"

#include <QImage>

MemoryCache::MemoryCache(qint64 costLimit)
    : m_costLimit(costLimit)
{
}

QVariant MemoryCache::objectForKey(const QString &key)
{
    std::lock_guard lock(m_mutex);
    const auto entry = m_entries.find(key);
    if (entry == m_entries.end())
        return {};
    m_recency.splice(m_recency.end(), m_recency, entry->recency);
    return entry->object;
}

void MemoryCache::setObjectForKey(const QVariant &object, const QString &key)
{
    if (!object.isValid())
        return;
    const qint64 objectCost = cost(object);
    std::lock_guard lock(m_mutex);
    auto entry = m_entries.find(key);
    if (entry == m_entries.end()) {
        entry = m_entries.insert(key, Entry{object, objectCost, m_recency.insert(m_recency.end(), key)});
    } else {
        m_totalCost -= entry->cost;
        entry->object = object;
        entry->cost = objectCost;
        m_recency.splice(m_recency.end(), m_recency, entry->recency);
    }
    m_totalCost += objectCost;
    evictToLimitLocked();
}

void MemoryCache::removeObjectForKey(const QString &key)
{
    std::lock_guard lock(m_mutex);
    const auto entry = m_entries.find(key);
    if (entry != m_entries.end())
        removeLocked(entry);
}

void MemoryCache::removeAllObjects()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_recency.clear();
    m_totalCost = 0;
}

qint64 MemoryCache::costLimit() const
{
    std::lock_guard lock(m_mutex);
    return m_costLimit;
}

void MemoryCache::setCostLimit(qint64 costLimit)
{
    std::lock_guard lock(m_mutex);
    m_costLimit = costLimit;
    evictToLimitLocked();
}

qint64 MemoryCache::totalCost() const
{
    std::lock_guard lock(m_mutex);
    return m_totalCost;
}

qint64 MemoryCache::cost(const QVariant &object)
{
    switch (object.typeId()) {
    case QMetaType::QImage:
        return object.value<QImage>().sizeInBytes();
    case QMetaType::QByteArray:
        return object.toByteArray().size();
    case QMetaType::QString:
        return object.toString().size() * qint64(sizeof(QChar));
    default:
        return 64;
    }
}

void MemoryCache::removeLocked(QHash<QString, Entry>::iterator entry)
{
    m_totalCost -= entry->cost;
    m_recency.erase(entry->recency);
    m_entries.erase(entry);
}

void MemoryCache::evictToLimitLocked()
{
    while (m_costLimit > 0 && m_totalCost > m_costLimit && !m_recency.empty())
        removeLocked(m_entries.find(m_recency.front()));
}

/*
 * Entries live in a hash. Each entry holds an iterator into a recency list, so a hit moves its key
 * to the back in constant time and eviction takes from the front. A running total of cost()
 * follows every store and removal. Separate key states count pending misses and writes and carry a
 * generation that writes bump; the generation decides whether a fill from the slower level may go
 * in. One mutex guards all of it.
 */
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
    // An invalid object is ignored here; it does not remove the key.
    if (!object.isValid())
        return;
    std::lock_guard lock(m_mutex);
    noteWriteLocked(key);
    storeLocked(object, key);
}

void MemoryCache::storeLocked(const QVariant &object, const QString &key)
{
    const qint64 objectCost = cost(object);
    auto entry = m_entries.find(key);
    // A new key goes to the back as the most recent one; a replaced entry first gives back its old
    // cost.
    if (entry == m_entries.end()) {
        entry = m_entries.insert(key, Entry{object, objectCost, m_recency.insert(m_recency.end(), key)});
    } else {
        m_totalCost -= entry->cost;
        entry->object = object;
        entry->cost = objectCost;
        m_recency.splice(m_recency.end(), m_recency, entry->recency);
    }
    m_totalCost += objectCost;
    // Eviction may take the object just stored. Example: with a limit of 100 and A (cost 60) held,
    // storing B at 50 makes 110 and evicts A. A single object costing 150 evicts everything,
    // itself included.
    evictToLimitLocked();
}

void MemoryCache::removeObjectForKey(const QString &key)
{
    std::lock_guard lock(m_mutex);
    noteWriteLocked(key);
    const auto entry = m_entries.find(key);
    if (entry != m_entries.end())
        removeLocked(entry);
}

MemoryCache::Lookup MemoryCache::objectForKeyToFill(const QString &key)
{
    std::lock_guard lock(m_mutex);
    const auto entry = m_entries.find(key);
    if (entry != m_entries.end()) {
        m_recency.splice(m_recency.end(), m_recency, entry->recency);
        return {entry->object, 0};
    }
    // operator[] creates the state at generation 0 when no miss or write is pending for the key.
    KeyState &state = m_keyStates[key];
    ++state.misses;
    return {QVariant(), state.generation};
}

void MemoryCache::fillObjectForKey(const QVariant &object, const QString &key, quint64 generation)
{
    std::lock_guard lock(m_mutex);
    const auto state = m_keyStates.find(key);
    Q_ASSERT_X(state != m_keyStates.end() && state->misses > 0, "MemoryCache::fillObjectForKey",
               "a fill without its miss");
    if (state == m_keyStates.end())
        return;
    // Example: a miss gets generation 3; a setObjectForKey before the fill bumps it to 4, so the
    // fill is dropped. This is read before the miss count drops, because the release below may
    // erase the state.
    const bool unwritten = state->generation == generation && state->writes == 0;
    --state->misses;
    releaseKeyStateLocked(state);
    if (unwritten && object.isValid())
        storeLocked(object, key);
}

void MemoryCache::beginWriteForKey(const QVariant &object, const QString &key)
{
    std::lock_guard lock(m_mutex);
    noteWriteLocked(key);
    ++m_keyStates[key].writes;
    if (object.isValid()) {
        storeLocked(object, key);
    } else if (const auto entry = m_entries.find(key); entry != m_entries.end()) {
        removeLocked(entry);
    }
}

void MemoryCache::endWriteForKey(const QString &key)
{
    std::lock_guard lock(m_mutex);
    const auto state = m_keyStates.find(key);
    Q_ASSERT_X(state != m_keyStates.end() && state->writes > 0, "MemoryCache::endWriteForKey",
               "the end of a write that did not begin");
    if (state == m_keyStates.end())
        return;
    // The write's end counts as a write too: a miss during it read the
    // slower level before the new value reached it.
    ++state->generation;
    --state->writes;
    releaseKeyStateLocked(state);
}

void MemoryCache::noteWriteLocked(const QString &key)
{
    if (const auto state = m_keyStates.find(key); state != m_keyStates.end())
        ++state->generation;
}

void MemoryCache::releaseKeyStateLocked(QHash<QString, KeyState>::iterator state)
{
    // Generations matter only while a miss waits for its fill.
    if (state->misses == 0 && state->writes == 0)
        m_keyStates.erase(state);
}

void MemoryCache::removeAllObjects()
{
    std::lock_guard lock(m_mutex);
    // Key states stay, so fills and writes under way still balance their counts.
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
        // Two bytes per UTF-16 unit: "abc" costs 6.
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
    // A limit of zero or below never evicts.
    while (m_costLimit > 0 && m_totalCost > m_costLimit && !m_recency.empty())
        removeLocked(m_entries.find(m_recency.front()));
}

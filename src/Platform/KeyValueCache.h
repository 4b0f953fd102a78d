#pragma once

#include "Platform/DiskCache.h"
#include "Platform/MemoryCache.h"
#include "Platform/WorkQueue.h"

#include <QMetaObject>
#include <QString>
#include <QVariant>

// The two-level key-value cache: a memory level in front of a disk level, and
// a concurrent work queue of its own on which the callbacks of its queued
// operations run. The memory level is purged when the application is hidden
// (the desktop's move into the background) and on purgeMemory(); hiding also
// writes the disk level's dates back to its files.
//
// The waiting operations may be called from any thread but the work of the
// cache's own queues, where they refuse loudly instead of waiting on
// themselves. Destroying the cache finishes its queued work first.
class KeyValueCache
{
public:
    // The disk level's folder is rootPath/name.
    KeyValueCache(const QString &name, const QString &rootPath, qint64 memoryCostLimit = 0);
    ~KeyValueCache();

    KeyValueCache(const KeyValueCache &) = delete;
    KeyValueCache &operator=(const KeyValueCache &) = delete;

    const QString &name() const { return m_disk.name(); }
    MemoryCache &memoryCache() { return m_memory; }
    DiskCache &diskCache() { return m_disk; }
    WorkQueue &queue() { return m_queue; }

    // Archived objects through both levels (waiting). Reading fills the
    // memory level from the disk level.
    QVariant objectForKey(const QString &key);
    void setObjectForKey(const QVariant &object, const QString &key);
    void removeObjectForKey(const QString &key);

    void purgeMemory() { m_memory.removeAllObjects(); }

    // For waiting operations: true, after a critical log line, when called
    // from work on the cache's queue or its disk level's queue.
    bool refusesWait(const char *operation) const;

private:
    MemoryCache m_memory;
    DiskCache m_disk;
    WorkQueue m_queue;
    QMetaObject::Connection m_stateConnection;
};

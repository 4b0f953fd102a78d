/*
 * Reads go to memory first and fall back to disk. Writes and removals go through both levels. When
 * the application is hidden or suspended, memory is purged and the disk level's dates are saved.
 * Every waiting call first asks refusesWait. Destruction disconnects the state handler, then
 * drains both work queues. Miss generations and write brackets in the memory level keep a slow
 * disk read from putting back a value older than a newer write.
 */
#include "Platform/KeyValueCache.h"

#include <QGuiApplication>

namespace {
// Callbacks are short; a few threads keep one slow callback from holding up
// the others.
constexpr int kQueueThreads = 4;
} // namespace

KeyValueCache::KeyValueCache(const QString &name, const QString &rootPath, qint64 memoryCostLimit)
    : m_memory(memoryCostLimit)
    , m_disk(name, rootPath)
    , m_queue(QStringLiteral("KeyValueCache ") + name, kQueueThreads)
{
    // Only a GUI application reports state changes; under a plain QCoreApplication, or with no
    // application, nothing is purged on hiding.
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_stateConnection = QObject::connect(application, &QGuiApplication::applicationStateChanged,
                                             application, [this](Qt::ApplicationState state) {
                                                 if (state == Qt::ApplicationHidden
                                                     || state == Qt::ApplicationSuspended) {
                                                     purgeMemory();
                                                     // The process may end unasked from here.
                                                     m_disk.saveDates();
                                                 }
                                             });
    }
}

KeyValueCache::~KeyValueCache()
{
    // The handler captures this, so it is cut before the members are destroyed.
    QObject::disconnect(m_stateConnection);
    // The cache's work queues disk work whose callbacks come back to the
    // cache's queue: finish both while both still run.
    do {
        m_queue.waitUntilIdle();
        m_disk.queue().waitUntilIdle();
    } while (!m_queue.isIdle());
}

QVariant KeyValueCache::objectForKey(const QString &key)
{
    if (key.isEmpty() || refusesWait("objectForKey"))
        return {};
    const MemoryCache::Lookup lookup = m_memory.objectForKeyToFill(key);
    if (lookup.object.isValid())
        return lookup.object;
    const QVariant object = m_disk.objectForKey(key);
    // Called even when the disk found nothing, so the miss counted above is ended on every path.
    m_memory.fillObjectForKey(object, key, lookup.generation);
    return object;
}

void KeyValueCache::setObjectForKey(const QVariant &object, const QString &key)
{
    if (key.isEmpty() || !object.isValid() || refusesWait("setObjectForKey"))
        return;
    // Memory takes the object before disk does; until endWriteForKey, fills for misses taken
    // before or during this write are refused.
    m_memory.beginWriteForKey(object, key);
    m_disk.setObjectForKey(object, key);
    m_memory.endWriteForKey(key);
}

void KeyValueCache::removeObjectForKey(const QString &key)
{
    if (key.isEmpty() || refusesWait("removeObjectForKey"))
        return;
    m_memory.beginWriteForKey(QVariant(), key);
    m_disk.removeObjectForKey(key);
    m_memory.endWriteForKey(key);
}

bool KeyValueCache::refusesWait(const char *operation) const
{
    return m_queue.refusesWait(operation) || m_disk.queue().refusesWait(operation);
}

#include "Utils/CacheEntries/KeyValueCacheEntries.h"

#include "Platform/KeyValueCache.h"
#include "Utils/CacheEntries/DiskCacheEntries.h"

#include <memory>

// The cache outlives its queued work (destroying it finishes both queues), so
// the work may hold it by reference.

namespace {
// Hands a disk level's result back to the cache's queue, after filling the
// memory level with a found value (unless the key was written since the miss).
template<typename Value>
auto backToCache(KeyValueCache &cache, quint64 generation, KeyValueCacheEntries::ObjectBlock block)
{
    return [&cache, generation, block = std::move(block)](DiskCache *, const QString &key,
                                                          const Value &value, const QString &) {
        const QVariant object = value.isNull() ? QVariant() : QVariant::fromValue(value);
        cache.memoryCache().fillObjectForKey(object, key, generation);
        cache.queue().async([&cache, key, object, block] { block(&cache, key, object); });
    };
}

// Runs the memory lookup on the cache's queue and, on a miss, the disk read.
template<typename Value, typename DiskRead>
void lookUp(KeyValueCache &cache, const QString &key, KeyValueCacheEntries::ObjectBlock block,
            DiskRead diskRead)
{
    if (key.isEmpty() || !block)
        return;
    cache.queue().async([&cache, key, block = std::move(block), diskRead] {
        const MemoryCache::Lookup lookup = cache.memoryCache().objectForKeyToFill(key);
        if (lookup.object.isValid())
            block(&cache, key, lookup.object);
        else
            diskRead(cache.diskCache(), key, backToCache<Value>(cache, lookup.generation, block));
    });
}

// Ends the memory level's write of the key when the disk level is done with
// it: when its callback has run, or is dropped without running (a picture
// without a PNG encoding is never written).
std::shared_ptr<void> writeThrough(KeyValueCache &cache, const QVariant &object, const QString &key)
{
    cache.memoryCache().beginWriteForKey(object, key);
    return std::shared_ptr<void>(nullptr, [&cache, key](void *) { cache.memoryCache().endWriteForKey(key); });
}

// Stores in the memory level and starts the disk level's queued write, whose
// report comes back to the cache's queue for the callback.
template<typename Value, typename DiskWrite>
void store(KeyValueCache &cache, const Value &value, const QString &key,
           KeyValueCacheEntries::ObjectBlock block, DiskWrite diskWrite)
{
    if (key.isEmpty() || value.isNull())
        return;
    const QVariant object = QVariant::fromValue(value);
    std::function<void(DiskCache *, const QString &, const Value &, const QString &)> written =
        [&cache, object, writing = writeThrough(cache, object, key),
         block = std::move(block)](DiskCache *, const QString &entryKey, const Value &, const QString &) {
            if (block)
                cache.queue().async([&cache, entryKey, object, block] { block(&cache, entryKey, object); });
        };
    diskWrite(cache.diskCache(), value, key, std::move(written));
}
} // namespace

QImage KeyValueCacheEntries::imageForKey(KeyValueCache &cache, const QString &key)
{
    if (key.isEmpty() || cache.refusesWait("imageForKey"))
        return {};
    const MemoryCache::Lookup lookup = cache.memoryCache().objectForKeyToFill(key);
    if (lookup.object.typeId() == QMetaType::QImage)
        return lookup.object.value<QImage>();
    if (lookup.object.typeId() == QMetaType::QByteArray)
        return DiskCacheEntries::imageFromData(lookup.object.toByteArray());
    if (lookup.object.isValid())
        return {};
    const QImage image = DiskCacheEntries::imageForKey(cache.diskCache(), key);
    cache.memoryCache().fillObjectForKey(image.isNull() ? QVariant() : QVariant(image), key, lookup.generation);
    return image;
}

void KeyValueCacheEntries::imageForKeyBlock(KeyValueCache &cache, const QString &key, ObjectBlock block)
{
    lookUp<QImage>(cache, key, std::move(block), &DiskCacheEntries::imageForKeyBlock);
}

QByteArray KeyValueCacheEntries::fileDataForKey(KeyValueCache &cache, const QString &key)
{
    if (key.isEmpty() || cache.refusesWait("fileDataForKey"))
        return {};
    const QVariant object = cache.memoryCache().objectForKey(key);
    if (object.typeId() == QMetaType::QByteArray)
        return object.toByteArray();
    if (object.typeId() == QMetaType::QImage)
        return DiskCacheEntries::pngData(object.value<QImage>());
    return DiskCacheEntries::fileDataForKey(cache.diskCache(), key);
}

void KeyValueCacheEntries::fileDataForKeyBlock(KeyValueCache &cache, const QString &key,
                                               ObjectBlock block)
{
    lookUp<QByteArray>(cache, key, std::move(block), &DiskCacheEntries::fileDataForKeyBlock);
}

void KeyValueCacheEntries::setImageForKey(KeyValueCache &cache, const QImage &image, const QString &key)
{
    if (key.isEmpty() || image.isNull() || cache.refusesWait("setImageForKey"))
        return;
    cache.memoryCache().beginWriteForKey(image, key);
    DiskCacheEntries::setImageForKey(cache.diskCache(), image, key);
    cache.memoryCache().endWriteForKey(key);
}

void KeyValueCacheEntries::setImageForKeyBlock(KeyValueCache &cache, const QImage &image,
                                               const QString &key, ObjectBlock block)
{
    store(cache, image, key, std::move(block), &DiskCacheEntries::setImageForKeyBlock);
}

void KeyValueCacheEntries::setFileDataForKey(KeyValueCache &cache, const QByteArray &data,
                                             const QString &key)
{
    if (key.isEmpty() || data.isNull() || cache.refusesWait("setFileDataForKey"))
        return;
    cache.memoryCache().beginWriteForKey(data, key);
    DiskCacheEntries::setFileDataForKey(cache.diskCache(), data, key);
    cache.memoryCache().endWriteForKey(key);
}

void KeyValueCacheEntries::setFileDataForKeyBlock(KeyValueCache &cache, const QByteArray &data,
                                                  const QString &key, ObjectBlock block)
{
    store(cache, data, key, std::move(block), &DiskCacheEntries::setFileDataForKeyBlock);
}

#include "Utils/CacheEntries/KeyValueCacheEntries.h"

#include "Platform/KeyValueCache.h"
#include "Utils/CacheEntries/DiskCacheEntries.h"

// The cache outlives its queued work (destroying it finishes both queues), so
// the work may hold it by reference.

namespace {
// Hands a disk level's result back to the cache's queue, after putting a
// found value into the memory level.
template<typename Value>
auto backToCache(KeyValueCache &cache, KeyValueCacheEntries::ObjectBlock block)
{
    return [&cache, block = std::move(block)](DiskCache *, const QString &key, const Value &value,
                                              const QString &) {
        const QVariant object = value.isNull() ? QVariant() : QVariant::fromValue(value);
        cache.memoryCache().setObjectForKey(object, key);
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
        const QVariant object = cache.memoryCache().objectForKey(key);
        if (object.isValid())
            block(&cache, key, object);
        else
            diskRead(cache.diskCache(), key, backToCache<Value>(cache, block));
    });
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
    cache.memoryCache().setObjectForKey(object, key);
    std::function<void(DiskCache *, const QString &, const Value &, const QString &)> written;
    if (block) {
        written = [&cache, object, block = std::move(block)](DiskCache *, const QString &entryKey,
                                                             const Value &, const QString &) {
            cache.queue().async([&cache, entryKey, object, block] { block(&cache, entryKey, object); });
        };
    }
    diskWrite(cache.diskCache(), value, key, std::move(written));
}
} // namespace

QImage KeyValueCacheEntries::imageForKey(KeyValueCache &cache, const QString &key)
{
    if (key.isEmpty() || cache.refusesWait("imageForKey"))
        return {};
    const QVariant object = cache.memoryCache().objectForKey(key);
    if (object.typeId() == QMetaType::QImage)
        return object.value<QImage>();
    if (object.typeId() == QMetaType::QByteArray)
        return DiskCacheEntries::imageFromData(object.toByteArray());
    const QImage image = DiskCacheEntries::imageForKey(cache.diskCache(), key);
    if (!image.isNull())
        cache.memoryCache().setObjectForKey(image, key);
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
    cache.memoryCache().setObjectForKey(image, key);
    DiskCacheEntries::setImageForKey(cache.diskCache(), image, key);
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
    cache.memoryCache().setObjectForKey(data, key);
    DiskCacheEntries::setFileDataForKey(cache.diskCache(), data, key);
}

void KeyValueCacheEntries::setFileDataForKeyBlock(KeyValueCache &cache, const QByteArray &data,
                                                  const QString &key, ObjectBlock block)
{
    store(cache, data, key, std::move(block), &DiskCacheEntries::setFileDataForKeyBlock);
}

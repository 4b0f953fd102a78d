/*
 * Forwards image and file-data entries to a DiskCache. Each call checks its key and value, takes
 * the cache's time, and runs the file read or write on the cache's serial queue: asynchronously
 * with a callback, or synchronously under a name. The image calls put PNG encoding before the data
 * calls, or decoding after them, so both kinds share one read path and one write path.
 */
#include "Utils/CacheEntries/DiskCacheEntries.h"

#include "Platform/DiskCache.h"

#include <QBuffer>
#include <QDateTime>

// The level outlives its queued work (destroying it finishes the queue), so
// the work may hold it by reference.

void DiskCacheEntries::fileDataForKeyBlock(DiskCache &cache, const QString &key, DataBlock block)
{
    if (key.isEmpty() || !block)
        return;
    // The time is taken at the call, not when the queue reaches the work, so the read carries the
    // time of the request.
    const QDateTime now = cache.now();
    cache.queue().async([&cache, key, block = std::move(block), now] {
        const QByteArray data = cache.readFileForKey(key, now);
        // The file location is handed on even when the data is null.
        block(&cache, key, data, cache.fileUrlForKey(key));
    });
}

QByteArray DiskCacheEntries::fileDataForKey(DiskCache &cache, const QString &key)
{
    if (key.isEmpty())
        return {};
    const QDateTime now = cache.now();
    QByteArray data;
    // Capturing locals by reference holds only because sync returns after the work has run; if it
    // refuses, data stays empty.
    cache.queue().sync("fileDataForKey", [&] { data = cache.readFileForKey(key, now); });
    return data;
}

void DiskCacheEntries::setFileDataForKeyBlock(DiskCache &cache, const QByteArray &data,
                                              const QString &key, DataBlock block)
{
    // Null data is refused, but empty non-null data is still written.
    if (key.isEmpty() || data.isNull())
        return;
    const QDateTime now = cache.now();
    cache.queue().async([&cache, data, key, block = std::move(block), now] {
        const bool written =
            cache.writeFileForKey(data, key, now, DiskCache::Retention::Trimmable);
        if (block)
            block(&cache, key, data, written ? cache.fileUrlForKey(key) : QString());
    });
}

void DiskCacheEntries::setFileDataForKey(DiskCache &cache, const QByteArray &data, const QString &key)
{
    if (key.isEmpty() || data.isNull())
        return;
    const QDateTime now = cache.now();
    cache.queue().sync("setFileDataForKey", [&] {
        cache.writeFileForKey(data, key, now, DiskCache::Retention::Trimmable);
    });
}

void DiskCacheEntries::imageForKeyBlock(DiskCache &cache, const QString &key, ImageBlock block)
{
    if (key.isEmpty() || !block)
        return;
    fileDataForKeyBlock(cache, key,
                        [block = std::move(block)](DiskCache *level, const QString &entryKey,
                                                   const QByteArray &data, const QString &fileUrl) {
                            // Decoding runs on the queue, inside the read callback.
                            block(level, entryKey, imageFromData(data), fileUrl);
                        });
}

QImage DiskCacheEntries::imageForKey(DiskCache &cache, const QString &key)
{
    return imageFromData(fileDataForKey(cache, key));
}

void DiskCacheEntries::setImageForKeyBlock(DiskCache &cache, const QImage &image, const QString &key,
                                           ImageBlock block)
{
    if (key.isEmpty())
        return;
    // Encoding happens on the calling thread, before anything is queued.
    const QByteArray png = pngData(image);
    if (png.isEmpty())
        return;
    DataBlock written;
    if (block) {
        written = [image, block = std::move(block)](DiskCache *level, const QString &entryKey,
                                                    const QByteArray &, const QString &fileUrl) {
            // The callback gets the caller's image, not a decode of the written bytes.
            block(level, entryKey, image, fileUrl);
        };
    }
    setFileDataForKeyBlock(cache, png, key, std::move(written));
}

void DiskCacheEntries::setImageForKey(DiskCache &cache, const QImage &image, const QString &key)
{
    if (key.isEmpty())
        return;
    const QByteArray png = pngData(image);
    if (!png.isEmpty())
        setFileDataForKey(cache, png, key);
}

QByteArray DiskCacheEntries::pngData(const QImage &image)
{
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A failed encode gives empty bytes, which the callers treat as nothing to write.
    return image.save(&buffer, "PNG") ? png : QByteArray();
}

QImage DiskCacheEntries::imageFromData(const QByteArray &data)
{
    // Empty or null data skips decoding and gives a null image.
    return data.isEmpty() ? QImage() : QImage::fromData(data);
}

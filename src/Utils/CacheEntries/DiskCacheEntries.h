#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

class DiskCache;

// Image and file-data entries of the disk level, beside its archived objects
// and under the same file of a key. File data is kept as the unchanged bytes,
// an image as its PNG encoding, so a stored picture comes back unchanged.
//
// The queued operations run on the level's serial queue and call back there
// with the level, the key, the value and the key's file location; a missing
// key (or value, for writes) does nothing and calls nothing. The waiting
// operations block until their work on the queue is done; called from that
// queue's own work they refuse and return nothing.
class DiskCacheEntries
{
public:
    using DataBlock = std::function<void(DiskCache *cache, const QString &key, const QByteArray &data,
                                         const QString &fileUrl)>;
    using ImageBlock = std::function<void(DiskCache *cache, const QString &key, const QImage &image,
                                          const QString &fileUrl)>;

    // Reads touch the entry. The callback gets null data when the key has no
    // file, with the key's file location all the same; a read without a
    // callback does nothing.
    static void fileDataForKeyBlock(DiskCache &cache, const QString &key, DataBlock block);
    static QByteArray fileDataForKey(DiskCache &cache, const QString &key);

    // The callback, when given, gets the written data, and the file location
    // only when the write succeeded.
    static void setFileDataForKeyBlock(DiskCache &cache, const QByteArray &data, const QString &key,
                                       DataBlock block);
    static void setFileDataForKey(DiskCache &cache, const QByteArray &data, const QString &key);

    // A null image when there are no bytes or they are not a picture.
    static void imageForKeyBlock(DiskCache &cache, const QString &key, ImageBlock block);
    static QImage imageForKey(DiskCache &cache, const QString &key);

    // An image without a PNG encoding writes nothing and calls nothing; the
    // callback gets the given image.
    static void setImageForKeyBlock(DiskCache &cache, const QImage &image, const QString &key,
                                    ImageBlock block);
    static void setImageForKey(DiskCache &cache, const QImage &image, const QString &key);

    static QByteArray pngData(const QImage &image);
    static QImage imageFromData(const QByteArray &data);
};

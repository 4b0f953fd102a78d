#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariant>

#include <functional>

class KeyValueCache;

// Image and file-data entries through both levels of the key-value cache. The
// memory level holds the object itself (the decoded image, or the data), so a
// second lookup of a picture needs neither the disk nor decoding.
//
// The queued operations call back on the cache's queue, never on the main
// thread; a missing key, value or callback does nothing. The waiting
// operations refuse, and return nothing, when called from the work of the
// cache's queues.
class KeyValueCacheEntries
{
public:
    // The object is an image, data, or invalid when nothing was found.
    using ObjectBlock =
        std::function<void(KeyValueCache *cache, const QString &key, const QVariant &object)>;

    // Memory first: an image as it is, data decoded (the memory level keeps
    // the data); otherwise the disk level, whose image fills the memory level.
    static QImage imageForKey(KeyValueCache &cache, const QString &key);
    // Memory first, handing on whatever it holds unchanged (an entry written
    // as data comes back as data); otherwise the disk level's image, which
    // fills the memory level.
    static void imageForKeyBlock(KeyValueCache &cache, const QString &key, ObjectBlock block);

    // Memory first: data as it is, an image as its PNG encoding; otherwise
    // the disk level's data, which does not fill the memory level.
    static QByteArray fileDataForKey(KeyValueCache &cache, const QString &key);
    // As imageForKeyBlock, with the disk level's data filling the memory level.
    static void fileDataForKeyBlock(KeyValueCache &cache, const QString &key, ObjectBlock block);

    // The value goes into the memory level, then to the disk level. The
    // queued forms call back once, when the disk write has reported back.
    static void setImageForKey(KeyValueCache &cache, const QImage &image, const QString &key);
    static void setImageForKeyBlock(KeyValueCache &cache, const QImage &image, const QString &key,
                                    ObjectBlock block);
    static void setFileDataForKey(KeyValueCache &cache, const QByteArray &data, const QString &key);
    static void setFileDataForKeyBlock(KeyValueCache &cache, const QByteArray &data,
                                       const QString &key, ObjectBlock block);
};

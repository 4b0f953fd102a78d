/*
 * Exercises DiskCacheEntries, which stores bytes and PNG-encoded images in a DiskCache under
 * string keys. Each operation has a waiting form and a queued Block form whose callback runs on
 * the cache's own queue. Each test opens a cache in a fresh CacheFolder and, for the queued forms,
 * blocks on a promise the callback fills. The checks cover pixel round trips, what callbacks
 * receive, empty keys and values, failed writes, unreadable files, a byte count that follows
 * allocated file sizes across reopening, and oldest-read-first trimming. They also cover waiting
 * calls made from the cache's queue, which return nothing instead of blocking.
 */
#include "Utils/CacheEntries/DiskCacheEntries.h"

#include "Platform/DiskCache.h"
#include "support/CacheFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>

#include <future>

namespace {
QImage testPicture()
{
    // A 17 by 9 picture with a half-transparent rectangle overlapping an opaque one, so alpha and
    // colour both have to survive storage.
    QImage image(17, 9, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(2, 1, 9, 5, QColor(200, 30, 40, 128));
    painter.fillRect(10, 4, 6, 4, QColor(10, 220, 90));
    return image;
}

// What a data callback saw, copied out so the calling thread can check it after the promise is
// set.
struct DataReport
{
    // Read inside the callback, so it tells which queue ran it.
    bool onQueue = false;
    QString key;
    QByteArray data;
    QString fileUrl;
};

// Runs a queued data operation and waits for its callback.
template<typename Start>
DataReport awaitData(DiskCache &cache, Start start)
{
    // get() below blocks until the callback sets the promise, so the promise the callback refers
    // to stays alive while it runs.
    std::promise<DataReport> report;
    start([&](DiskCache *level, const QString &key, const QByteArray &data, const QString &fileUrl) {
        EXPECT_EQ(level, &cache);
        report.set_value({cache.queue().isCurrent(), key, data, fileUrl});
    });
    return report.get_future().get();
}
} // namespace

TEST(DiskCacheEntries, ImagesComeBackWithTheSamePixels)
{
    CacheFolder folder;
    DiskCache cache(QStringLiteral("Images"), folder.path());
    const QImage picture = testPicture();
    DiskCacheEntries::setImageForKey(cache, picture, "picture");
    const QImage read = DiskCacheEntries::imageForKey(cache, "picture");
    ASSERT_FALSE(read.isNull());
    // Converting to ARGB32 first makes the comparison about pixels, not about the format the
    // decoder picked.
    EXPECT_EQ(read.convertToFormat(QImage::Format_ARGB32), picture);

    // Stored as PNG, so it survives any number of rounds unchanged.
    DiskCacheEntries::setImageForKey(cache, read, "picture");
    EXPECT_EQ(DiskCacheEntries::imageForKey(cache, "picture").convertToFormat(QImage::Format_ARGB32),
              picture);
    // The stored file opens with the PNG signature.
    EXPECT_TRUE(DiskCacheEntries::fileDataForKey(cache, "picture").startsWith("\x89PNG"));
}

TEST(DiskCacheEntries, QueuedOperationsCallBackOnTheLevelsQueue)
{
    CacheFolder folder;
    DiskCache cache(QStringLiteral("Queued"), folder.path());
    const DataReport written = awaitData(cache, [&](auto block) {
        DiskCacheEntries::setFileDataForKeyBlock(cache, QByteArray("bytes"), "k", block);
    });
    EXPECT_TRUE(written.onQueue);
    EXPECT_EQ(written.data, "bytes");
    // The write callback hands back the key's file location.
    EXPECT_EQ(written.fileUrl, cache.fileUrlForKey("k"));

    const DataReport read = awaitData(cache, [&](auto block) {
        DiskCacheEntries::fileDataForKeyBlock(cache, "k", block);
    });
    EXPECT_TRUE(read.onQueue);
    EXPECT_EQ(read.data, "bytes");

    // A key without a file reads as no data, with its file location.
    const DataReport absent = awaitData(cache, [&](auto block) {
        DiskCacheEntries::fileDataForKeyBlock(cache, "absent", block);
    });
    EXPECT_TRUE(absent.data.isNull());
    EXPECT_EQ(absent.fileUrl, cache.fileUrlForKey("absent"));

    std::promise<QImage> image;
    const QImage picture = testPicture();
    DiskCacheEntries::setImageForKeyBlock(cache, picture, "img",
                                          [&](DiskCache *, const QString &, const QImage &given,
                                              const QString &fileUrl) {
                                              EXPECT_FALSE(fileUrl.isEmpty());
                                              image.set_value(given);
                                          });
    EXPECT_EQ(image.get_future().get(), picture); // the given image, not a decoded copy
    std::promise<QImage> decoded;
    DiskCacheEntries::imageForKeyBlock(cache, "k", [&](DiskCache *, const QString &, const QImage &got,
                                                       const QString &) { decoded.set_value(got); });
    // Bytes that are not a picture still call back, with a null image.
    EXPECT_TRUE(decoded.get_future().get().isNull()); // "bytes" is no picture
}

TEST(DiskCacheEntries, MissingKeysAndValuesDoNothing)
{
    CacheFolder folder;
    DiskCache cache(QStringLiteral("Missing"), folder.path());
    std::atomic<int> calls = 0;
    const auto dataBlock = [&](DiskCache *, const QString &, const QByteArray &, const QString &) { ++calls; };
    const auto imageBlock = [&](DiskCache *, const QString &, const QImage &, const QString &) { ++calls; };
    DiskCacheEntries::fileDataForKeyBlock(cache, QString(), dataBlock);
    DiskCacheEntries::imageForKeyBlock(cache, QString(), imageBlock);
    DiskCacheEntries::setFileDataForKeyBlock(cache, QByteArray(), "k", dataBlock);
    DiskCacheEntries::setFileDataForKeyBlock(cache, QByteArray("x"), QString(), dataBlock);
    DiskCacheEntries::setImageForKeyBlock(cache, QImage(), "k", imageBlock);
    DiskCacheEntries::setImageForKey(cache, QImage(), "k");
    DiskCacheEntries::setFileDataForKey(cache, QByteArray(), "k");
    // The queued calls would run on the cache's queue, so draining it first makes the zero count
    // mean no callback ran.
    cache.queue().waitUntilIdle();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(QFile::exists(cache.fileUrlForKey("k")));
    EXPECT_EQ(cache.byteCount(), 0);
    EXPECT_TRUE(DiskCacheEntries::fileDataForKey(cache, "k").isNull());
    EXPECT_TRUE(DiskCacheEntries::fileDataForKey(cache, QString()).isNull());
    EXPECT_TRUE(DiskCacheEntries::imageForKey(cache, "k").isNull());
}

TEST(DiskCacheEntries, AFailedWriteLeavesTheTablesAndHandsNoLocation)
{
    CacheFolder folder;
    DiskCache cache(QStringLiteral("Failing"), folder.path());
    DiskCacheEntries::setFileDataForKey(cache, QByteArray(5000, 'a'), "ok");
    const qint64 before = cache.byteCount();
    // A folder where the key's file belongs makes the atomic replace fail.
    ASSERT_TRUE(QDir().mkpath(cache.fileUrlForKey("blocked")));
    const DataReport report = awaitData(cache, [&](auto block) {
        DiskCacheEntries::setFileDataForKeyBlock(cache, QByteArray(5000, 'b'), "blocked", block);
    });
    // A failed write still calls back, with the data it was given but a null file location.
    EXPECT_TRUE(report.fileUrl.isNull());
    EXPECT_EQ(report.data, QByteArray(5000, 'b'));
    // Nothing from the failed write is added to the byte count.
    EXPECT_EQ(cache.byteCount(), before);
}

TEST(DiskCacheEntries, GarbageAndTruncatedFilesReadAsNoImage)
{
    CacheFolder folder;
    DiskCache cache(QStringLiteral("Garbage"), folder.path());
    DiskCacheEntries::setImageForKey(cache, testPicture(), "picture");
    const QByteArray png = DiskCacheEntries::fileDataForKey(cache, "picture");
    // Half a PNG, its first 8 bytes, plain text, an empty array and 3000 zero bytes: each compares
    // equal to what was written yet decodes to no image.
    for (const QByteArray &bytes : {png.left(png.size() / 2), png.left(8), QByteArray("not a picture"),
                                    QByteArray(""), QByteArray(3000, '\0')}) {
        DiskCacheEntries::setFileDataForKey(cache, bytes, "bad");
        EXPECT_TRUE(DiskCacheEntries::imageForKey(cache, "bad").isNull()) << bytes.size();
        EXPECT_EQ(DiskCacheEntries::fileDataForKey(cache, "bad"), bytes);
    }
}

TEST(DiskCacheEntries, RewritesKeepOneFilesSizeInTheByteCount)
{
    CacheFolder folder;
    qint64 count = 0;
    {
        DiskCache cache(QStringLiteral("Sizes"), folder.path());
        // Five rewrites of one key; only the last, 4097 bytes, may count.
        for (qsizetype length : {10, 20000, 300, 70000, 4097})
            DiskCacheEntries::setFileDataForKey(cache, QByteArray(length, 'x'), "one");
        DiskCacheEntries::setImageForKey(cache, testPicture(), "two");
        count = cache.byteCount();
        // The count is the sum of allocated sizes on disk, not of content lengths.
        EXPECT_EQ(count, CacheFolder::allocatedSize(cache.fileUrlForKey("one"))
                             + CacheFolder::allocatedSize(cache.fileUrlForKey("two")));
        // The 4097-byte file takes at least one byte more than its length, so a count of content
        // lengths would not match.
        EXPECT_GE(CacheFolder::allocatedSize(cache.fileUrlForKey("one")), 4097 + 1);
    }
    DiskCache reopened(QStringLiteral("Sizes"), folder.path());
    // The reopened cache rebuilds the same count from the files left in the folder.
    EXPECT_EQ(reopened.byteCount(), count);
}

TEST(DiskCacheEntries, TheTrimRemovesTheOldestFirstAndAReadRenews)
{
    CacheFolder folder;
    DiskCache cache(QStringLiteral("Trim"), folder.path());
    cache.setClock(folder.steppingClock());
    const QByteArray block(8192, 'x');
    for (const char *key : {"a", "b", "c", "d"})
        DiskCacheEntries::setFileDataForKey(cache, block, key);
    // The setting is stored as a file of its own and the limit leaves room for it, so it outlives
    // the trim.
    cache.setObjectForKey(QStringLiteral("id"), "AppId");
    const qint64 entrySize = CacheFolder::allocatedSize(cache.fileUrlForKey("a"));
    const qint64 idSize = CacheFolder::allocatedSize(cache.fileUrlForKey("AppId"));
    // Room for the setting and three entries.
    cache.setByteLimit(idSize + 3 * entrySize);
    EXPECT_FALSE(DiskCacheEntries::fileDataForKey(cache, "a").isNull()); // a is now the newest

    DiskCacheEntries::setFileDataForKey(cache, block, "e"); // over the limit by two entries
    // The trim is queued behind the write; the count waits for it.
    EXPECT_EQ(cache.byteCount(), idSize + 3 * entrySize);
    // Reading a made b and c the two oldest, so they are the two removed; a, d and e stay.
    for (const auto &[key, kept] : QList<QPair<const char *, bool>>{
             {"a", true}, {"b", false}, {"c", false}, {"d", true}, {"e", true}})
        EXPECT_EQ(QFile::exists(cache.fileUrlForKey(key)), kept) << key;
    EXPECT_EQ(cache.objectForKey("AppId").toString(), "id");
}

TEST(DiskCacheEntries, WaitingFromTheLevelsQueueIsRefused)
{
    CacheFolder folder;
    DiskCache cache(QStringLiteral("Refuse"), folder.path());
    DiskCacheEntries::setFileDataForKey(cache, QByteArray("old"), "k");
    std::promise<QByteArray> inside;
    // This callback runs on the cache's queue, where both waiting calls inside it are refused.
    DiskCacheEntries::fileDataForKeyBlock(cache, "k", [&](DiskCache *level, const QString &key,
                                                          const QByteArray &, const QString &) {
        DiskCacheEntries::setFileDataForKey(*level, QByteArray("new"), key);
        inside.set_value(DiskCacheEntries::fileDataForKey(*level, key));
    });
    // The refused read returns null instead of waiting on the queue it is running on.
    EXPECT_TRUE(inside.get_future().get().isNull());
    // The refused write stored nothing, so the old bytes remain.
    EXPECT_EQ(DiskCacheEntries::fileDataForKey(cache, "k"), "old");
}

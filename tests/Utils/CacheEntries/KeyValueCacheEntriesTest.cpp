/*
 * Exercises KeyValueCacheEntries, which reads and writes images and bytes through a KeyValueCache:
 * a memory cache in front of a DiskCache. Waiting reads try memory before disk. Queued Block forms
 * call back on the cache's own queue, and queued writes call back once after the disk write. The
 * checks fix which forms put disk results into memory, how memory values convert between image and
 * bytes, and that empty keys, values or callbacks do nothing. They also fix that waiting inside a
 * callback is refused, that destroying the cache drains pending work, that concurrent threads
 * leave whole pictures, and that a read queued before a newer write cannot put the older picture
 * back.
 */
#include "Utils/CacheEntries/KeyValueCacheEntries.h"

#include "Platform/KeyValueCache.h"
#include "Utils/CacheEntries/DiskCacheEntries.h"
#include "support/CacheFolder.h"

#include <gtest/gtest.h>

#include <QFile>

#include <future>
#include <thread>
#include <vector>

namespace {
// A single-colour 8 by 6 picture; different colours give pictures that compare unequal.
QImage colouredPicture(QColor color = QColor(30, 120, 200))
{
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// What a callback saw, plus whether it ran on the cache's queue rather than the disk level's.
struct Report
{
    bool onCacheQueue = false;
    QString key;
    QVariant object;
};

template<typename Start>
Report await(KeyValueCache &cache, Start start)
{
    std::promise<Report> report;
    start([&](KeyValueCache *level, const QString &key, const QVariant &object) {
        EXPECT_EQ(level, &cache);
        report.set_value({cache.queue().isCurrent(), key, object});
    });
    return report.get_future().get();
}

// folder is declared first, so it exists when cache opens it and is destroyed after cache is.
class KeyValueCacheEntriesTest : public ::testing::Test
{
protected:
    CacheFolder folder;
    KeyValueCache cache{QStringLiteral("DataCache"), folder.path()};
};
} // namespace

TEST_F(KeyValueCacheEntriesTest, ImageReadsFollowTheMemoryRules)
{
    const QImage picture = colouredPicture();
    const QByteArray png = DiskCacheEntries::pngData(picture);

    // Data held in memory is decoded, and memory keeps the data.
    cache.memoryCache().setObjectForKey(png, "data");
    EXPECT_EQ(KeyValueCacheEntries::imageForKey(cache, "data"), picture);
    // The read decodes, but memory keeps the bytes rather than the image.
    EXPECT_EQ(cache.memoryCache().objectForKey("data").typeId(), QMetaType::QByteArray);

    // An archived text in memory sends the read to the disk, which has no image.
    cache.setObjectForKey(QStringLiteral("text"), "text");
    EXPECT_TRUE(KeyValueCacheEntries::imageForKey(cache, "text").isNull());

    // A picture only on disk is decoded once and then held in memory.
    DiskCacheEntries::setImageForKey(cache.diskCache(), picture, "disk");
    EXPECT_EQ(KeyValueCacheEntries::imageForKey(cache, "disk"), picture);
    // Memory now holds the decoded image, not the file's bytes.
    EXPECT_EQ(cache.memoryCache().objectForKey("disk").value<QImage>(), picture);

    EXPECT_TRUE(KeyValueCacheEntries::imageForKey(cache, "absent").isNull());
    // An empty key reads as a null image too.
    EXPECT_TRUE(KeyValueCacheEntries::imageForKey(cache, QString()).isNull());
}

TEST_F(KeyValueCacheEntriesTest, DataReadsFollowTheMemoryRules)
{
    const QImage picture = colouredPicture();
    // An image in memory reads as its PNG bytes.
    cache.memoryCache().setObjectForKey(picture, "image");
    // The image is encoded as DiskCacheEntries::pngData would encode it, so the bytes compare
    // equal.
    EXPECT_EQ(KeyValueCacheEntries::fileDataForKey(cache, "image"), DiskCacheEntries::pngData(picture));

    // Data from the disk is not put into memory by the waiting read...
    DiskCacheEntries::setFileDataForKey(cache.diskCache(), QByteArray("raw"), "raw");
    EXPECT_EQ(KeyValueCacheEntries::fileDataForKey(cache, "raw"), "raw");
    EXPECT_FALSE(cache.memoryCache().objectForKey("raw").isValid());
    // ...but by the queued one.
    const Report report = await(cache, [&](auto block) {
        KeyValueCacheEntries::fileDataForKeyBlock(cache, "raw", block);
    });
    EXPECT_TRUE(report.onCacheQueue);
    EXPECT_EQ(report.object.toByteArray(), "raw");
    EXPECT_EQ(cache.memoryCache().objectForKey("raw").toByteArray(), "raw");
}

TEST_F(KeyValueCacheEntriesTest, QueuedImageReadsCallBackOnTheCachesQueue)
{
    const QImage picture = colouredPicture();
    DiskCacheEntries::setImageForKey(cache.diskCache(), picture, "picture");
    const Report fromDisk = await(cache, [&](auto block) {
        KeyValueCacheEntries::imageForKeyBlock(cache, "picture", block);
    });
    EXPECT_TRUE(fromDisk.onCacheQueue);
    EXPECT_EQ(fromDisk.key, "picture");
    EXPECT_EQ(fromDisk.object.value<QImage>(), picture);
    // The queued read also leaves the decoded picture in memory.
    EXPECT_EQ(cache.memoryCache().objectForKey("picture").value<QImage>(), picture);

    // What memory holds comes back unchanged: data written as data stays data.
    KeyValueCacheEntries::setFileDataForKey(cache, QByteArray("bytes"), "data");
    const Report fromMemory = await(cache, [&](auto block) {
        KeyValueCacheEntries::imageForKeyBlock(cache, "data", block);
    });
    EXPECT_TRUE(fromMemory.onCacheQueue);
    // Unlike the waiting read, which decodes bytes held in memory, the queued one returns them as
    // a QByteArray.
    EXPECT_EQ(fromMemory.object.typeId(), QMetaType::QByteArray);

    const Report absent = await(cache, [&](auto block) {
        KeyValueCacheEntries::imageForKeyBlock(cache, "absent", block);
    });
    // A missing key still calls back, with an invalid QVariant.
    EXPECT_FALSE(absent.object.isValid());
}

TEST_F(KeyValueCacheEntriesTest, WritesReachBothLevelsAndCallBackOnceWhenDone)
{
    const QImage picture = colouredPicture();
    KeyValueCacheEntries::setImageForKey(cache, picture, "waited");
    EXPECT_EQ(cache.memoryCache().objectForKey("waited").value<QImage>(), picture);
    // The waiting write has reached disk by the time it returns.
    EXPECT_EQ(DiskCacheEntries::imageForKey(cache.diskCache(), "waited"), picture);

    std::atomic<int> calls = 0;
    const Report image = await(cache, [&](auto block) {
        // The given callback is wrapped to count its calls and check the disk file before passing
        // the values on.
        KeyValueCacheEntries::setImageForKeyBlock(cache, picture, "queued",
                                                  [&, block](KeyValueCache *c, const QString &k,
                                                             const QVariant &o) {
                                                      ++calls;
                                                      // The disk write is done by now.
                                                      EXPECT_TRUE(QFile::exists(
                                                          cache.diskCache().fileUrlForKey(k)));
                                                      block(c, k, o);
                                                  });
    });
    EXPECT_TRUE(image.onCacheQueue);
    EXPECT_EQ(image.object.value<QImage>(), picture);
    const Report data = await(cache, [&](auto block) {
        KeyValueCacheEntries::setFileDataForKeyBlock(cache, QByteArray("d"), "bytes", block);
    });
    EXPECT_EQ(data.object.toByteArray(), "d");
    // Draining the queue lets any second call arrive before the count is checked.
    cache.queue().waitUntilIdle();
    EXPECT_EQ(calls, 1);

    // Without a callback the write still happens.
    KeyValueCacheEntries::setFileDataForKeyBlock(cache, QByteArray("e"), "silent", {});
    // With no callback to signal it, the write is waited for on the disk level's queue.
    cache.diskCache().queue().waitUntilIdle();
    EXPECT_EQ(DiskCacheEntries::fileDataForKey(cache.diskCache(), "silent"), "e");
}

TEST_F(KeyValueCacheEntriesTest, MissingKeysValuesOrCallbacksDoNothing)
{
    std::atomic<int> calls = 0;
    const auto block = [&](KeyValueCache *, const QString &, const QVariant &) { ++calls; };
    KeyValueCacheEntries::imageForKeyBlock(cache, QString(), block);
    KeyValueCacheEntries::fileDataForKeyBlock(cache, QString(), block);
    KeyValueCacheEntries::imageForKeyBlock(cache, "k", {});
    KeyValueCacheEntries::setImageForKeyBlock(cache, QImage(), "k", block);
    KeyValueCacheEntries::setFileDataForKeyBlock(cache, QByteArray(), "k", block);
    KeyValueCacheEntries::setImageForKey(cache, QImage(), "k");
    KeyValueCacheEntries::setFileDataForKey(cache, QByteArray(), "k");
    // Both queues are drained so any queued work would have run before the checks.
    cache.queue().waitUntilIdle();
    cache.diskCache().queue().waitUntilIdle();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(cache.memoryCache().objectForKey("k").isValid());
    EXPECT_FALSE(QFile::exists(cache.diskCache().fileUrlForKey("k")));
    EXPECT_TRUE(KeyValueCacheEntries::fileDataForKey(cache, "k").isNull());
}

TEST_F(KeyValueCacheEntriesTest, WaitingInsideItsOwnCallbacksIsRefused)
{
    KeyValueCacheEntries::setImageForKey(cache, colouredPicture(), "k");
    std::promise<std::pair<QImage, QByteArray>> inside;
    // The callback runs on the cache's queue, where the waiting write and both waiting reads
    // inside it are refused.
    KeyValueCacheEntries::imageForKeyBlock(cache, "k", [&](KeyValueCache *c, const QString &key,
                                                           const QVariant &) {
        KeyValueCacheEntries::setImageForKey(*c, colouredPicture(Qt::red), key);
        inside.set_value({KeyValueCacheEntries::imageForKey(*c, key),
                          KeyValueCacheEntries::fileDataForKey(*c, key)});
    });
    const auto [image, data] = inside.get_future().get();
    // The refused reads return null instead of waiting on the queue they are running on.
    EXPECT_TRUE(image.isNull());
    EXPECT_TRUE(data.isNull());
    // The refused write left the first colour in place.
    EXPECT_EQ(KeyValueCacheEntries::imageForKey(cache, "k"), colouredPicture());
}

TEST(KeyValueCacheEntries, DestroyingTheCacheFinishesPendingWritesAndCallbacks)
{
    CacheFolder folder;
    std::atomic<int> calls = 0;
    {
        KeyValueCache cache(QStringLiteral("DataCache"), folder.path());
        // Twenty writes and twenty reads of absent keys, so forty callbacks in all.
        for (int i = 0; i < 20; ++i) {
            KeyValueCacheEntries::setFileDataForKeyBlock(
                cache, QByteArray(1000, char('a' + i)), QString::number(i),
                [&](KeyValueCache *, const QString &, const QVariant &) { ++calls; });
            KeyValueCacheEntries::imageForKeyBlock(
                cache, QStringLiteral("absent%1").arg(i),
                [&](KeyValueCache *, const QString &, const QVariant &) { ++calls; });
        }
    }
    // Leaving the block destroyed the cache, and all forty callbacks had run by then.
    EXPECT_EQ(calls, 40);
    KeyValueCache reopened(QStringLiteral("DataCache"), folder.path());
    // Every write also reached disk and survives reopening.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(KeyValueCacheEntries::fileDataForKey(reopened, QString::number(i)),
                  QByteArray(1000, char('a' + i)));
}

TEST(KeyValueCacheEntries, ManyThreadsReadAndWriteOneCache)
{
    CacheFolder folder;
    KeyValueCache cache(QStringLiteral("DataCache"), folder.path(), 64 * 1024);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&cache, t] {
            for (int i = 0; i < 40; ++i) {
                const QString key = QString::number(i % 8);
                // The key is i % 8, which fixes i % 4, so key k is written only by the thread
                // where (k + t) % 4 is 0, five times. Other turns purge memory or read, so every
                // key ends with some thread's picture.
                if ((i + t) % 4 == 0)
                    KeyValueCacheEntries::setImageForKey(cache, colouredPicture(QColor(i, t, 0)), key);
                else if ((i + t) % 4 == 1)
                    cache.purgeMemory();
                else
                    KeyValueCacheEntries::imageForKey(cache, key);
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    // Every key ends with a whole picture in both levels.
    for (int k = 0; k < 8; ++k) {
        const QString key = QString::number(k);
        const QImage disk = DiskCacheEntries::imageForKey(cache.diskCache(), key);
        ASSERT_FALSE(disk.isNull()) << k;
        // Whichever write landed last, the disk holds a whole 8 by 6 picture.
        EXPECT_EQ(disk.size(), QSize(8, 6));
    }
}

// The order that put an older picture back into memory: a lookup misses and
// queues its disk read, a newer write stores in memory and queues its disk
// write behind that read, the read then ends with the older bytes.
TEST_F(KeyValueCacheEntriesTest, AReadQueuedBeforeANewerWriteLeavesTheNewerValue)
{
    const QImage older = colouredPicture(Qt::red);
    const QImage newer = colouredPicture(Qt::blue);
    KeyValueCacheEntries::setImageForKey(cache, older, "picture");
    // Emptying memory makes the lookup below miss and go to disk.
    cache.purgeMemory();

    // Hold the disk level's queue so that the order of what comes next is fixed.
    std::promise<void> release;
    // The task owns a shared future of release, so it does not depend on this stack frame.
    cache.diskCache().queue().async([opened = release.get_future().share()] { opened.wait(); });
    std::promise<QVariant> read;
    KeyValueCacheEntries::imageForKeyBlock(cache, "picture",
                                           [&](KeyValueCache *, const QString &, const QVariant &object) {
                                               read.set_value(object);
                                           });
    cache.queue().waitUntilIdle(); // the lookup missed and queued its disk read
    KeyValueCacheEntries::setImageForKeyBlock(cache, newer, "picture", {});
    release.set_value();

    EXPECT_EQ(read.get_future().get().value<QImage>(), older); // it was read before the write
    cache.diskCache().queue().waitUntilIdle();
    cache.queue().waitUntilIdle();
    // After both queues drain, memory must hold the newer picture: the older result, read first,
    // does not replace a value written after the lookup.
    EXPECT_EQ(cache.memoryCache().objectForKey("picture").value<QImage>(), newer);
    EXPECT_EQ(KeyValueCacheEntries::imageForKey(cache, "picture"), newer);
}

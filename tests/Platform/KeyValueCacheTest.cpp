/*
 * Checks KeyValueCache, which puts a memory level in front of a disk level in a CacheFolder
 * directory. A write reaches both levels, a read after purging the memory refills it from disk,
 * and a removal clears both levels and deletes the key's file. Calls made from inside the cache's
 * own queue or its disk cache's queue are refused, with reads giving nothing and writes leaving
 * the value alone.
 */
#include "Platform/KeyValueCache.h"

#include "support/CacheFolder.h"

#include <gtest/gtest.h>

#include <QFile>

TEST(KeyValueCache, ArchivedObjectsGoThroughBothLevels)
{
    CacheFolder folder;
    KeyValueCache cache(QStringLiteral("DataCache"), folder.path());
    cache.setObjectForKey(QStringLiteral("a1"), "AppId");
    EXPECT_EQ(cache.memoryCache().objectForKey("AppId").toString(), "a1");
    EXPECT_EQ(cache.diskCache().objectForKey("AppId").toString(), "a1");

    // A purged memory level is filled again from the disk level.
    cache.purgeMemory();
    EXPECT_FALSE(cache.memoryCache().objectForKey("AppId").isValid());
    EXPECT_EQ(cache.objectForKey("AppId").toString(), "a1");
    EXPECT_EQ(cache.memoryCache().objectForKey("AppId").toString(), "a1");

    cache.removeObjectForKey("AppId");
    EXPECT_FALSE(cache.objectForKey("AppId").isValid());
    EXPECT_FALSE(cache.memoryCache().objectForKey("AppId").isValid());
    EXPECT_FALSE(QFile::exists(cache.diskCache().fileUrlForKey("AppId")));
    // An empty key finds nothing.
    EXPECT_FALSE(cache.objectForKey(QString()).isValid());
}

TEST(KeyValueCache, WaitingFromEitherOwnQueueIsRefused)
{
    CacheFolder folder;
    KeyValueCache cache(QStringLiteral("DataCache"), folder.path());
    cache.setObjectForKey(QStringLiteral("v"), "k");
    for (WorkQueue *queue : {&cache.queue(), &cache.diskCache().queue()}) {
        QVariant read = QStringLiteral("unchanged");
        queue->async([&] {
            read = cache.objectForKey("k");
            cache.setObjectForKey(QStringLiteral("w"), "k");
            cache.removeObjectForKey("k");
        });
        // The job runs and ends before the checks: its read stays invalid, and its set and removal
        // leave "v" in place.
        queue->waitUntilIdle();
        EXPECT_FALSE(read.isValid()) << qPrintable(queue->label());
        EXPECT_EQ(cache.objectForKey("k").toString(), "v") << qPrintable(queue->label());
    }
}

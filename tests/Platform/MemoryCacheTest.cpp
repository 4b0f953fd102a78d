#include "Platform/MemoryCache.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <thread>
#include <vector>

TEST(MemoryCache, CostsFollowTheBytesAnObjectHolds)
{
    const QImage image(10, 4, QImage::Format_ARGB32);
    EXPECT_EQ(MemoryCache::cost(image), 10 * 4 * 4);
    EXPECT_EQ(MemoryCache::cost(QByteArray(100, 'x')), 100);
    EXPECT_EQ(MemoryCache::cost(QStringLiteral("abc")), 6);
    EXPECT_EQ(MemoryCache::cost(qint64(7)), 64);
}

TEST(MemoryCache, EvictsTheLeastRecentlyUsedWhenOverTheLimit)
{
    MemoryCache cache(100);
    cache.setObjectForKey(QByteArray(40, 'a'), "a");
    cache.setObjectForKey(QByteArray(40, 'b'), "b");
    EXPECT_TRUE(cache.objectForKey("a").isValid()); // a is now more recent than b
    cache.setObjectForKey(QByteArray(40, 'c'), "c");
    EXPECT_TRUE(cache.objectForKey("a").isValid());
    EXPECT_FALSE(cache.objectForKey("b").isValid());
    EXPECT_TRUE(cache.objectForKey("c").isValid());
    EXPECT_EQ(cache.totalCost(), 80);

    // Replacing an object counts its new cost only.
    cache.setObjectForKey(QByteArray(10, 'a'), "a");
    EXPECT_EQ(cache.totalCost(), 50);

    // A lower limit evicts at once, c being the least recently used.
    cache.setCostLimit(45);
    EXPECT_EQ(cache.totalCost(), 10);
    EXPECT_FALSE(cache.objectForKey("c").isValid());
    EXPECT_EQ(cache.objectForKey("a").toByteArray(), QByteArray(10, 'a'));
}

TEST(MemoryCache, PurgeAndRemovalEmptyIt)
{
    MemoryCache cache;
    cache.setObjectForKey(QStringLiteral("x"), "x");
    cache.setObjectForKey(QStringLiteral("y"), "y");
    cache.setObjectForKey(QVariant(), "z"); // nothing to hold
    EXPECT_FALSE(cache.objectForKey("z").isValid());
    cache.removeObjectForKey("x");
    EXPECT_FALSE(cache.objectForKey("x").isValid());
    EXPECT_EQ(cache.objectForKey("y").toString(), "y");
    cache.removeAllObjects();
    EXPECT_FALSE(cache.objectForKey("y").isValid());
    EXPECT_EQ(cache.totalCost(), 0);
}

TEST(MemoryCache, StaysConsistentUnderUseFromManyThreads)
{
    MemoryCache cache(4000);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&cache, t] {
            for (int i = 0; i < 2000; ++i) {
                const QString key = QString::number((i * 7 + t) % 50);
                if (i % 3 == 0)
                    cache.setObjectForKey(QByteArray(100, char('a' + t)), key);
                else if (i % 11 == 0)
                    cache.removeObjectForKey(key);
                else
                    cache.objectForKey(key);
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_LE(cache.totalCost(), 4000);
    qint64 held = 0;
    for (int k = 0; k < 50; ++k)
        held += cache.objectForKey(QString::number(k)).toByteArray().size();
    EXPECT_EQ(held, cache.totalCost());
}

// A fill from the slower level goes in only when the key was not written
// since its miss: otherwise a read queued before a newer write would put the
// older value back after it.
TEST(MemoryCache, FillsOnlyWhatNoWriteSinceTheMissReplaced)
{
    struct Case
    {
        const char *name;
        std::function<void(MemoryCache &)> betweenMissAndFill;
        const char *held; // what the key holds afterwards; nullptr for nothing
    };
    const std::vector<Case> cases{
        {"nothing", [](MemoryCache &) {}, "old"},
        {"a purge (not a write)", [](MemoryCache &m) { m.removeAllObjects(); }, "old"},
        {"another key written", [](MemoryCache &m) { m.setObjectForKey(QStringLiteral("x"), "other"); }, "old"},
        {"a set", [](MemoryCache &m) { m.setObjectForKey(QStringLiteral("new"), "k"); }, "new"},
        {"a removal", [](MemoryCache &m) { m.removeObjectForKey("k"); }, nullptr},
        {"a write through, ended",
         [](MemoryCache &m) {
             m.beginWriteForKey(QStringLiteral("new"), "k");
             m.endWriteForKey("k");
         },
         "new"},
        {"a write through, ended after a purge",
         [](MemoryCache &m) {
             m.beginWriteForKey(QStringLiteral("new"), "k");
             m.removeAllObjects();
             m.endWriteForKey("k");
         },
         nullptr},
        {"a removal through, still under way", [](MemoryCache &m) { m.beginWriteForKey(QVariant(), "k"); }, nullptr},
    };
    for (const Case &c : cases) {
        MemoryCache cache;
        const MemoryCache::Lookup miss = cache.objectForKeyToFill("k");
        ASSERT_FALSE(miss.object.isValid());
        c.betweenMissAndFill(cache);
        cache.fillObjectForKey(QStringLiteral("old"), "k", miss.generation);
        const QVariant held = cache.objectForKey("k");
        if (c.held)
            EXPECT_EQ(held.toString(), c.held) << c.name;
        else
            EXPECT_FALSE(held.isValid()) << c.name << " holds " << qPrintable(held.toString());
    }

    // A miss that starts while a write is under way may not fill either: its
    // read may have reached the slower level before the write did.
    MemoryCache cache;
    cache.beginWriteForKey(QStringLiteral("new"), "k");
    cache.removeAllObjects();
    const MemoryCache::Lookup during = cache.objectForKeyToFill("k");
    cache.endWriteForKey("k");
    cache.fillObjectForKey(QStringLiteral("old"), "k", during.generation);
    EXPECT_FALSE(cache.objectForKey("k").isValid());

    // Once nothing is pending a new miss fills again; a hit hands no ticket.
    const MemoryCache::Lookup after = cache.objectForKeyToFill("k");
    cache.fillObjectForKey(QStringLiteral("new"), "k", after.generation);
    EXPECT_EQ(cache.objectForKeyToFill("k").object.toString(), "new");
}

/*
 * Exercises a disk cache level kept in its own subfolder, where each key maps to a file named by a
 * 64-digit hex digest. Archived objects round-trip through setObjectForKey and objectForKey,
 * survive reopening, and read as invalid variants when their files are broken. Byte counts follow
 * allocated file sizes, and trims by date drop trimmable entries oldest first while archived ones
 * stay. File reads and writes run only as work on the level's queue, reached here through
 * queue().sync; waiting from inside that queue is refused, and setting the limit does not wait on
 * it.
 */
#include "Platform/DiskCache.h"

#include "support/CacheFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <chrono>
#include <future>

using namespace std::chrono_literals;

namespace {
// Writes bytes straight over a file, past the cache, so the level later sees exactly what a broken
// or cut write would leave; a failed ASSERT here only returns from this helper.
void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An entry written the way the image and data entries write theirs.
void writeTrimmable(DiskCache &cache, const QString &key, qsizetype length)
{
    // The write goes through sync on the level's queue because writeFileForKey runs only as work
    // of that queue; the entry is stamped with the cache's own clock.
    ASSERT_TRUE(cache.queue().sync("test", [&] {
        cache.writeFileForKey(QByteArray(length, 'x'), key, cache.now(),
                              DiskCache::Retention::Trimmable);
    }));
}
} // namespace

TEST(DiskCache, KeysNeverBecomePaths)
{
    CacheFolder folder;
    DiskCache cache(QStringLiteral("Keys"), folder.path());
    const QRegularExpression digest(QStringLiteral("^[0-9a-f]{64}$"));
    // Keys with dots, slashes, a query, a leading slash or non-Latin letters must all land
    // directly in the Keys folder as a digest name, so no key can climb out of it or name a
    // subfolder.
    for (const QString &key : {QStringLiteral("AppId"), QStringLiteral("../../etc/passwd"),
                              QStringLiteral("http://127.0.0.1:1/a/b.png?x=1&y=/.."),
                              QStringLiteral("/abs"), QStringLiteral("名字")}) {
        const QFileInfo file(cache.fileUrlForKey(key));
        EXPECT_EQ(file.absolutePath(), QDir(folder.path()).filePath("Keys")) << qPrintable(key);
        EXPECT_TRUE(digest.match(file.fileName()).hasMatch()) << qPrintable(key);
    }
    // Distinct keys must give distinct files.
    EXPECT_NE(cache.fileUrlForKey("a"), cache.fileUrlForKey("b"));
}

TEST(DiskCache, ArchivedObjectsRoundTripAndSurviveReopening)
{
    CacheFolder folder;
    // The values cover a string, a 64-bit integer, a bool, an empty string, a nested map and bytes
    // holding a zero, each compared whole after reading back.
    const QList<QPair<QString, QVariant>> objects = {
        {"AppId", QStringLiteral("a1b2c3")},
        {"LoginType", qint64(2)},
        {"EverLaunch", true},
        {"LoginAccount", QString()},
        {"map", QVariantMap{{"n", 1}, {"t", "x"}}},
        {"bytes", QByteArray("\x00\x01", 2)},
    };
    {
        DiskCache cache(QStringLiteral("Objects"), folder.path());
        for (const auto &[key, object] : objects)
            cache.setObjectForKey(object, key);
        for (const auto &[key, object] : objects)
            EXPECT_EQ(cache.objectForKey(key), object) << qPrintable(key);
    }
    // A new level over the same folder must read the same values from the files alone.
    DiskCache reopened(QStringLiteral("Objects"), folder.path());
    for (const auto &[key, object] : objects)
        EXPECT_EQ(reopened.objectForKey(key), object) << qPrintable(key);

    reopened.removeObjectForKey("AppId");
    EXPECT_FALSE(reopened.objectForKey("AppId").isValid());
    EXPECT_FALSE(QFile::exists(reopened.fileUrlForKey("AppId")));
    // Missing keys and values do nothing.
    reopened.setObjectForKey(QVariant(), "nothing");
    EXPECT_FALSE(QFile::exists(reopened.fileUrlForKey("nothing")));
    EXPECT_FALSE(reopened.objectForKey(QString()).isValid());
}

TEST(DiskCache, TruncatedOrGarbageArchivesReadAsNothing)
{
    CacheFolder folder;
    DiskCache cache(QStringLiteral("Garbage"), folder.path());
    cache.setObjectForKey(QStringLiteral("a fairly long text to cut short"), "good");
    QFile good(cache.fileUrlForKey("good"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray archive = good.readAll();

    // Each case is written over its own key's file: cut or padded copies of a good archive, its
    // start followed by an oversized length, and bytes of other kinds; every one must read as an
    // invalid variant rather than a partial value.
    const QList<QPair<const char *, QByteArray>> cases = {
        {"empty", QByteArray("")},
        {"tag only", archive.left(8)},
        {"truncated", archive.left(archive.size() - 5)},
        {"trailing bytes", archive + "junk"},
        {"huge length", archive.left(8) + QByteArray("\x00\x00\x00\x0a\x00\xff\xff\xff\xf0", 9)},
        {"png", QByteArray("\x89PNG\r\n\x1a\n garbage")},
        {"random", QByteArray::fromHex("deadbeef00112233445566778899")},
    };
    for (const auto &[name, bytes] : cases) {
        writeRaw(cache.fileUrlForKey(name), bytes);
        EXPECT_FALSE(cache.objectForKey(name).isValid()) << name;
    }
}

TEST(DiskCache, ByteCountIsTheAllocatedSizeAndHoldsAcrossReopening)
{
    CacheFolder folder;
    qint64 count = 0;
    {
        DiskCache cache(QStringLiteral("Count"), folder.path());
        EXPECT_EQ(cache.byteCount(), 0);
        // Key a is written three times; only its last size should count, so the total is one file
        // for a and one for b.
        cache.setObjectForKey(QString(3000, 'a'), "a");
        cache.setObjectForKey(QString(10, 'b'), "b");
        // Rewrites keep one file's size.
        cache.setObjectForKey(QString(10, 'a'), "a");
        cache.setObjectForKey(QString(9000, 'a'), "a");
        // The count is taken before the level closes, so the reopened level must rebuild the same
        // figure from the files.
        count = cache.byteCount();
        EXPECT_EQ(count, CacheFolder::allocatedSize(cache.fileUrlForKey("a"))
                             + CacheFolder::allocatedSize(cache.fileUrlForKey("b")));
        EXPECT_GT(count, 18000); // allocated, not the length of the text
    }
    // What a write cut short leaves behind is no entry.
    writeRaw(QDir(folder.path()).filePath("Count/leftover.Xy12Ab"), QByteArray(5000, 'z'));
    DiskCache reopened(QStringLiteral("Count"), folder.path());
    EXPECT_EQ(reopened.byteCount(), count);
    // Opening the level deletes the leftover, and its 5000 bytes stay out of the count.
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath("Count/leftover.Xy12Ab")));
    reopened.removeObjectForKey("a");
    // After removing a, only b's allocated size remains.
    EXPECT_EQ(reopened.byteCount(), CacheFolder::allocatedSize(reopened.fileUrlForKey("b")));
}

TEST(DiskCache, ArchivedObjectsStayOutOfTheTrim)
{
    CacheFolder folder;
    {
        DiskCache cache(QStringLiteral("Kept"), folder.path());
        // The stepping clock gives each write a later time, so the order is AppId, picture1,
        // picture2.
        cache.setClock(folder.steppingClock());
        cache.setObjectForKey(QStringLiteral("app-id"), "AppId"); // the oldest entry
        writeTrimmable(cache, "picture1", 8192);
        writeTrimmable(cache, "picture2", 8192);
        // A limit of zero asks for every trimmable entry to go; the archived AppId must stay
        // although it is the oldest.
        cache.trimToSizeByDate(0);
        EXPECT_EQ(cache.objectForKey("AppId").toString(), "app-id");
        EXPECT_FALSE(QFile::exists(cache.fileUrlForKey("picture1")));
        EXPECT_EQ(cache.byteCount(), CacheFolder::allocatedSize(cache.fileUrlForKey("AppId")));
        // Written after the trim, picture3 is still there when the level closes, for the reopened
        // level to trim.
        writeTrimmable(cache, "picture3", 8192);
    }
    // Reopened, the level tells the archive from the picture by its content.
    DiskCache reopened(QStringLiteral("Kept"), folder.path());
    reopened.trimToSizeByDate(0);
    EXPECT_EQ(reopened.objectForKey("AppId").toString(), "app-id");
    EXPECT_FALSE(QFile::exists(reopened.fileUrlForKey("picture3")));
}

TEST(DiskCache, DatesAreMirroredInTheFileTimesWhenSavedOrClosed)
{
    CacheFolder folder;
    QString path;
    {
        DiskCache cache(QStringLiteral("Dates"), folder.path());
        // A fixed clock lets the file's modification time be compared exactly.
        cache.setClock([] { return QDateTime::fromSecsSinceEpoch(1600000000); });
        cache.setObjectForKey(QStringLiteral("x"), "x");
        path = cache.fileUrlForKey("x");
        // The level's dates are queued to be written into the files' modification times.
        cache.saveDates();
        cache.byteCount(); // waits for the queued write-back
        EXPECT_EQ(QFileInfo(path).lastModified(), QDateTime::fromSecsSinceEpoch(1600000000));
        cache.setClock([] { return QDateTime::fromSecsSinceEpoch(1650000000); });
        cache.objectForKey("x"); // a read renews the entry
    }
    // Closing the level wrote the date of the last read, not that of the write.
    EXPECT_EQ(QFileInfo(path).lastModified(), QDateTime::fromSecsSinceEpoch(1650000000));
}

TEST(DiskCache, ReadsRenewTheFileTimesAtTrimAndCloseSoAReopenedLevelTrimsByThem)
{
    CacheFolder folder;
    qint64 entrySize = 0;
    {
        DiskCache cache(QStringLiteral("Renew"), folder.path());
        // Stepping times make the write order a, b, c, d, each later than the one before.
        cache.setClock(folder.steppingClock());
        for (const char *key : {"a", "b", "c", "d"})
            writeTrimmable(cache, key, 8192);
        entrySize = CacheFolder::allocatedSize(cache.fileUrlForKey("a"));
        const auto read = [&](const QString &key) {
            ASSERT_TRUE(cache.queue().sync("test", [&] {
                EXPECT_FALSE(cache.readFileForKey(key, cache.now()).isNull()) << qPrintable(key);
            }));
        };
        read("a");
        // Trimming to the current count removes nothing but writes the dates, so a's renewed read
        // now shows as newer than d's write.
        cache.trimToSizeByDate(cache.byteCount()); // removes nothing, saves the dates
        EXPECT_GT(QFileInfo(cache.fileUrlForKey("a")).lastModified(),
                  QFileInfo(cache.fileUrlForKey("d")).lastModified());
        read("b"); // saved only when the level closes
    }
    // By the saved dates the order is c, d, a, b.
    DiskCache reopened(QStringLiteral("Renew"), folder.path());
    // Room for two entries of the same allocated size, so the two oldest by file time, c and d,
    // must go.
    reopened.trimToSizeByDate(2 * entrySize);
    for (const auto &[key, kept] : QList<QPair<const char *, bool>>{
             {"a", true}, {"b", true}, {"c", false}, {"d", false}})
        EXPECT_EQ(QFile::exists(reopened.fileUrlForKey(key)), kept) << key;
}

TEST(DiskCache, WaitingFromItsOwnQueueIsRefusedNotADeadlock)
{
    CacheFolder folder;
    DiskCache cache(QStringLiteral("Refuse"), folder.path());
    cache.setObjectForKey(QStringLiteral("v"), "k");
    QVariant inside = QStringLiteral("unchanged");
    qint64 count = -1;
    // The posted work calls the waiting methods from inside the queue; each must refuse instead of
    // blocking on the queue it runs on, giving an invalid variant, no write and a count of 0.
    cache.queue().async([&] {
        inside = cache.objectForKey("k");
        cache.setObjectForKey(QStringLiteral("w"), "k");
        count = cache.byteCount();
    });
    // Blocks the test thread until the posted work has run, so the captured values are set.
    cache.queue().waitUntilIdle();
    EXPECT_FALSE(inside.isValid());
    EXPECT_EQ(count, 0); // refused: left as it was
    // The refused write left the first value in place.
    EXPECT_EQ(cache.objectForKey("k").toString(), "v");
}

TEST(DiskCache, SettingTheLimitWaitsForNoWorkOfTheQueue)
{
    // Start-up sets the limit while the level is still opening on its queue.
    CacheFolder folder;
    DiskCache cache(QStringLiteral("Limit"), folder.path());
    // The gate holds the queue busy with one blocking task until set_value is called.
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    cache.queue().async([opened] { opened.wait(); });
    // setByteLimit runs on another thread so it can be timed; if it waited for the queue it could
    // not finish within 10 seconds, because the gate opens only afterwards.
    auto set = std::async(std::launch::async, [&] { cache.setByteLimit(4096); });
    const bool returnedWhileBusy = set.wait_for(10s) == std::future_status::ready;
    gate.set_value();
    // The gate is opened before this wait so neither the queue nor the async call stays blocked
    // when the timed wait ran out.
    set.wait();
    EXPECT_TRUE(returnedWhileBusy);
    EXPECT_EQ(cache.byteLimit(), 4096);
}

#ifndef QT_NO_DEBUG
TEST(DiskCacheDeathTest, QueueOnlyOperationsAssertTheyRunOnTheQueue)
{
    // The threadsafe style starts the child afresh instead of forking this process while the
    // level's queue thread runs.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CacheFolder folder;
    DiskCache cache(QStringLiteral("OffTheQueue"), folder.path());
    // Called off the queue in a debug build, both must stop the process with this message.
    EXPECT_DEATH(cache.readFileForKey("k", cache.now()), "runs only as work of the level's queue");
    EXPECT_DEATH(cache.writeFileForKey("x", "k", cache.now(), DiskCache::Retention::Trimmable),
                 "runs only as work of the level's queue");
}
#endif

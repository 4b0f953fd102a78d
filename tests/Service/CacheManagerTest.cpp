/*
 * Checks CacheManager. Building it opens nothing on disk, and start() creates one KeyValueCache
 * named "DataCache" below the given folder, which sharedManager() returns from any thread once
 * installed. Settings written before a burst of images outlast the trim that the images force.
 * Writes queued just before the process ends must reach disk. That last check runs this test
 * binary again as a child process, filtered to the CacheManagerChildProcess test, and then reads
 * the child's files.
 */
#include "Service/CacheManager.h"

#include "Platform/DiskCache.h"
#include "Platform/Installed.h"
#include "Platform/KeyValueCache.h"
#include "Service/AppServices.h"
#include "Utils/CacheEntries/KeyValueCacheEntries.h"
#include "support/CacheFolder.h"
#include "support/ChildProcess.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>

#include <thread>
#include <vector>

TEST(CacheManager, OneDataCacheBelowItsFolderOnceStarted)
{
    const CacheFolder home;
    CacheManager manager(home.path());
    // Before start() there is no cache at all.
    EXPECT_EQ(manager.dataCache(), nullptr);
    EXPECT_TRUE(QDir(home.path()).isEmpty()) << "building opens nothing";

    // With the Installation in place, sharedManager() must return this manager, here checked from
    // four threads.
    const Installation<CacheManager> installed(manager);
    manager.start();
    // The installed manager, seen from any thread.
    std::vector<CacheManager *> seen(4);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&seen, i] { seen[i] = &CacheManager::sharedManager(); });
    for (std::thread &thread : threads)
        thread.join();
    for (CacheManager *other : seen)
        EXPECT_EQ(other, &manager);

    KeyValueCache *cache = manager.dataCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->name(), "DataCache");
    EXPECT_TRUE(cache->diskCache().cacheDirectory().startsWith(home.path() + '/'));
    EXPECT_EQ(QFileInfo(cache->diskCache().cacheDirectory()).fileName(), "DataCache");
    // 536870912 is 512 × 1024 × 1024 bytes.
    EXPECT_EQ(cache->diskCache().byteLimit(), 536870912);
}

TEST(CacheManager, SettingsOutlastTheTrimOfPictures)
{
    const CacheFolder home;
    CacheManager manager(home.path());
    manager.start();
    KeyValueCache *cache = manager.dataCache();
    const QVariantMap settings = {
        {"AppId", "3f2a"},          {"LoginUser", QVariantMap{{"userId", 42}}},
        {"LoginType", qint64(1)},   {"LoginAccount", "13800000000"},
        {"AppVersion", "1.0.0"},    {"EverLaunch", true},
        {"wifiSsid", "home"},
    };
    // The settings are written first, so they are the oldest entries when the trim begins.
    for (auto setting = settings.cbegin(); setting != settings.cend(); ++setting)
        cache->setObjectForKey(setting.value(), setting.key());

    // Pictures far beyond a small limit, written after the settings (which
    // are thus the oldest entries).
    cache->diskCache().setByteLimit(64 * 1024);
    QImage picture(64, 64, QImage::Format_RGB32);
    for (int i = 0; i < 12; ++i) {
        picture.fill(QColor::fromHsv(i * 30, 200, 200));
        for (int y = 0; y < 64; ++y) // noise keeps the PNG from shrinking to nothing
            picture.setPixel((i * 7 + y * 13) % 64, y, qRgb(y * 4, i * 20, 255 - y));
        // Twelve distinct images, each under its own URL key, together far above the 64 KiB limit.
        KeyValueCacheEntries::setImageForKey(*cache, picture, QStringLiteral("http://127.0.0.1/p%1.png").arg(i));
    }
    // The limit was enforced by dropping entries; the settings must not be among the dropped ones.
    EXPECT_LE(cache->diskCache().byteCount(), 64 * 1024);
    // Back to the manager's own limit, so nothing more is trimmed during the reads below.
    cache->diskCache().setByteLimit(CacheManager::kDiskByteLimit);

    // With memory purged, the reads below must be answered from what the disk cache kept.
    cache->purgeMemory();
    for (auto setting = settings.cbegin(); setting != settings.cend(); ++setting)
        EXPECT_EQ(cache->objectForKey(setting.key()), setting.value()) << qPrintable(setting.key());
}

namespace {
constexpr int kPendingWrites = 40;
QByteArray pendingBytes(int i)
{
    // 64 KiB of one letter, cycling A to Z by index, so each file's content shows which key wrote
    // it.
    return QByteArray(64 * 1024, char('A' + i % 26));
}
} // namespace

TEST(CacheManager, PendingWritesAreFinishedBeforeTheProcessExits)
{
    CacheFolder home;
    // Where the child's data cache keeps each key.
    QStringList files;
    {
        // Built only to compute the file path of each key 0 to 39, under the same cache name and
        // folder the child is expected to use.
        const DiskCache layout(QStringLiteral("DataCache"),
                               home.path() + '/' + QCoreApplication::applicationName());
        for (int i = 0; i < kPendingWrites; ++i)
            files.append(layout.fileUrlForKey(QString::number(i)));
    }
    // The same test binary, filtered so that only the child test runs.
    ChildProcess child(QCoreApplication::applicationFilePath(), {"--gtest_filter=CacheManagerChildProcess.*"});
    child.setEnvironmentVariable("XDG_CACHE_HOME", home.path());
    // Without this variable the child test skips itself, so normal runs of the suite never reach
    // it.
    child.setEnvironmentVariable("KETTLE_TEST_QUEUE_WRITES_AND_EXIT", "1");
    child.setStandardOutput(ChildProcess::Channel::Capture);
    child.setStandardError(ChildProcess::Channel::Capture);
    ASSERT_TRUE(child.start());
    ASSERT_TRUE(child.waitForExit(60000));
    // On a nonzero exit status, the captured output of the child is shown.
    ASSERT_EQ(child.exitStatus(), 0) << child.output().toStdString();

    for (int i = 0; i < kPendingWrites; ++i) {
        QFile file(files[i]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << i;
        EXPECT_EQ(file.readAll(), pendingBytes(i)) << i;
    }
}

// The child of PendingWritesAreFinishedBeforeTheProcessExits: builds the
// services on the user's cache folder as start-up does, queues writes and
// ends the process without waiting for them.
TEST(CacheManagerChildProcess, QueuesWritesAndExits)
{
    // Guards against running as an ordinary test in the parent's suite.
    if (qEnvironmentVariableIsEmpty("KETTLE_TEST_QUEUE_WRITES_AND_EXIT"))
        GTEST_SKIP() << "runs only as the child process of PendingWritesAreFinishedBeforeTheProcessExits";
    // The child uses the user's cache location, which the parent has pointed at its temporary
    // folder through XDG_CACHE_HOME.
    AppServices services(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    services.start();
    // The test ends right after queuing, so the 40 writes must be finished by the process's exit
    // path and not by this body.
    for (int i = 0; i < kPendingWrites; ++i)
        KeyValueCacheEntries::setFileDataForKeyBlock(*CacheManager::sharedManager().dataCache(),
                                                     pendingBytes(i), QString::number(i), {});
}

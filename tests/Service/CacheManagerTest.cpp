#include "Service/CacheManager.h"

#include "Platform/KeyValueCache.h"
#include "Utils/CacheEntries/KeyValueCacheEntries.h"
#include "support/CacheFolder.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

#include <thread>
#include <vector>

TEST(CacheManager, OneDataCacheBelowTheUsersCacheFolder)
{
    const QString home = CacheFolder::useTemporaryCacheHome();
    std::vector<CacheManager *> seen(4);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&seen, i] { seen[i] = CacheManager::sharedManager(); });
    for (std::thread &thread : threads)
        thread.join();
    for (CacheManager *manager : seen)
        EXPECT_EQ(manager, CacheManager::sharedManager());

    KeyValueCache *cache = CacheManager::sharedManager()->dataCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->name(), "DataCache");
    EXPECT_TRUE(cache->diskCache().cacheDirectory().startsWith(home + '/'));
    EXPECT_EQ(QFileInfo(cache->diskCache().cacheDirectory()).fileName(), "DataCache");
    EXPECT_EQ(cache->diskCache().byteLimit(), 536870912);
}

TEST(CacheManager, SettingsOutlastTheTrimOfPictures)
{
    CacheFolder::useTemporaryCacheHome();
    KeyValueCache *cache = CacheManager::sharedManager()->dataCache();
    const QVariantMap settings = {
        {"AppId", "3f2a"},          {"LoginUser", QVariantMap{{"userId", 42}}},
        {"LoginType", qint64(1)},   {"LoginAccount", "13800000000"},
        {"AppVersion", "1.0.0"},    {"EverLaunch", true},
        {"wifiSsid", "home"},
    };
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
        KeyValueCacheEntries::setImageForKey(*cache, picture, QStringLiteral("http://127.0.0.1/p%1.png").arg(i));
    }
    EXPECT_LE(cache->diskCache().byteCount(), 64 * 1024);
    cache->diskCache().setByteLimit(CacheManager::kDiskByteLimit);

    cache->purgeMemory();
    for (auto setting = settings.cbegin(); setting != settings.cend(); ++setting)
        EXPECT_EQ(cache->objectForKey(setting.key()), setting.value()) << qPrintable(setting.key());
}

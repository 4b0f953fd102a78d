#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class KeyValueCache;

// Owns the data cache "DataCache": the one persistent store of the values
// that outlive the process (the remembered login, the app id, the Wi-Fi
// network, the launch picture and every downloaded picture). It lives below
// the user's cache folder and is never replaced or emptied by the system;
// its pending writes are finished when the manager is destroyed.
class CacheManager
{
public:
    // Pictures are trimmed, least recently used first, beyond this many bytes.
    static constexpr qint64 kDiskByteLimit = 512LL * 1024 * 1024;
    // Decoded pictures kept in memory at the most.
    static constexpr qint64 kMemoryCostLimit = 64LL * 1024 * 1024;

    // The data cache will live in rootPath/DataCache (start-up gives the
    // user's cache folder). Does nothing yet.
    explicit CacheManager(const QString &rootPath);
    ~CacheManager();
    CacheManager(const CacheManager &) = delete;
    CacheManager &operator=(const CacheManager &) = delete;

    // The installed manager (see Platform/Installed.h), from any thread.
    static CacheManager &sharedManager();

    // Opens the data cache.
    void start();

    // Null before start().
    KeyValueCache *dataCache() const { return m_dataCache.get(); }

private:
    QString m_rootPath;
    std::unique_ptr<KeyValueCache> m_dataCache;
};

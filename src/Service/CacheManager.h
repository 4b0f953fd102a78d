#pragma once

#include <QtGlobal>

#include <memory>

class KeyValueCache;

// Owns the data cache "DataCache": the one persistent store of the values
// that outlive the process (the remembered login, the app id, the Wi-Fi
// network, the launch picture and every downloaded picture). It lives below
// the user's cache folder and is never replaced or emptied by the system;
// its pending writes are finished when the process ends.
class CacheManager
{
public:
    // Pictures are trimmed, least recently used first, beyond this many bytes.
    static constexpr qint64 kDiskByteLimit = 512LL * 1024 * 1024;
    // Decoded pictures kept in memory at the most.
    static constexpr qint64 kMemoryCostLimit = 64LL * 1024 * 1024;

    // Created on first use, from any thread.
    static CacheManager *sharedManager();

    KeyValueCache *dataCache() const { return m_dataCache.get(); }

private:
    CacheManager();
    ~CacheManager();

    std::unique_ptr<KeyValueCache> m_dataCache;
};

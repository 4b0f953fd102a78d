#include "Service/CacheManager.h"

#include "Platform/KeyValueCache.h"

#include <QStandardPaths>

CacheManager *CacheManager::sharedManager()
{
    // Destroyed at the end of the process, which finishes the pending writes.
    static CacheManager manager;
    return &manager;
}

CacheManager::CacheManager()
    : m_dataCache(std::make_unique<KeyValueCache>(
          QStringLiteral("DataCache"), QStandardPaths::writableLocation(QStandardPaths::CacheLocation),
          kMemoryCostLimit))
{
    m_dataCache->diskCache().setByteLimit(kDiskByteLimit);
}

CacheManager::~CacheManager() = default;

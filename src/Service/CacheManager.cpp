/*
 * Keeps the root folder until start() creates the data cache there, with its memory and disk
 * limits. sharedManager answers with the installed manager.
 */
#include "Service/CacheManager.h"

#include "Platform/Installed.h"
#include "Platform/KeyValueCache.h"

CacheManager &CacheManager::sharedManager()
{
    return Installed<CacheManager>::instance();
}

CacheManager::CacheManager(const QString &rootPath)
    : m_rootPath(rootPath)
{
}

CacheManager::~CacheManager() = default;

void CacheManager::start()
{
    m_dataCache = std::make_unique<KeyValueCache>(QStringLiteral("DataCache"), m_rootPath, kMemoryCostLimit);
    m_dataCache->diskCache().setByteLimit(kDiskByteLimit);
}

#include "Service/AppServices.h"

AppServices::AppServices(const QString &cacheFolder)
    : m_cache(cacheFolder)
    , m_users(*m_cache)
    , m_kettles(*m_channels, *m_cache, *m_users)
    , m_tips([this] { return m_kettles->getAllKettleTypes(); })
{
}

void AppServices::start()
{
    // Packets find their layout here: loaded before any channel exists.
    m_protocols->createProtocolDescWithFile(QStringLiteral("ProtocolDescs"));
    m_cache->start();
    m_users->start();
}

#include "Service/AppServices.h"

AppServices::AppServices(const QString &cacheFolder, KettleLink::Environment kettleEnvironment)
    : m_cache(cacheFolder)
    , m_users(*m_cache)
    , m_kettles(*m_channels, *m_cache, *m_users, std::move(kettleEnvironment))
    , m_tips([this] { return m_kettles->getAllKettleTypes(); })
    , m_modes(WorkModeManager::collaboratorsOf(*m_kettles, *m_users))
{
    // The kettles update the catalogue's keep-warm mode.
    m_kettles->setModeCatalogue(
        [this](qint64 code, const QString &type) { return m_modes->modeByCodeOfKettleType(code, type); });
}

void AppServices::start()
{
    // Packets find their layout here. Parsed when start-up has shown its
    // first frame, or before, when a packet asks first.
    m_protocols->loadLater(QStringLiteral("ProtocolDescs"));
    m_cache->start();
    m_users->start();
    // Follows the registry's kettle types from before its first list read.
    m_modes->start();
}

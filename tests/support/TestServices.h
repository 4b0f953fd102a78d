#pragma once

#include "Service/AppServices.h"

#include <QTemporaryDir>

// The application's services for one test: built, installed and started as
// start-up does (AppServices), on a private data cache folder that is removed
// afterwards, so every test starts cold (no remembered login, no app id; the
// registry asks the stand-in for an id of its own). The kettle registry is
// installed but not started: a test that needs the device channel calls
// kettles().start(). Destroying it stops the services and puts back what was
// installed before.
class TestServices
{
public:
    // kettleEnvironment: the kettles' scheduler and application state.
    explicit TestServices(KettleLink::Environment kettleEnvironment = {});

    AppServices &services() { return m_services; }
    CacheManager &cache() { return m_services.cache(); }
    UserManager &users() { return m_services.users(); }
    KettleManager &kettles() { return m_services.kettles(); }
    TipsManager &tips() { return m_services.tips(); }
    SaleManager &sale() { return m_services.sale(); }
    VersionManager &versions() { return m_services.versions(); }
    WorkModeManager &modes() { return m_services.modes(); }
    ChatMessageManager &chat() { return m_services.chat(); }
    NetworkManager &network() { return m_services.network(); }
    ChannelManager &channels() { return m_services.channels(); }

    const QString &folder() const { return m_path; }

private:
    // Declared first: outlives the data cache, which finishes its writes.
    QTemporaryDir m_folder;
    QString m_path = m_folder.path();
    AppServices m_services;
};

#pragma once

#include "Communication/ChannelManager.h"
#include "Communication/Packet/ProtocolDescs.h"
#include "Platform/Installed.h"
#include "Service/CacheManager.h"
#include "Service/ChatMessageManager.h"
#include "Service/KettleManager.h"
#include "Service/NetworkManager.h"
#include "Service/SaleManager.h"
#include "Service/TipsManager.h"
#include "Service/UserManager.h"
#include "Service/VersionManager.h"
#include "Service/WorkModeManager.h"

#include <QString>

// The process-wide services, built once in dependency order with their
// collaborators passed in, and installed for the life of this object so that
// defaultInstance() / sharedManager() answer them. Building does no I/O;
// start() loads and opens what the services need locally, and the kettle
// registry's own start() goes to the network (app id, device channel).
// Start-up owns one; a test owns one of its own on a private folder.
// Destroyed in reverse order: each service outlives those built on it.
class AppServices
{
public:
    // cacheFolder: where the data cache lives (the user's cache folder);
    // kettleEnvironment: what the kettles' polls and notifications work in.
    explicit AppServices(const QString &cacheFolder, KettleLink::Environment kettleEnvironment = {});
    AppServices(const AppServices &) = delete;
    AppServices &operator=(const AppServices &) = delete;

    // Names the bundle's protocol descriptions to their registry (parsed on
    // first need, or by protocols().load()), opens the data cache, makes the
    // account service the source of the signed-in user's id and lets the
    // mode catalogue follow the kettle types and the signed-in user. Nothing
    // goes to the network.
    void start();

    ProtocolDescs &protocols() { return *m_protocols; }
    CacheManager &cache() { return *m_cache; }
    NetworkManager &network() { return *m_network; }
    ChannelManager &channels() { return *m_channels; }
    UserManager &users() { return *m_users; }
    KettleManager &kettles() { return *m_kettles; }
    TipsManager &tips() { return *m_tips; }
    SaleManager &sale() { return *m_sale; }
    VersionManager &versions() { return *m_versions; }
    WorkModeManager &modes() { return *m_modes; }
    ChatMessageManager &chat() { return *m_chat; }

private:
    InstalledService<ProtocolDescs> m_protocols;
    InstalledService<CacheManager> m_cache;
    InstalledService<NetworkManager> m_network;
    InstalledService<ChannelManager> m_channels;
    InstalledService<UserManager> m_users;
    InstalledService<KettleManager> m_kettles;
    InstalledService<TipsManager> m_tips;
    InstalledService<SaleManager> m_sale;
    InstalledService<VersionManager> m_versions;
    InstalledService<WorkModeManager> m_modes;
    InstalledService<ChatMessageManager> m_chat;
};

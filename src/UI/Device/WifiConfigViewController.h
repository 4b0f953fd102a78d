#pragma once

#include "Platform/ScopedDisposable.h"
#include "UI/Foundation/ViewController.h"

#include <QString>

#include <optional>

class CacheManager;
class DeviceScenes;
class GroupedTableView;
class KettleManager;
class QPushButton;
class RememberedNetwork;
class SecretStore;
class WifiSettingsTable;

// Puts a new kettle on the home Wi-Fi by EasyLink: the user confirms the
// network's name (NetworkManager's, typed on a wired network) and types its
// password, which is remembered for the next setup on the same network. The
// setup runs for at most 30 seconds; the kettle's announcement opens the add
// screen with the new kettle, and when none answers the access-point setup
// is offered.
class WifiConfigViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr double kDiscoverTimeout = 30.0;

    // The network is remembered in the cache's data cache and the secret
    // store.
    WifiConfigViewController(KettleManager &kettles, CacheManager &cache, SecretStore &secrets, DeviceScenes &scenes,
                             QWidget *parent = nullptr);
    ~WifiConfigViewController() override;

    GroupedTableView *tableView() const { return m_tableView; }
    WifiSettingsTable *settings() const { return m_settings; }
    QPushButton *btnOK() const { return m_btnOK; }
    QPushButton *btnAP() const { return m_btnAP; }
    bool isDiscovering() const { return m_discovering; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void btnOKClick();
    void btnAPClick();
    void discoverEnded(const std::optional<QString> &guid);
    RememberedNetwork rememberedNetwork() const;

    KettleManager &m_kettles;
    CacheManager &m_cache;
    SecretStore &m_secrets;
    DeviceScenes &m_scenes;

    GroupedTableView *m_tableView;
    WifiSettingsTable *m_settings;
    QPushButton *m_btnOK;
    QPushButton *m_btnAP;
    bool m_discovering = false;
    ScopedDisposable m_discover;
    ScopedDisposable m_password;
};

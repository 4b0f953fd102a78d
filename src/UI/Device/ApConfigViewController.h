#pragma once

#include "Platform/Disposable.h"
#include "Platform/Reachability.h"
#include "Platform/Scheduler.h"
#include "Platform/ScopedDisposable.h"
#include "UI/Foundation/ViewController.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DeviceScenes;
class GroupedTableView;
class KettleManager;
class QJsonArray;
class QPushButton;
class WifiSettingsTable;

// Puts a new kettle on the home Wi-Fi through the kettle's own access point,
// when EasyLink found nothing. On the kettle's network the screen sends the
// kettle the home network's name and password (the LAN frame 306 on the
// channel "AP" to the gateway); back on the home network it asks the service
// every 2 seconds for the user's own kettles until one it did not know
// before shows up, and opens the add screen with it. The kettle's own
// announcement to this installation, when it comes, does the same for any
// kettle, one the user has already too (joined to a new router, or deleted
// and added again): it can only come from the kettle this attempt set up.
// One attempt lasts at most 50 seconds.
//
// Every ending (found, timed out, another network, the screen going away)
// stops the network watch, both timers and the run that holds the "AP"
// channel; starting again first ends what runs.
class ApConfigViewController : public ViewController
{
    Q_OBJECT
public:
    static const QString kKettleNetworkName;
    static constexpr double kTimeLimit = 50.0;

    // What the screen works with: its timers' scheduler and the network
    // watch. Tests put in virtual time and a scripted watch.
    struct Environment
    {
        Scheduler scheduler = Scheduler::mainThread();
        std::function<std::unique_ptr<Reachability>()> makeReachability;
    };

    ApConfigViewController(KettleManager &kettles, DeviceScenes &scenes, QWidget *parent = nullptr);
    ~ApConfigViewController() override;

    void setEnvironment(Environment environment) { m_environment = std::move(environment); }

    QString wifiSsid() const { return m_wifiSsid; }
    void setWifiSsid(const QString &ssid) { m_wifiSsid = ssid; }
    QString wifiPassword() const { return m_wifiPassword; }
    void setWifiPassword(const QString &password) { m_wifiPassword = password; }

    GroupedTableView *tableView() const { return m_tableView; }
    WifiSettingsTable *settings() const { return m_settings; }
    QPushButton *btnOK() const { return m_btnOK; }
    Reachability *reachability() const { return m_reachability.get(); }
    bool isCheckingTimeout() const { return m_checkTimer.isActive(); }
    bool isReadingKettles() const { return m_readTimer.isActive(); }
    // A request for the owner's kettles is under way.
    bool isAskingForKettles() const { return !m_reading.get().isDisposed(); }
    bool isWatchingNetwork() const { return m_reachability != nullptr; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // A repeating job of the environment's scheduler, stopped when replaced
    // or when the holder goes.
    class Timer
    {
    public:
        bool isActive() const { return m_active; }
        void start(const Scheduler &scheduler, std::chrono::milliseconds interval, std::function<void()> job);
        void stop();

    private:
        ScopedDisposable m_job;
        bool m_active = false;
    };

    void btnOKClick();
    void setWifiToKettle();
    void wifiStatusChanged();
    void startCheckTimeout();
    void stopCheckTimeout();
    void checkTimeout();
    void startReadKettle();
    void readKettles();
    void stopWatchingNetwork();
    // Ends the attempt: the watch, both timers, the run and the overlay.
    void stopAll();
    void rememberKnownKettles(const QJsonArray &guids);
    void kettleFound(const QString &guid);

    KettleManager &m_kettles;
    DeviceScenes &m_scenes;
    Environment m_environment;
    QString m_wifiSsid;
    QString m_wifiPassword;
    GroupedTableView *m_tableView;
    WifiSettingsTable *m_settings;
    QPushButton *m_btnOK;
    std::unique_ptr<Reachability> m_reachability;
    Scheduler::Clock::time_point m_startTime;
    Timer m_checkTimer;
    Timer m_readTimer;
    ScopedDisposable m_run;
    ScopedDisposable m_reading;
    ScopedDisposable m_knownReading;
    // The user's kettles before this attempt: in the owner list only another
    // guid is the new one.
    QSet<QString> m_knownGuids;
};

#pragma once

#include "Communication/EasyLink/EASYLINK.h"
#include "Platform/Disposable.h"
#include "Platform/Error.h"
#include "Platform/Scheduler.h"
#include "Platform/Signal.h"
#include "Service/DiscoverDeviceDelegate.h"
#include "Utils/Utility.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ChannelManager;

// One Wi-Fi setup of a new kettle: hands the home network's name and
// password, with the installation's identity, to the kettle's Wi-Fi module,
// then waits for the kettle to announce itself (DeviceConfigNotify, 202, on
// this installation's notify topic) or for the time limit. Type 0 sends
// EasyLink datagrams; type 1 sends the LAN frame 306 over TCP to the kettle's
// own access point, the default gateway, on the channel "AP".
//
// Settings that would be sent wrongly are refused before anything is sent,
// with an error the screen can show: texts longer than 255 bytes (EasyLink
// carries lengths in address octets), and for the access point names or
// passwords with ',', ':', '{', '}' or characters outside ASCII (the frame
// has no escaping), or no default gateway at all.
//
// Main thread only; the announcements arrive there too. A run checks once a
// second whether it has heard an announcement or passed its time limit, ends
// there, stops sending and tells its delegate once.
class DiscoverDeviceService
{
public:
    enum DiscoverType : qint32 { EasyLink = 0, AccessPoint = 1 };

    // The refusals, in the domain errorDomain.
    enum RefusalCode : qint64 {
        UnknownType = 1,
        NotReady = 2,
        TextTooLong = 3,
        UnsendableText = 4,
        NoGateway = 5,
        SendFailed = 6,
        KettlesUnreachable = 7,
    };
    static const QString errorDomain;

    // What a run reaches outside itself: EasyLink's sockets, the default
    // gateway (the route table's) and the interface its datagrams leave by,
    // the access point's port, and the scheduler of its timers. The interface
    // is the Wi-Fi link's as NetworkManager names it: the kettle listens to
    // the air, and on a machine with a cable too the default route may never
    // reach it.
    struct Environment
    {
        EASYLINK::SocketFactory udpSockets = EASYLINK::udpSockets();
        EASYLINK::GatewaySource gatewayAddress = [] { return Utility::gatewayAddress(); };
        EASYLINK::InterfaceSource multicastInterface = [] { return Utility::wifiInterface(); };
        quint16 accessPointPort = 10000;
        Scheduler scheduler = Scheduler::mainThread();
    };

    // announcements: the guids of kettles announcing themselves to this
    // installation (deviceConfigNotifies); channels: where the access-point
    // channel is registered.
    DiscoverDeviceService(Signal<QString> announcements, ChannelManager &channels, Environment environment);
    ~DiscoverDeviceService();
    DiscoverDeviceService(const DiscoverDeviceService &) = delete;
    DiscoverDeviceService &operator=(const DiscoverDeviceService &) = delete;

    // Each subscription makes a service with make and runs it: one value (the
    // announced guid, or none at the time limit) on the main thread, or the
    // refusal as an error. Disposing of the subscription ends the run.
    static Signal<std::optional<QString>> rac_discover(std::function<std::shared_ptr<DiscoverDeviceService>()> make);

    // The guids announced with DeviceConfigNotify on notifyTopic through the
    // channel channelId, delivered on the main thread; announcements on other
    // topics or with a guid of another shape are not passed on.
    static Signal<QString> deviceConfigNotifies(const QString &channelId, const QString &notifyTopic);

    // Why these settings would not be sent, or none.
    std::optional<Error> checkSettings() const;

    // Starts the run, once per service: answers the refusal (nothing is sent,
    // the delegate is not told) or none when sending and waiting have begun.
    std::optional<Error> startDiscover();
    // The check of each second.
    void waitForDiscoverFinished();
    // Ends a run that has begun: stops sending and waiting and tells the
    // delegate the announced guid or none. Later calls do nothing.
    void stopDiscover();
    // An announcement: the latest one counts at the next check.
    void receivePackage(const QString &guid);

    qint32 discoverType() const { return m_discoverType; }
    void setDiscoverType(qint32 type) { m_discoverType = type; }
    QString wifiSsid() const { return m_wifiSsid; }
    void setWifiSsid(const QString &ssid) { m_wifiSsid = ssid; }
    QString wifiPassword() const { return m_wifiPassword; }
    void setWifiPassword(const QString &password) { m_wifiPassword = password; }
    QString appType() const { return m_appType; }
    void setAppType(const QString &appType) { m_appType = appType; }
    QString appId() const { return m_appId; }
    void setAppId(const QString &appId) { m_appId = appId; }
    std::optional<qint64> userId() const { return m_userId; }
    void setUserId(std::optional<qint64> userId) { m_userId = userId; }
    // This installation cannot reach kettles at all (the device channel
    // cannot open): a run is refused, and no waiting would change that.
    bool kettlesUnreachable() const { return m_kettlesUnreachable; }
    void setKettlesUnreachable(bool unreachable) { m_kettlesUnreachable = unreachable; }
    // Seconds.
    double discoverTimeout() const { return m_discoverTimeout; }
    void setDiscoverTimeout(double seconds) { m_discoverTimeout = seconds; }
    std::shared_ptr<DiscoverDeviceDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::shared_ptr<DiscoverDeviceDelegate> delegate) { m_delegate = std::move(delegate); }

    // The guid of the latest announcement of this run, or none.
    std::optional<QString> announcedGuid() const { return m_announcedGuid; }
    // The EasyLink sender of a type 0 run.
    const EASYLINK *easyLink() const { return m_easyLink.get(); }

private:
    // The EasyLink information text: app type, app id and user id.
    QString infoText() const;
    std::optional<Error> startDiscoverByEasyLink();
    std::optional<Error> startDiscoverByAP();

    Signal<QString> m_announcements;
    ChannelManager &m_channels;
    Environment m_environment;

    qint32 m_discoverType = EasyLink;
    QString m_wifiSsid;
    QString m_wifiPassword;
    QString m_appType;
    QString m_appId;
    std::optional<qint64> m_userId;
    bool m_kettlesUnreachable = false;
    double m_discoverTimeout = 30.0;
    std::shared_ptr<DiscoverDeviceDelegate> m_delegate;

    std::unique_ptr<EASYLINK> m_easyLink;
    bool m_apChannelOpened = false;
    std::optional<QString> m_announcedGuid;
    Scheduler::Clock::time_point m_startTime;
    Disposable m_checks;
    Disposable m_listening;
    enum class State { Created, Running, Ended } m_state = State::Created;
};

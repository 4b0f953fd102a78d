#pragma once

#include "Platform/HttpClient.h"
#include "Platform/Signal.h"
#include "Platform/Subject.h"
#include "Platform/Unit.h"
#include "Service/DiscoverDeviceService.h"
#include "Service/Kettle.h"
#include "Service/KettleLink.h"
#include "Service/KettleType.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

class CacheManager;
class ChannelManager;
class MosquittoLoader;
class MqttChannel;
class UserManager;
struct Notification;

using KettlePtr = std::shared_ptr<Kettle>;

// The registry of the user's kettles and the owner of the device channel.
// Built at start-up with the channel manager, the data cache and the account
// service; start() (before any login) obtains the installation's app id
// (cached under "AppId") and opens the MQTT channel "DeviceChannel" with it
// as client id. It keeps the kettles the signed-in user may see, the kettle
// types among them and the current kettle; subscribes each kettle's reply
// and broadcast topics while it is listed; gives each kettle it makes or
// lists the link it sends through; and hands every unsolicited device packet
// to its kettle. Everything runs on the main thread.
class KettleManager : public QObject
{
    Q_OBJECT
public:
    // Does nothing yet: no request, no channel, no timer. The environment is
    // what the kettles' polls and notifications work in (scheduler, application
    // state); the registry puts in its own toast and mode catalogue.
    KettleManager(ChannelManager &channels, CacheManager &cache, UserManager &users,
                  KettleLink::Environment environment = {});
    ~KettleManager() override;

    // The installed registry (see Platform/Installed.h).
    static KettleManager &defaultInstance();

    // Obtains the app id and opens the device channel, asking again while
    // the service cannot give a usable id.
    void start();

    // --- REST operations ---
    // Reads the signed-in user's kettle list; the registry is emptied when
    // the signal is subscribed. A failed owner look-up fails the signal and
    // leaves the kettles read so far listed.
    Signal<QList<KettlePtr>> rac_readAllKettle();
    // A new kettle for a share code, or null when the service knows none.
    Signal<KettlePtr> rac_readKettleBySn(const std::optional<QString> &sn);
    // The service's "rc" (0: added, listed and current). A demo kettle
    // (VirtualKettle) is added without the service and gives 0. A name is
    // sent instead of the kettle's own and becomes the kettle's only once
    // the add is accepted: a refused add leaves the kettle as it was.
    Signal<qint64> rac_addKettleIsOwner(const KettlePtr &kettle, bool isOwner,
                                        const std::optional<QString> &name = std::nullopt);
    // A demo kettle is removed without the service.
    Signal<bool> rac_deleteKettle(const KettlePtr &kettle);
    // The guids of the kettles the user owns, or none.
    Signal<std::optional<QJsonArray>> rac_readOwnerKettles();
    // One Wi-Fi setup of a new kettle while subscribed (type 0 EasyLink, 1
    // the kettle's access point) with this installation's identity: the guid
    // the kettle announced, or none after timeout seconds. Settings that
    // cannot be sent, or a channel not open yet, fail at once.
    Signal<std::optional<QString>> rac_discoverKettleByTypeWithSsidAndPasswordAndTimeOut(qint32 type,
                                                                                         const QString &ssid,
                                                                                         const QString &password,
                                                                                         double timeout);
    // What the Wi-Fi setups reach outside themselves (EasyLink's sockets, the
    // gateway, the access point's port, their timers); tests keep them on
    // the loopback and on virtual time.
    void setDiscoverEnvironment(DiscoverDeviceService::Environment environment)
    {
        m_discoverEnvironment = std::move(environment);
    }
    // Where the device channel's port finds libmosquitto: the program's
    // plugin unless set before start(); it must outlive the registry.
    void setMosquittoLoader(MosquittoLoader &loader) { m_mosquitto = &loader; }

    // --- the list ---
    QList<KettlePtr> getAllKettles() const { return m_kettles; }
    QList<KettlePtr> getNoDeleteKettles() const;
    QList<KettleTypePtr> getAllKettleTypes() const { return m_kettleTypes; }
    KettlePtr kettleByGuid(const QString &guid) const;
    KettlePtr getKettleByGuid(const QString &guid) const { return kettleByGuid(guid); }
    bool containsKettle(const KettlePtr &kettle) const;
    bool containsKettleType(const KettleTypePtr &type) const;
    void addKettle(const KettlePtr &kettle);
    void deleteKettle(const KettlePtr &kettle);
    // Stops every listed kettle's poll, unsubscribes its topics and empties
    // the list.
    void removeAllKettle();

    KettlePtr currentKettle() const { return m_currentKettle; }
    void setCurrentKettle(const KettlePtr &kettle);

    // The text of a device return code (0 success), or of a command that
    // got no reply (Kettle::failureCodeOf).
    static QString getMqttReturnString(int code);

    // Where the kettles find the catalogue's modes (the keep-warm mode they
    // update); start-up sets it once the catalogue exists.
    using ModeLookup = std::function<std::shared_ptr<WorkMode>(qint64 code, const QString &type)>;
    void setModeCatalogue(ModeLookup modeByCode) { m_modeByCode = std::move(modeByCode); }

    std::optional<QString> appId() const { return m_appId; }
    // What the registry's kettles send through: the app id and the device
    // channel. A kettle made elsewhere gets it when it is added.
    std::shared_ptr<KettleLink> link() const { return m_link; }
    // The device channel; null until the app id is known.
    std::shared_ptr<MqttChannel> channel() const { return m_channel; }
    // The notify topic is subscribed and unsolicited packets are routed.
    bool isChannelOpen() const { return m_channelOpen; }
    // The device channel cannot open on this installation (its port lacks
    // its plugin): no kettle can be reached, and waiting will not help.
    bool isChannelUnavailable() const { return m_channelUnavailable; }

    // Reads the kettle list again whenever the signed-in user changes.
    void observeCurrentUserChanged();

    // After a list load, an add and a delete.
    Subject<Unit> sigKettlesChanged() const { return m_sigKettlesChanged; }
    // The model code of each type that enters the types list.
    Subject<QString> sigKettleTypeAdded() const { return m_sigKettleTypeAdded; }
    Subject<KettlePtr> sigCurrentKettleChanged() const { return m_sigCurrentKettleChanged; }
    // Completes after the first successful list load.
    Subject<Unit> sigKettlesLoaded() const { return m_sigKettlesLoaded; }
    // Short texts for the user from the kettles' events (a finished boil, a
    // call for ingredients), plain text, for the shell to show as a toast.
    Subject<QString> sigToast() const { return m_sigToast; }

private:
    // Takes the app id from the cache or asks the service for it; fails
    // while the service cannot or will not give a usable one.
    Signal<Unit> rac_readAppId();
    // Builds and opens the device channel once the app id is known; sends
    // once the broker has accepted the first connection, fails at once when
    // the channel's port cannot open.
    Signal<Unit> rac_openDeviceChannel();
    // Opens the channel, asking again for the app id after each failure to
    // get one, waiting longer each time; a channel that cannot open ends it.
    void openDeviceChannelWhenPossible();
    void receivePackage(const Notification &notification);
    // Where kettles announce themselves to this installation.
    QString notifyTopic() const;
    // Looks up the owner's name for the kettle. Look-ups of one owner share
    // one request (owners: the look-ups of one list reading by owner id).
    using OwnerLookups = QHash<qint64, Signal<std::shared_ptr<User>>>;
    Signal<KettlePtr> withOwnerName(const KettlePtr &kettle, OwnerLookups &owners);
    KettlePtr kettleFromDevice(const QJsonObject &device) const;
    bool isSignedInOwner(const KettlePtr &kettle) const;
    KettlePtr firstNotDeleted() const;
    // Gives the kettle this registry's link and forms its topics with it.
    void adopt(const KettlePtr &kettle) const;
    Channel::SendResult sendPacketCallback(Packet &packet, Channel::ReplyCallback callback);
    // When the signed-in user signs out or another takes their place,
    // nothing of theirs stays: their kettles' topics are unsubscribed and
    // their polls stopped, the list, the kettle types and the current kettle
    // are emptied, and a list reading under way is dropped.
    void signedInUserChanged(const std::shared_ptr<User> &user);

    ChannelManager &m_channels;
    CacheManager &m_cache;
    UserManager &m_users;
    std::shared_ptr<KettleLink> m_link;
    QList<KettlePtr> m_kettles;
    QList<KettleTypePtr> m_kettleTypes;
    std::shared_ptr<MqttChannel> m_channel;
    // None: the program's plugin, looked for only when the channel opens.
    MosquittoLoader *m_mosquitto = nullptr;
    bool m_channelOpen = false;
    bool m_channelUnavailable = false;
    HttpClient m_client;
    std::optional<QString> m_appId;
    KettlePtr m_currentKettle;
    QTimer m_appIdRetry;
    int m_appIdRetryDelay = 0;
    QMetaObject::Connection m_userObservation;
    // The signed-in user whose kettles the registry may hold.
    std::optional<qint64> m_userId;
    Disposable m_channelOpening;
    Disposable m_listReading;
    Disposable m_deviceInfoReading;

    Subject<Unit> m_sigKettlesChanged;
    Subject<QString> m_sigKettleTypeAdded;
    Subject<KettlePtr> m_sigCurrentKettleChanged;
    Subject<Unit> m_sigKettlesLoaded;
    Subject<QString> m_sigToast;
    ModeLookup m_modeByCode;
    DiscoverDeviceService::Environment m_discoverEnvironment;
};

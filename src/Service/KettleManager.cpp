/*
 * Keeps the signed-in user's kettles and connects them to the device channel. Start-up reads or
 * fetches an app id, opens an MQTT channel using that id as client id, then subscribes the notify
 * topic and each listed kettle's reply and broadcast topics. Incoming packets go to the kettle
 * whose model abbreviation and number match the topic. Listing, adding and deleting go through the
 * REST client and then update m_kettles, the current kettle and the change signals. All kettles
 * share one KettleLink whose callbacks read m_appId and m_channel at call time, so either may
 * still be empty when a kettle is made.
 */
#include "Service/KettleManager.h"

#include "Communication/ChannelManager.h"
#include "Communication/MqttChannel.h"
#include "Communication/Packet/Drev/DrevMqttPacket.h"
#include "Communication/Packet/Drev/DrevMqttPacketHandler.h"
#include "Communication/TransPort/Mqtt/MqttPort.h"
#include "Platform/AppSettings.h"
#include "Platform/Installed.h"
#include "Platform/KeyValueCache.h"
#include "Service/CacheManager.h"
#include "Service/DeviceGuid.h"
#include "Service/DiscoverDeviceService.h"
#include "Service/RestReply.h"
#include "Service/RestRequest.h"
#include "Service/User.h"
#include "Service/UserManager.h"
#include "Service/VirtualKettle.h"
#include "Utils/CKKit/CKCategory/AutoConvertValue.h"
#include "Utils/Message/Message.h"
#include "Utils/Utility.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <array>

namespace {

Q_LOGGING_CATEGORY(lcKettles, "kettle.registry")

const QString ManagerAppType = QStringLiteral("A1");
// The channel's name in ChannelManager; discovery is also pointed at this name.
const QString DeviceChannel = QStringLiteral("DeviceChannel");
// Key of the app id in the data cache, read before the service is ever asked.
const QString AppIdKey = QStringLiteral("AppId");
// "rc" of a device operation whose guid names no device.
constexpr qint64 NoSuchDevice = 1002;

// The app id is the broker client id (MQTT 3.1 allows 23 characters) and part
// of the topics this installation subscribes: letters, digits, '-' and '_'
// only, so that nothing from the service can widen a subscription.
bool isUsableAppId(const QString &appId)
{
    // The anchors make the whole text match. "abc/#", an empty text and a 24-character id
    // therefore all fail, while "ab_12-C" passes.
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_-]{1,23}$"));
    return shape.match(appId).hasMatch();
}

const QString ErrorDomain = QStringLiteral("KettleManager");
// The codes of the registry's own errors.
enum : qint64 { NoAppId = 0, ChannelCannotOpen = 1 };

// Every app id failure uses the NoAppId code, which the opener treats as worth retrying; only the
// description differs.
Error appIdError(const QString &description)
{
    return Error{ErrorDomain, NoAppId, description};
}

// Null, missing or numeric values become nullopt rather than an empty text, so a device without a
// string name gets no name.
std::optional<QString> textOrNone(const QJsonValue &value)
{
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

} // namespace

KettleManager &KettleManager::defaultInstance()
{
    return Installed<KettleManager>::instance();
}

KettleManager::KettleManager(ChannelManager &channels, CacheManager &cache, UserManager &users,
                             KettleLink::Environment environment)
    : m_channels(channels)
    , m_cache(cache)
    , m_users(users)
    , m_client(RestRequest::client(QStringLiteral("api/")))
{
    // The kettle's access point is the Wi-Fi link's gateway, also when a
    // cable carries the default route.
    m_discoverEnvironment.gatewayAddress = [] { return Utility::wifiGatewayAddress(); };
    // Whatever the caller passed, toasts are replaced to go out on m_sigToast. Modes are asked of
    // m_modeByCode when it is set, and are null otherwise.
    environment.showToast = [this](const QString &text) { m_sigToast.sendNext(text); };
    environment.modeByCode = [this](qint64 code, const QString &type) {
        return m_modeByCode ? m_modeByCode(code, type) : std::shared_ptr<WorkMode>();
    };
    // The link's callbacks capture this and read m_appId and m_channel on each call. A kettle
    // given the link before the channel opens therefore starts sending once it does.
    m_link = std::make_shared<KettleLink>(
        [this] { return m_appId; },
        [this](Packet &packet, Channel::ReplyCallback callback) { return sendPacketCallback(packet, std::move(callback)); },
        std::move(environment));
    // Single shot: each failed attempt starts it again with the new delay, so attempts never
    // overlap.
    m_appIdRetry.setSingleShot(true);
    connect(&m_appIdRetry, &QTimer::timeout, this, [this] { openDeviceChannelWhenPossible(); });
    // Seeding m_userId means a later change to another user counts as leaving the session.
    if (const std::shared_ptr<User> user = m_users.currentUser())
        m_userId = user->userId();
    connect(&m_users, &UserManager::currentUserChanged, this, &KettleManager::signedInUserChanged);
}

KettleManager::~KettleManager()
{
    // The packet observer and the three readings are dropped before the kettles are removed, so
    // none of their callbacks runs against this object later.
    Message::removeObserverName(this, QStringLiteral("ReceivePacket"));
    m_channelOpening.dispose();
    m_listReading.dispose();
    m_deviceInfoReading.dispose();
    removeAllKettle();
    // Kettles that outlive the registry find no link: their commands end.
    m_link.reset();
}

void KettleManager::start()
{
    // Only the first attempt starts here; later ones come from m_appIdRetry.
    openDeviceChannelWhenPossible();
}

Channel::SendResult KettleManager::sendPacketCallback(Packet &packet, Channel::ReplyCallback callback)
{
    // Without a channel nothing is written and NotWritten is returned, so the reply callback is
    // never called.
    return m_channel ? m_channel->sendPacketCallback(packet, std::move(callback)) : Channel::SendResult::NotWritten;
}

void KettleManager::adopt(const KettlePtr &kettle) const
{
    // Every adopted kettle shares the registry's one link, replacing any link it came with.
    kettle->setLink(m_link);
    // A kettle looked up before the app id came has a reply topic without
    // it, whatever its link: the topics are formed again with the app id
    // known now.
    kettle->setGuid(kettle->guid());
}

void KettleManager::openDeviceChannelWhenPossible()
{
    m_channelOpening = rac_openDeviceChannel().subscribe({}, [this](const Error &error) {
        // ChannelCannotOpen is final: no retry is scheduled, and m_channelUnavailable is later
        // passed on to discovery.
        if (error.domain == ErrorDomain && error.code == ChannelCannotOpen) {
            // Nothing that asking again could change: this installation
            // lacks what the port needs (its plugin says which).
            m_channelUnavailable = true;
            qCWarning(lcKettles) << "kettles cannot be reached on this installation:" << error.description;
            return;
        }
        // Without an app id no channel can open: ask again, waiting twice as
        // long each time up to a limit.
        const int first = AppSettings::intValue(QStringLiteral("APPID_RETRY_MS"), 1000);
        const int limit = AppSettings::intValue(QStringLiteral("APPID_RETRY_MAX_MS"), 60000);
        // With the defaults the delays run 1000, 2000, 4000, 8000, 16000 and 32000 ms, then 60000
        // ms on every later attempt, because 64000 is capped. The delay is not reset in this file.
        m_appIdRetryDelay = m_appIdRetryDelay == 0 ? first : qMin(limit, m_appIdRetryDelay * 2);
        qCWarning(lcKettles) << "no app id yet:" << error.description << "- asking again in" << m_appIdRetryDelay
                             << "ms";
        m_appIdRetry.start(m_appIdRetryDelay);
    });
}

// Runs afresh on each subscription. A cached id is used only if it still has the usable shape.
// Otherwise the service is asked, keyed by the device UUID when there is one, and a usable reply
// is stored both in m_appId and in the cache.
Signal<Unit> KettleManager::rac_readAppId()
{
    return Signal<Unit>([this](const Subscriber<Unit> &subscriber) {
        const QVariant cached = m_cache.dataCache()->objectForKey(AppIdKey);
        if (cached.isValid() && isUsableAppId(cached.toString())) {
            m_appId = cached.toString();
            subscriber.sendNext(Unit());
            subscriber.sendCompleted();
            return;
        }
        QVariantMap params{{QStringLiteral("type"), QStringLiteral("ip")}};
        if (const std::optional<QString> key = Utility::deviceUUID())
            params.insert(QStringLiteral("key"), *key);
        subscriber.add(m_client.rac_GET(QStringLiteral("appid/get"), params)
                           .subscribe(
                               [this, subscriber](const QJsonObject &reply) {
                                   const QString appId = reply.value(QStringLiteral("appId")).toString();
                                   // rc is checked before the id's shape, so a refusal is reported
                                   // as such even when its appId would look usable. Both errors
                                   // carry NoAppId, so the opener asks again.
                                   if (RestReply::rc(reply) != 0) {
                                       subscriber.sendError(appIdError(QStringLiteral("the service refused")));
                                   } else if (!isUsableAppId(appId)) {
                                       subscriber.sendError(appIdError(QStringLiteral("unusable app id")));
                                   } else {
                                       m_appId = appId;
                                       m_cache.dataCache()->setObjectForKey(appId, AppIdKey);
                                       subscriber.sendNext(Unit());
                                       subscriber.sendCompleted();
                                   }
                               },
                               [subscriber](const Error &error) { subscriber.sendError(error); }));
    });
}

// Port, channel and open request are built only after rac_readAppId has filled m_appId. The
// dereference of m_appId below relies on that order.
Signal<Unit> KettleManager::rac_openDeviceChannel()
{
    // The protocol descriptions are loaded by start-up, before any channel.
    return rac_readAppId().flattenMap([this](const Unit &) {
        // m_mosquitto, when set, is used instead of the standard loader.
        auto port = std::make_shared<MqttPort>(m_mosquitto ? *m_mosquitto : MosquittoLoader::standard());
        port->setClientId(*m_appId);
        m_channel = std::make_shared<MqttChannel>(DeviceChannel, port, std::make_shared<DrevMqttPacketHandler>());
        m_channels.addChannel(m_channel);

        return Signal<Unit>([this](const Subscriber<Unit> &subscriber) {
            // The channel keeps the callback: it must not outlive the registry.
            const QPointer<KettleManager> self(this);
            // Called once the channel is open. It subscribes the notify topic, starts observing
            // received packets, and sets m_channelOpen, which discovery checks before passing the
            // app id on.
            const bool opening = m_channels.openChannelCallback(DeviceChannel, [this, self, subscriber] {
                // The QPointer turns null once the registry is destroyed, so a late open does
                // nothing.
                if (!self)
                    return;
                m_channel->subscribeTopic(notifyTopic());
                Message::addObserverSelectorName(
                    this, [this](const Notification &notification) { receivePackage(notification); },
                    QStringLiteral("ReceivePacket"));
                m_channelOpen = true;
                subscriber.sendNext(Unit());
                subscriber.sendCompleted();
            });
            // False means the open could not even start; that becomes the final ChannelCannotOpen
            // error.
            if (!opening) {
                subscriber.sendError(Error{ErrorDomain, ChannelCannotOpen, QStringLiteral("the device channel cannot open")});
                return;
            }
            // Kettles listed before the app id was known have reply topics
            // without it: form them again and subscribe what was lost.
            for (const KettlePtr &kettle : std::as_const(m_kettles)) {
                kettle->setGuid(kettle->guid());
                m_channel->subscribeTopic(kettle->respTopic());
                m_channel->subscribeTopic(kettle->broadTopic());
            }
        });
    });
}

void KettleManager::receivePackage(const Notification &notification)
{
    // A message from another channel, a packet that is not a DrevMqttPacket, or a topic with fewer
    // than four '/' parts is dropped.
    const std::optional<Message> message = Message::instanceFromNotification(notification);
    if (!message || !m_channel || message->paramValueForKey(QStringLiteral("channelId")).toString() != m_channel->channelId())
        return;
    const auto packet = std::dynamic_pointer_cast<DrevMqttPacket>(
        message->paramValueForKey(QStringLiteral("packet")).value<std::shared_ptr<Packet>>());
    if (!packet)
        return;
    // For a topic such as "/x/AB/123" the split gives "", "x", "AB", "123": part 2 is compared
    // with the model's abbreviation and part 3 with the kettle's number.
    const QStringList parts = packet->topic().split(QLatin1Char('/'));
    if (parts.size() < 4)
        return;
    // The first matching kettle gets the packet. A packet for a kettle that is not listed reaches
    // no one.
    for (const KettlePtr &kettle : std::as_const(m_kettles)) {
        if (kettle->type() && kettle->type()->abbrName() == parts.at(2) && kettle->number() == parts.at(3)) {
            kettle->receivePackage(packet);
            return;
        }
    }
}

KettlePtr KettleManager::kettleFromDevice(const QJsonObject &device) const
{
    // Returns null when the type name is unknown or the guid is rejected. Otherwise the kettle
    // gets the link at once, and its name only when the value is a string.
    const KettleTypePtr type = KettleType::kettleTypeByName(device.value(QStringLiteral("deviceType")).toString());
    const std::optional<QString> guid = DeviceGuid::accepted(device.value(QStringLiteral("deviceGuid")).toString());
    if (!type || !guid) {
        qCWarning(lcKettles) << "skipping a device of unknown type or malformed guid";
        return nullptr;
    }
    auto kettle = std::make_shared<Kettle>();
    kettle->setLink(m_link);
    kettle->setType(type);
    kettle->setGuid(*guid);
    kettle->setName(textOrNone(device.value(QStringLiteral("deviceName"))));
    kettle->setOwnerId(RestReply::integer(device.value(QStringLiteral("ownerId"))));
    return kettle;
}

// owners lives for one listing, so kettles sharing an owner share one user read. replay hands that
// same result to every later subscriber without a new request. For example, three kettles of owner
// 7 and one without an owner cause two reads, keyed 7 and -1.
Signal<KettlePtr> KettleManager::withOwnerName(const KettlePtr &kettle, OwnerLookups &owners)
{
    // A kettle without owner id keys as -1: one look-up without an id.
    const qint64 key = kettle->ownerId().value_or(-1);
    auto lookup = owners.constFind(key);
    if (lookup == owners.cend()) {
        auto owner = std::make_shared<User>();
        owner->setUserId(kettle->ownerId());
        lookup = owners.insert(key, owner->rac_readUserInfo().map([owner](qint64) { return owner; }).replay());
    }
    return lookup->map([kettle](const std::shared_ptr<User> &owner) {
        kettle->setOwnerName(owner->detailName());
        return kettle;
    });
}

Signal<QList<KettlePtr>> KettleManager::rac_readAllKettle()
{
    // Cold: the registry is emptied and the user read when subscribed. A
    // list that comes after its user has gone lists nothing.
    const auto askedFor = std::make_shared<QVariant>();
    return Signal<Unit>::value(Unit()).flattenMap([this, askedFor](const Unit &) {
        // The registry is emptied at subscription time, before the request. A refused or stale
        // reply therefore leaves it empty.
        removeAllKettle();
        *askedFor = RestRequest::currentUserId();
        QVariantMap params;
        RestRequest::safetySetObjectForKey(params, *askedFor, QStringLiteral("userId"));
        return m_client.rac_GET(QStringLiteral("device/get"), params);
    }).flattenMap([this, askedFor](const QJsonObject &reply) {
        // A refusal, or a user change while the request was out, yields no list and sends none of
        // the signals below.
        if (RestReply::rc(reply) != 0 || RestRequest::currentUserId() != *askedFor)
            return Signal<QList<KettlePtr>>::empty();
        QList<Signal<KettlePtr>> lookups;
        QList<KettlePtr> listed;
        OwnerLookups owners;
        // Entries that kettleFromDevice rejects are skipped and appear neither in the list nor in
        // the registry.
        for (const QJsonValue &entry : reply.value(QStringLiteral("devices")).toArray()) {
            const QJsonObject device = entry.toObject();
            const KettlePtr kettle = kettleFromDevice(device);
            if (!kettle)
                continue;
            // The mark may come as a boolean, a number or a text ("1", "true").
            kettle->setIsDelete(boolValue(device.value(QStringLiteral("delete")).toVariant()));
            // If a kettle with this guid is already listed, addKettle keeps that entry. If the
            // signed-in user owns it, its delete mark is cleared.
            addKettle(kettle);
            // A reading that overlapped this one may have listed the kettle
            // first: the list hands out the registry's own kettle, the one
            // that polls and is subscribed.
            const KettlePtr listedKettle = kettleByGuid(kettle->guid());
            listed.append(listedKettle);
            lookups.append(withOwnerName(listedKettle, owners));
        }
        // The owners' names come in whatever order their requests end; the
        // list keeps the service's order.
        return Signal<KettlePtr>::merge(lookups).collect().doNext([this](const QList<KettlePtr> &) {
            setCurrentKettle(firstNotDeleted());
            m_sigKettlesChanged.sendNext(Unit());
            m_sigKettlesLoaded.sendCompleted();
        }).map([listed](const QList<KettlePtr> &) { return listed; });
    });
}

// The result is not added to the registry. A refused reply or an unusable device yields a single
// null instead of an error, and a missing sn leaves the parameter out.
Signal<KettlePtr> KettleManager::rac_readKettleBySn(const std::optional<QString> &sn)
{
    QVariantMap params;
    if (sn)
        params.insert(QStringLiteral("sn"), *sn);
    return m_client.rac_GET(QStringLiteral("device/get-by-sn"), params).flattenMap([this](const QJsonObject &reply) {
        const KettlePtr kettle = RestReply::rc(reply) == 0
                                     ? kettleFromDevice(reply.value(QStringLiteral("deviceInfo")).toObject())
                                     : nullptr;
        // A fresh owners map is used here, so there is exactly one owner look-up.
        OwnerLookups owners;
        return kettle ? withOwnerName(kettle, owners) : Signal<KettlePtr>::value(nullptr);
    });
}

// Yields the service's rc. NoSuchDevice is returned locally, without a request, for a rejected
// guid or a missing type.
Signal<qint64> KettleManager::rac_addKettleIsOwner(const KettlePtr &kettle, bool isOwner,
                                                   const std::optional<QString> &name)
{
    // A guid of another shape names no kettle and must never reach a topic.
    if (!DeviceGuid::accepted(kettle->guid()) || !kettle->type())
        return Signal<qint64>::value(NoSuchDevice);
    // Runs only on success. It sets the given name, adds the kettle, and makes current the
    // registry's entry for the guid, which may be an older object than this one.
    const auto added = [this, kettle, name] {
        if (name)
            kettle->setName(*name);
        addKettle(kettle);
        setCurrentKettle(kettleByGuid(kettle->guid()));
        m_sigKettlesChanged.sendNext(Unit());
    };
    // A VirtualKettle never reaches the service: it is added when the signal is subscribed, and
    // the signal reports 0.
    if (std::dynamic_pointer_cast<VirtualKettle>(kettle)) {
        return Signal<qint64>([added](const Subscriber<qint64> &subscriber) {
            added();
            subscriber.sendNext(0);
            subscriber.sendCompleted();
        });
    }
    QVariantMap params;
    RestRequest::safetySetObjectForKey(params, RestRequest::currentUserId(), QStringLiteral("userId"));
    params.insert(QStringLiteral("deviceGuid"), kettle->guid());
    params.insert(QStringLiteral("isOwner"), isOwner);
    // A given name takes priority over the kettle's own. With neither, deviceName is left out.
    if (const std::optional<QString> sentName = name ? name : kettle->name())
        params.insert(QStringLiteral("deviceName"), *sentName);
    return m_client.rac_POST(QStringLiteral("device/add"), params).map([added](const QJsonObject &reply) {
        const qint64 rc = RestReply::rc(reply);
        if (rc == 0)
            added();
        return rc;
    });
}

Signal<bool> KettleManager::rac_deleteKettle(const KettlePtr &kettle)
{
    // A VirtualKettle is deleted locally at subscription and always reports true.
    if (std::dynamic_pointer_cast<VirtualKettle>(kettle)) {
        return Signal<bool>([this, kettle](const Subscriber<bool> &subscriber) {
            deleteKettle(kettle);
            setCurrentKettle(firstNotDeleted());
            m_sigKettlesChanged.sendNext(Unit());
            subscriber.sendNext(true);
            subscriber.sendCompleted();
        });
    }
    QVariantMap params;
    RestRequest::safetySetObjectForKey(params, RestRequest::currentUserId(), QStringLiteral("userId"));
    params.insert(QStringLiteral("deviceGuid"), kettle->guid());
    return m_client.rac_POST(QStringLiteral("device/delete"), params).map([this, kettle](const QJsonObject &reply) {
        // Only rc 0 deletes; any other rc leaves the registry untouched and yields false.
        if (RestReply::rc(reply) != 0)
            return false;
        deleteKettle(kettle);
        // The first kettle not marked deleted becomes current, even when the deleted kettle was
        // not the current one.
        setCurrentKettle(firstNotDeleted());
        m_sigKettlesChanged.sendNext(Unit());
        return true;
    });
}

Signal<std::optional<QJsonArray>> KettleManager::rac_readOwnerKettles()
{
    QVariantMap params;
    RestRequest::safetySetObjectForKey(params, RestRequest::currentUserId(), QStringLiteral("userId"));
    return m_client.rac_GET(QStringLiteral("device/owner/get"), params).map([](const QJsonObject &reply) {
        // A refusal gives nullopt; a reply without devices gives an empty array.
        return RestReply::rc(reply) == 0 ? std::optional<QJsonArray>(reply.value(QStringLiteral("devices")).toArray())
                                         : std::nullopt;
    });
}

Signal<std::optional<QString>> KettleManager::rac_discoverKettleByTypeWithSsidAndPasswordAndTimeOut(
    qint32 type, const QString &ssid, const QString &password, double timeout)
{
    // A new DiscoverDeviceService is built for each run from the values captured here.
    return DiscoverDeviceService::rac_discover([this, type, ssid, password, timeout] {
        // Before the notify topic is subscribed no announcement could be
        // heard: the run is refused for want of an app id.
        const QString appId = m_channelOpen ? m_appId.value_or(QString()) : QString();
        auto service = std::make_shared<DiscoverDeviceService>(
            DiscoverDeviceService::deviceConfigNotifies(DeviceChannel, notifyTopic()),
            m_channels, m_discoverEnvironment);
        service->setDiscoverType(type);
        service->setWifiSsid(ssid);
        service->setWifiPassword(password);
        service->setAppType(ManagerAppType);
        service->setAppId(appId);
        // With the channel known to be unavailable, the service is told kettles cannot be reached.
        service->setKettlesUnreachable(m_channelUnavailable);
        const QVariant userId = RestRequest::currentUserId();
        // No signed-in user id means no user id is set on the service, rather than 0.
        service->setUserId(userId.isValid() ? std::optional<qint64>(userId.toLongLong()) : std::nullopt);
        service->setDiscoverTimeout(timeout);
        return service;
    });
}

QString KettleManager::notifyTopic() const
{
    // With app id "abc123" this gives "/n/A1/abc123"; without one it gives "/n/A1/".
    return QStringLiteral("/n/%1/%2").arg(ManagerAppType, m_appId.value_or(QString()));
}

QList<KettlePtr> KettleManager::getNoDeleteKettles() const
{
    QList<KettlePtr> kettles;
    // Keeps the registry's order; owners' kettles marked deleted are left out.
    for (const KettlePtr &kettle : m_kettles) {
        if (!kettle->isDelete())
            kettles.append(kettle);
    }
    return kettles;
}

KettlePtr KettleManager::kettleByGuid(const QString &guid) const
{
    // Linear scan; the first kettle with an equal guid is returned.
    for (const KettlePtr &kettle : m_kettles) {
        if (kettle->guid() == guid)
            return kettle;
    }
    return nullptr;
}

bool KettleManager::containsKettle(const KettlePtr &kettle) const
{
    // A null kettle, or a guid not in the registry, gives false.
    return kettle && kettleByGuid(kettle->guid());
}

bool KettleManager::containsKettleType(const KettleTypePtr &type) const
{
    // Types are compared by name, not by pointer, so two type objects with the same name count
    // once.
    return type && std::any_of(m_kettleTypes.cbegin(), m_kettleTypes.cend(),
                               [&type](const KettleTypePtr &known) { return known->name() == type->name(); });
}

bool KettleManager::isSignedInOwner(const KettlePtr &kettle) const
{
    const std::shared_ptr<User> user = m_users.currentUser();
    // Both ids must be set: a kettle without an owner id, or a user without an id, is never owned.
    return kettle && user && user->userId() && kettle->ownerId() == user->userId();
}

KettlePtr KettleManager::firstNotDeleted() const
{
    for (const KettlePtr &kettle : m_kettles) {
        if (!kettle->isDelete())
            return kettle;
    }
    return nullptr;
}

void KettleManager::addKettle(const KettlePtr &kettle)
{
    // Only a kettle of a known model with a well-formed guid gets topics.
    if (!kettle || !kettle->type() || !DeviceGuid::accepted(kettle->guid())) {
        qCWarning(lcKettles) << "not adding a kettle of unknown model or malformed guid";
        return;
    }
    // Adopting first re-forms the topics with the current app id before they are subscribed.
    adopt(kettle);
    if (m_channel) {
        m_channel->subscribeTopic(kettle->respTopic());
        m_channel->subscribeTopic(kettle->broadTopic());
    }
    // A new model name is recorded and announced once, on its first kettle.
    if (!containsKettleType(kettle->type())) {
        m_kettleTypes.append(kettle->type());
        m_sigKettleTypeAdded.sendNext(kettle->type()->name());
    }
    // For a duplicate guid the listed entry stays and the new object is not stored. Its topics,
    // equal to the listed one's, were still subscribed above.
    KettlePtr listed = kettleByGuid(kettle->guid());
    if (!listed) {
        m_kettles.append(kettle);
        listed = kettle;
    } else if (isSignedInOwner(listed)) {
        listed->setIsDelete(false);
    }
    // Polling starts only for the listed entry, and only if it is not marked deleted.
    if (!listed->isDelete())
        listed->startPoll();
}

void KettleManager::deleteKettle(const KettlePtr &kettle)
{
    // Topics are unsubscribed in both cases, so a kettle the owner keeps as deleted hears nothing
    // until it is added again.
    if (m_channel) {
        m_channel->unsubscribeTopic(kettle->respTopic());
        m_channel->unsubscribeTopic(kettle->broadTopic());
    }
    const KettlePtr listed = kettleByGuid(kettle->guid());
    // An owner's kettle stays in m_kettles, marked deleted, so it drops out of getNoDeleteKettles
    // and firstNotDeleted; any other kettle is removed.
    if (isSignedInOwner(listed)) {
        listed->setIsDelete(true);
    } else {
        m_kettles.removeAll(kettle);
    }
    kettle->stopPoll();
}

void KettleManager::removeAllKettle()
{
    // A kettle no longer listed sends nothing more this way: its traffic
    // would reach no one, or the next account's session.
    for (const KettlePtr &kettle : std::as_const(m_kettles)) {
        kettle->stopPoll();
        if (m_channel) {
            m_channel->unsubscribeTopic(kettle->respTopic());
            m_channel->unsubscribeTopic(kettle->broadTopic());
        }
    }
    m_kettles.clear();
}

void KettleManager::signedInUserChanged(const std::shared_ptr<User> &user)
{
    // leaving is true only when an id was recorded and the new one differs. For example, 5 then 5
    // does nothing, 5 then none clears, and none then 5 just records 5.
    const std::optional<qint64> userId = user ? user->userId() : std::nullopt;
    const bool leaving = m_userId && userId != m_userId;
    m_userId = userId;
    if (!leaving)
        return;
    // A listing still in progress is dropped so it cannot refill the registry for the user who
    // left.
    m_listReading.dispose();
    removeAllKettle();
    m_kettleTypes.clear();
    setCurrentKettle(nullptr);
    m_sigKettlesChanged.sendNext(Unit());
}

void KettleManager::setCurrentKettle(const KettlePtr &kettle)
{
    m_currentKettle = kettle;
    // Each change drops the previous kettle's device-info reading before starting the new one's.
    m_deviceInfoReading.dispose();
    if (kettle)
        m_deviceInfoReading = kettle->rac_readDeviceInfo().subscribe();
    // Sent even when the kettle is unchanged or null.
    m_sigCurrentKettleChanged.sendNext(kettle);
}

void KettleManager::observeCurrentUserChanged()
{
    // Calling this again replaces the earlier connection rather than adding a second one.
    disconnect(m_userObservation);
    m_userObservation = connect(&m_users, &UserManager::currentUserChanged, this,
                                [this, last = std::make_shared<std::shared_ptr<User>>()](const std::shared_ptr<User> &user) {
                                    // last starts null, so a first notification with no user reads
                                    // nothing, and a repeated user does not read the list again.
                                    if (user == *last)
                                        return;
                                    *last = user;
                                    m_listReading.dispose();
                                    m_listReading = rac_readAllKettle().subscribe();
                                });
}

QString KettleManager::getMqttReturnString(int code)
{
    // QT_TRANSLATE_NOOP only marks the texts for extraction; they are translated when looked up
    // below.
    static constexpr std::array<const char *, 10> texts = {
        QT_TRANSLATE_NOOP("KettleManager", "成功"),
        QT_TRANSLATE_NOOP("KettleManager", "失败"),
        QT_TRANSLATE_NOOP("KettleManager", "模式正在运行中"),
        QT_TRANSLATE_NOOP("KettleManager", "当前未烧水"),
        QT_TRANSLATE_NOOP("KettleManager", "不能取消其他人的指令"),
        QT_TRANSLATE_NOOP("KettleManager", "固件升级中止"),
        QT_TRANSLATE_NOOP("KettleManager", "OTA升级数据MD5校验错误"),
        QT_TRANSLATE_NOOP("KettleManager", "水壶故障中,无法进行操作"),
        QT_TRANSLATE_NOOP("KettleManager", "水壶不在位"),
        QT_TRANSLATE_NOOP("KettleManager", "预约时间不足"),
    };
    // Codes 0 to 9 index the table. A negative code or a code of 10 and above skips it.
    if (code >= 0 && code < int(texts.size()))
        return QCoreApplication::translate("KettleManager", texts[size_t(code)]);
    // Codes outside the table that Kettle knows as failures get that failure's description; any
    // other code, such as 42, gets the generic text with the number filled in.
    if (const std::optional<Kettle::ErrorCode> failure = Kettle::errorCodeOfFailure(code))
        return Kettle::errorDescription(*failure);
    // A code this version does not know is a failure, never a success.
    return QCoreApplication::translate("KettleManager", "操作失败(返回码%1)").arg(code);
}

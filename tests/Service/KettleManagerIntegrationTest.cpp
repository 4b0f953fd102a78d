// The kettle registry against a real broker, the REST stand-in and the
// simulated kettles. Each test has services of its own and starts cold:
// empty cache, no app id, the registry started by the test.
#include "Communication/MqttChannel.h"
#include "Communication/Packet/MqttPacket.h"
#include "Communication/Packet/Packet.h"
#include "Communication/TransPort/Mqtt/MqttPort.h"
#include "Platform/KeyValueCache.h"
#include "Service/CacheManager.h"
#include "Service/KettleManager.h"
#include "Service/NetworkManager.h"
#include "Service/User.h"
#include "Service/UserManager.h"
#include "Utils/Message/Message.h"
#include "devcloud/DeviceEndpoints.h"
#include "devcloud/KettleWire.h"
#include "devcloud/SimulatedKettle.h"
#include "support/BrokerCloudTest.h"
#include "support/EventLoop.h"
#include "support/MqttTestClient.h"
#include "support/ScopedEnvironment.h"
#include "support/SignalRecorder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

namespace {

using devcloud::DeviceEndpoints;
using devcloud::SimulatedKettle;

// The two accounts the cloud service knows for these tests. signIn uses demoPassword for either
// account, so only the account text varies between sign-ins.
const QString demoMobile = QStringLiteral("13800138000");
const QString demoEmail = QStringLiteral("demo@example.com");
const QString demoPassword = QStringLiteral("kettle2024");
// This kettle is owned by otherDemoUser but also appears in the demo user's list. Its simulator is
// the one asked to announce on the notify topic, and the sharing tests move control of it between
// the two accounts.
const QString sharedGuid = QStringLiteral("drev3433H200000000001");

// Each test gets a broker, the cloud service and one simulated kettle per device record. All
// kettles are connected and ready before the test body runs. The registry itself is left
// unstarted, so every test chooses when start() runs and what the service answers first.
class KettleManagerTest : public BrokerCloudTest
{
protected:
    // The app-id retry interval goes into the environment before the base fixture runs. It is
    // therefore in place before anything in the test can start the registry, and the retry tests
    // then wait tens of milliseconds rather than the default pace.
    void SetUp() override
    {
        environment.set("KETTLE_APPID_RETRY_MS", "20");
        // A fatal failure inside the base SetUp only returns from that function. Wrapping it makes
        // this SetUp stop too, so no kettle is started against a broker that never came up.
        ASSERT_NO_FATAL_FAILURE(BrokerCloudTest::SetUp());
        // One simulated kettle for every kettle the stand-in knows.
        for (const DeviceEndpoints::Device &device : cloud().devices().devices()) {
            // Each simulator is built from the device's guid, its model's abbreviation (looked up
            // through KettleType by the record's type name) and the owner id from the same record.
            auto kettle = std::make_unique<SimulatedKettle>(
                device.guid, KettleType::kettleTypeByName(device.type)->abbrName(), device.ownerId);
            // The simulator connects with the broker's own host, port and credentials. An ASSERT
            // here returns from SetUp, which gtest reports as a failed setup.
            ASSERT_TRUE(kettle->start({broker().host(), broker().port(), broker().userName(), broker().password()}));
            // The raw pointer is taken before the move below, because the unique_ptr is empty
            // afterwards. The hash gives lookup by guid; the vector keeps the objects alive until
            // the fixture is destroyed.
            kettles.insert(device.guid, kettle.get());
            owned.push_back(std::move(kettle));
        }
        // waitUntil re-evaluates the predicate while events run and gives false if it never holds.
        // So the test fails here instead of later finding a kettle that cannot answer.
        ASSERT_TRUE(waitUntil([this] {
            return std::all_of(kettles.cbegin(), kettles.cend(), [](SimulatedKettle *k) { return k->isReady(); });
        }));
    }

    // Callbacks passed to follow capture the test body's locals by reference, and those locals no
    // longer exist when TearDown runs. Disposing first keeps anything the base TearDown triggers
    // in the registry from calling into them.
    void TearDown() override
    {
        // The test's subscriptions end before the registry they follow.
        subscriptions.dispose();
        BrokerCloudTest::TearDown();
    }

    // start() only begins the work: it asks for an app id (or takes the cached one) and returns at
    // once. Tests that need the channel call openRegistry instead. Tests that script the app-id
    // service call this directly and watch the requests arrive.
    KettleManager &startRegistry()
    {
        KettleManager &registry = services().kettles();
        registry.start();
        return registry;
    }

    // Starts the registry and waits for its channel (callers use it).
    void openRegistry()
    {
        // The ASSERT inside a void helper only leaves this function, so every caller wraps
        // openRegistry in ASSERT_NO_FATAL_FAILURE.
        KettleManager &registry = startRegistry();
        ASSERT_TRUE(waitUntil([&] { return registry.isChannelOpen(); })) << "the registry's channel did not open";
    }

    // Follows a subject of the registry until the test ends.
    template<class T, class Next>
    void follow(const Subject<T> &subject, Next next)
    {
        // Only a next handler is attached. Errors and completion of the subject are ignored, and
        // the subscription is kept in the fixture's Disposable so TearDown ends it.
        subscriptions.add(subject.signal().subscribe(next));
    }

    // The recorder subscribes, which is what starts a cold signal, then blocks until completion or
    // error. A timeout is reported by EXPECT, not ASSERT. The recorder is returned either way, so
    // callers inspect values() and error() themselves.
    template<class T>
    static SignalRecorder<T> run(const Signal<T> &signal)
    {
        SignalRecorder<T> recorder(signal);
        EXPECT_TRUE(recorder.waitForEnd());
        return recorder;
    }

    // The sign-in goes through the application's singleton UserManager, the same one the
    // registry's services see, with the password shared by both accounts.
    static void signIn(const QString &account)
    {
        const auto login = run(UserManager::defaultInstance().rac_loginWithAccountPassword(account, demoPassword));
        ASSERT_FALSE(login.error().has_value());
    }

    // This reads the topic list kept by the registry's MQTT transport, not the broker's. It needs
    // an existing channel, so callers use it only after the channel has opened.
    static QStringList subscribed(const KettleManager &registry)
    {
        return std::static_pointer_cast<MqttPort>(registry.channel()->transport())->topics();
    }

    // QList::value(0) gives an empty list when the signal emitted nothing. A failed read therefore
    // shows up both as the EXPECT here and as an empty result.
    static QList<KettlePtr> readList(KettleManager &registry)
    {
        const auto list = run(registry.rac_readAllKettle());
        EXPECT_FALSE(list.error().has_value());
        return list.values().value(0);
    }

    // Environment changes made for this fixture, starting with the retry interval set in SetUp.
    ScopedEnvironment environment;
    // Non-owning pointers to the simulators, keyed by guid, so a test can drive the simulator
    // behind a registry kettle.
    QHash<QString, SimulatedKettle *> kettles;
    // Owns every simulator started in SetUp.
    std::vector<std::unique_ptr<SimulatedKettle>> owned;
    // Subscriptions made by follow and by tests directly; disposed first in TearDown.
    Disposable subscriptions;
};

// Packets nobody waits for, as the application sees them, while it lives.
class UnsolicitedPackets
{
public:
    // The observer is keyed by this object's address, and each "ReceivePacket" notification's
    // "packet" parameter is appended to packets. Only packets the application reports this way are
    // collected, not replies to requests the test made.
    UnsolicitedPackets()
    {
        Message::addObserverSelectorName(
            this,
            [this](const Notification &notification) {
                if (const auto message = Message::instanceFromNotification(notification))
                    packets.append(message->paramValueForKey(QStringLiteral("packet")).value<std::shared_ptr<Packet>>());
            },
            QStringLiteral("ReceivePacket"));
    }
    // The observer is removed under the same address and name it was added with. After destruction
    // no notification reaches the freed list.
    ~UnsolicitedPackets() { Message::removeObserverName(this, QStringLiteral("ReceivePacket")); }
    // Copying is deleted because the lambda captures this. A copy would share the registration,
    // while packets would still land in the original.
    UnsolicitedPackets(const UnsolicitedPackets &) = delete;
    UnsolicitedPackets &operator=(const UnsolicitedPackets &) = delete;

    // Packets in arrival order; a test may read them only while the object lives.
    QList<std::shared_ptr<Packet>> packets;
};

TEST_F(KettleManagerTest, ColdStartReachesListedAndSubscribedKettles)
{
    {
        // This reference lives only in the inner block. It checks the state before start(): the
        // registry exists, yet no app id has been requested and no channel exists.
        KettleManager &registry = services().kettles();
        EXPECT_TRUE(cloud().requestsTo(QStringLiteral("api/appid/get")).isEmpty()) << "nothing before start()";
        EXPECT_FALSE(registry.channel());
    }
    // The collector is held in an optional so it can be destroyed partway through. That way the
    // announcement check does not also catch packets that arrive once the list is read.
    std::optional<UnsolicitedPackets> unsolicited(std::in_place);
    ASSERT_NO_FATAL_FAILURE(openRegistry());
    KettleManager &registry = services().kettles();
    // Once the channel is open, an app id is known, and it was used to build everything checked
    // below.
    ASSERT_TRUE(registry.appId());
    const QString appId = *registry.appId();
    // On a cold start exactly one app-id request is made. The value is then stored in the data
    // cache under "AppId", which is what CachedAppIdIsNotRequested relies on.
    EXPECT_EQ(cloud().requestsTo(QStringLiteral("api/appid/get")).size(), 1);
    EXPECT_EQ(services().cache().dataCache()->objectForKey(QStringLiteral("AppId")).toString(), appId);
    // The MQTT client id is the app id itself, so the broker log can later be searched by it.
    EXPECT_EQ(std::static_pointer_cast<MqttPort>(registry.channel()->transport())->clientId(), appId);

    // The notify topic is subscribed at the broker: an announcement arrives
    // (announced until the broker has confirmed the subscription).
    ASSERT_TRUE(waitUntil([&] {
        // Each poll sends another announcement, so several packets may be collected; only the
        // first one is checked below.
        kettles.value(sharedGuid)->announce(appId);
        return !unsolicited->packets.isEmpty();
    }));
    // The first collected packet carries the announcing kettle's guid under that alias.
    EXPECT_EQ(unsolicited->packets.first()->paramIdentifierForAlias(QStringLiteral("20201")), sharedGuid);
    // The observer is removed here, before sign-in and the list read can produce more
    // notifications.
    unsolicited.reset();

    ASSERT_NO_FATAL_FAILURE(signIn(demoMobile));
    QStringList typesAdded;
    QList<KettlePtr> currents;
    bool loaded = false;
    follow(registry.sigKettleTypeAdded(), [&](const QString &type) { typesAdded.append(type); });
    follow(registry.sigCurrentKettleChanged(), [&](const KettlePtr &k) { currents.append(k); });
    // The subscription passes empty next and error handlers. Only completion sets loaded, and that
    // happens only when sigKettlesLoaded completes during the read.
    subscriptions.add(registry.sigKettlesLoaded().signal().subscribe({}, {}, [&] { loaded = true; }));

    // The first owner's name comes last: the list still keeps the
    // service's order, the registry's.
    const QString userInfo = QStringLiteral("casAuth/getUserInfo");
    // Owner look-ups for demoUser are held back. The kettles the demo user owns come first in the
    // service's list, so their owner name arrives after the shared kettle's.
    cloud().hold(userInfo, [](const devcloud::CloudRequest &request) {
        return request.json().value("userId").toInteger() == DeviceEndpoints::demoUser;
    });
    QTimer releaser;
    // The timer polls every 10 ms. It stops itself before releasing, so the held requests are
    // released exactly once, after the shared kettle got its owner name.
    QObject::connect(&releaser, &QTimer::timeout, [&] {
        const KettlePtr shared = registry.kettleByGuid(sharedGuid);
        if (shared && shared->ownerName()) {
            releaser.stop();
            cloud().release(userInfo);
        }
    });
    releaser.start(10);
    // readList runs the event loop while it waits, and that is what lets the timer above fire
    // during the read.
    const QList<KettlePtr> read = readList(registry);
    EXPECT_EQ(read.size(), 6);
    ASSERT_EQ(registry.getAllKettles().size(), 6);
    EXPECT_EQ(read, registry.getAllKettles());
    EXPECT_EQ(registry.getAllKettles().first()->guid(), QStringLiteral("drev3461H100000000001"));
    // Six kettles give five types: the two 3433H kettles add their type once. Types follow the
    // order in which each type first appears in the list.
    EXPECT_EQ(typesAdded, (QStringList{"3461H", "3433H", "3448H", "3417H", "3402H"}));
    EXPECT_TRUE(loaded);
    // Current changes once, to the first listed kettle, and not again as the later kettles load.
    ASSERT_EQ(currents.size(), 1);
    EXPECT_EQ(currents.first(), registry.getAllKettles().first());
    EXPECT_EQ(registry.currentKettle(), currents.first());
    EXPECT_EQ(registry.kettleByGuid(sharedGuid)->ownerId(), DeviceEndpoints::otherDemoUser);
    // The owner name has the same form as User::detailName: nick name, then the email in
    // parentheses.
    EXPECT_EQ(registry.kettleByGuid(sharedGuid)->ownerName(), QStringLiteral("Demo(demo@example.com)"));
    EXPECT_EQ(registry.kettleByGuid(QStringLiteral("drev3433H100000000002"))->name(), QStringLiteral("Tirro养生壶"));
    EXPECT_EQ(registry.getKettleByGuid(sharedGuid), registry.kettleByGuid(sharedGuid));
    // An unknown guid gives a null pointer, not an error.
    EXPECT_FALSE(registry.getKettleByGuid(QStringLiteral("drev3433H999999999999")));

    // Every listed kettle polls and answers on its reply topic.
    for (const KettlePtr &kettle : registry.getAllKettles()) {
        SCOPED_TRACE(kettle->guid().toStdString());
        // The reply topic is /p/<abbreviation>/<number>/A1/<app id>, so each installation receives
        // replies on a topic of its own.
        EXPECT_TRUE(subscribed(registry).contains(QStringLiteral("/p/%1/%2/A1/%3")
                                                      .arg(kettle->type()->abbrName(), kettle->number(), appId)));
        EXPECT_TRUE(subscribed(registry).contains(kettle->broadTopic()));
        ASSERT_TRUE(waitUntil([&] { return kettle->isConnected(); }));
        // The simulator records the requests it got. The first one must carry this installation's
        // app id, which ties the poll to the reply topic above.
        const auto requests = kettles.value(kettle->guid())->requests();
        ASSERT_FALSE(requests.isEmpty());
        EXPECT_EQ(requests.first().appId, appId);
    }
    // The current kettle's device information was read.
    EXPECT_TRUE(waitUntil([&] { return registry.currentKettle()->firmVersion() == QLatin1String("V3"); }));
}

TEST_F(KettleManagerTest, CachedAppIdIsNotRequested)
{
    // An app id already in the data cache under the "AppId" key is taken as it is: start() makes
    // no request, and the channel opens with that id.
    services().cache().dataCache()->setObjectForKey(QStringLiteral("cached-id-1"), QStringLiteral("AppId"));
    ASSERT_NO_FATAL_FAILURE(openRegistry());
    KettleManager &registry = services().kettles();
    EXPECT_EQ(registry.appId(), QStringLiteral("cached-id-1"));
    EXPECT_TRUE(cloud().requestsTo(QStringLiteral("api/appid/get")).isEmpty());
}

TEST_F(KettleManagerTest, AppIdAskedAgainUntilUsableThenChannelOpens)
{
    // Three scripted answers, each used by one request: a nonzero rc, an id containing the MQTT
    // characters '/' and '#', and an HTTP 500. The fourth request gets the service's ordinary
    // answer.
    cloud().forceRc(QStringLiteral("api/appid/get"), 7);
    cloud().replyWith(QStringLiteral("api/appid/get"),
                      devcloud::CloudReply::json({{QStringLiteral("rc"), 0}, {QStringLiteral("appId"), QStringLiteral("x/#")}}));
    devcloud::CloudReply failure;
    failure.status = 500;
    failure.contentType = "text/plain";
    failure.body = "down";
    cloud().replyWith(QStringLiteral("api/appid/get"), failure);

    KettleManager &registry = startRegistry();
    // While the service refuses, no channel (and no empty client id) exists.
    ASSERT_TRUE(waitUntil([&] { return cloud().requestsTo(QStringLiteral("api/appid/get")).size() >= 3; }));
    // The wildcard id is never adopted. This holds whether appId is still empty or already holds
    // another value.
    EXPECT_NE(registry.appId(), std::optional<QString>(QStringLiteral("x/#")));

    ASSERT_TRUE(waitUntil([&] { return registry.isChannelOpen(); }));
    // Exactly four requests: the three rejections and the accepted one. Once the id is usable, the
    // registry stops asking.
    EXPECT_EQ(cloud().requestsTo(QStringLiteral("api/appid/get")).size(), 4);
    ASSERT_TRUE(registry.appId());
    EXPECT_EQ(std::static_pointer_cast<MqttPort>(registry.channel()->transport())->clientId(), *registry.appId());
    // The notify topic is /n/A1/<app id>; it is subscribed once the channel opens.
    EXPECT_TRUE(subscribed(registry).contains(QStringLiteral("/n/A1/") + *registry.appId()));
}

TEST_F(KettleManagerTest, KettlesListedBeforeTheAppIdBecomeReachable)
{
    // One refused answer delays the app id by a retry interval. That leaves time for sign-in and
    // the list read to finish without it.
    cloud().forceRc(QStringLiteral("api/appid/get"), 7);
    KettleManager &registry = startRegistry();
    ASSERT_NO_FATAL_FAILURE(signIn(demoMobile));
    // The list is read while the app id is still missing.
    readList(registry);
    ASSERT_FALSE(registry.getAllKettles().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return registry.isChannelOpen(); }));
    const KettlePtr kettle = registry.getAllKettles().first();
    // Reply topics are built with the app id that arrived later, not with an empty segment from
    // when the list was read.
    EXPECT_TRUE(kettle->respTopic().endsWith(QLatin1Char('/') + *registry.appId()));
    EXPECT_TRUE(waitUntil([&] { return kettle->isConnected(); }));
}

TEST_F(KettleManagerTest, AKettleLookedUpBeforeTheAppIdAndAddedAfterItConnects)
{
    // The app id is answered only once the kettle has been looked up.
    cloud().hold(QStringLiteral("api/appid/get"));
    KettleManager &registry = startRegistry();
    ASSERT_NO_FATAL_FAILURE(signIn(demoMobile));
    const QString guid = QStringLiteral("drev3461H200000000002");
    const std::optional<QString> code = cloud().devices().shareAs(DeviceEndpoints::otherDemoUser, guid);
    ASSERT_TRUE(code);
    const KettlePtr found = run(registry.rac_readKettleBySn(code)).values().value(0);
    ASSERT_TRUE(found);
    ASSERT_FALSE(registry.appId());

    // The release waits until the request has reached the service, so it has something to let
    // through.
    ASSERT_TRUE(waitUntil([&] { return !cloud().requestsTo(QStringLiteral("api/appid/get")).isEmpty(); }));
    cloud().release(QStringLiteral("api/appid/get"));
    ASSERT_TRUE(waitUntil([&] { return registry.isChannelOpen(); }));
    // Adding after the id arrived returns 0. The reply topic is then built from the current app id
    // and subscribed.
    ASSERT_EQ(run(registry.rac_addKettleIsOwner(found, false)).values(), QList<qint64>{0});
    EXPECT_EQ(found->respTopic().toStdString(),
              QStringLiteral("/p/%1/%2/A1/%3").arg(found->type()->abbrName(), found->number(), *registry.appId()).toStdString());
    EXPECT_TRUE(subscribed(registry).contains(found->respTopic()));
    EXPECT_TRUE(waitUntil([&] { return found->isConnected(); }));
}

TEST_F(KettleManagerTest, ListSkipsUnknownModelsAndMalformedGuids)
{
    ASSERT_NO_FATAL_FAILURE(openRegistry());
    KettleManager &registry = services().kettles();
    ASSERT_NO_FATAL_FAILURE(signIn(demoMobile));
    // The records all belong to demoUser and differ only in guid, type and deleted mark.
    const auto device = [](const char *guid, const char *type, bool deleted) {
        return QJsonObject{{"deviceGuid", guid}, {"deviceType", type}, {"deviceName", "n"},
                           {"delete", deleted}, {"ownerId", DeviceEndpoints::demoUser}};
    };
    // Seven records in, four kettles out. The 9999X record is skipped as an unknown model, and the
    // two guids ending in "+" and "/#" are skipped as malformed. Deleted records are kept.
    const QJsonArray devices{device("drev3433H100000000002", "3433H", true),
                             device("drev9999X100000000009", "9999X", false),
                             device("drev3433H1+", "3433H", false),
                             device("drev3433H1/#", "3433H", false),
                             device("drev3461H100000000001", "3461H", false),
                             device("drev3433H300000000003", "3433H", true),
                             // Any brand word: only the model and the serial are read.
                             device("Tiro3433H400000000004", "3433H", true)};
    cloud().replyWith(QStringLiteral("api/device/get"),
                      devcloud::CloudReply::json({{QStringLiteral("rc"), 0}, {QStringLiteral("devices"), devices}}));
    QStringList typesAdded;
    follow(registry.sigKettleTypeAdded(), [&](const QString &type) { typesAdded.append(type); });

    // Sign-in may already have made look-ups, so the count is taken just before the read. One more
    // request covers all four kettles of the single owner.
    const qsizetype ownerLookups = cloud().requestsTo(QStringLiteral("casAuth/getUserInfo")).size();
    readList(registry);
    EXPECT_EQ(cloud().requestsTo(QStringLiteral("casAuth/getUserInfo")).size(), ownerLookups + 1)
        << "kettles of one owner share one look-up";
    QStringList guids;
    for (const KettlePtr &kettle : registry.getAllKettles()) {
        guids.append(kettle->guid());
        EXPECT_TRUE(kettle->ownerName().has_value());
    }
    EXPECT_EQ(guids, (QStringList{"drev3433H100000000002", "drev3461H100000000001", "drev3433H300000000003",
                                  "Tiro3433H400000000004"}));
    // Only the kept kettles add types: 3433H from the first record and 3461H from the fifth.
    // Records that were skipped add nothing.
    EXPECT_EQ(typesAdded, (QStringList{"3433H", "3461H"}));
    // Only drev3461H100000000001 is not deleted. It is the one entry in getNoDeleteKettles and
    // becomes the current kettle.
    EXPECT_EQ(registry.getNoDeleteKettles().size(), 1);
    EXPECT_EQ(registry.currentKettle()->guid(), QStringLiteral("drev3461H100000000001"));
    // No subscribed topic contains an MQTT wildcard character, because no kettle with such a guid
    // got as far as the transport.
    for (const QString &topic : subscribed(registry))
        EXPECT_FALSE(topic.contains(QLatin1Char('+')) || topic.contains(QLatin1Char('#'))) << topic.toStdString();
    EXPECT_FALSE(registry.getAllKettles().first()->isPolling()) << "a deleted kettle does not poll";
    EXPECT_TRUE(registry.getAllKettles().at(1)->isPolling());

    // A refused list leaves the registry empty and announces nothing.
    int changes = 0;
    follow(registry.sigKettlesChanged(), [&](const Unit &) { ++changes; });
    // completed() with no values means the refusal ends the signal normally, not with an error.
    // sigKettlesChanged still stays silent.
    cloud().forceRc(QStringLiteral("api/device/get"), 1001);
    const auto refused = run(registry.rac_readAllKettle());
    EXPECT_TRUE(refused.completed());
    EXPECT_TRUE(refused.values().isEmpty());
    EXPECT_TRUE(registry.getAllKettles().isEmpty());
    EXPECT_EQ(changes, 0);
}

TEST_F(KettleManagerTest, ShareAddByShareCodeControllersUnshareAndDelete)
{
    ASSERT_NO_FATAL_FAILURE(openRegistry());
    KettleManager &registry = services().kettles();
    const auto foreignCode = [&] {
        // This lookup's answer is a guid with MQTT wildcard characters. The lambda is called once,
        // and the result is null instead of a kettle.
        cloud().replyWith(QStringLiteral("api/device/get-by-sn"),
                          devcloud::CloudReply::json({{"rc", 0},
                                                      {"deviceInfo", QJsonObject{{"deviceGuid", "drev3433H1/#"},
                                                                                 {"deviceType", "3433H"}}}}));
        return run(registry.rac_readKettleBySn(QStringLiteral("S0000001"))).values().value(0);
    };
    EXPECT_EQ(foreignCode(), nullptr) << "a malformed guid behind a share code is refused";

    // The owner withdraws control from the demo user and shares the kettle.
    ASSERT_NO_FATAL_FAILURE(signIn(demoEmail));
    readList(registry);
    const KettlePtr ownersKettle = registry.kettleByGuid(sharedGuid);
    ASSERT_TRUE(ownersKettle);
    EXPECT_EQ(run(ownersKettle->rac_unshareFromUsers({DeviceEndpoints::demoUser})).values(), QList<bool>{true});
    // The unshare request names its targets in targetUserIds; here that is the demo user only.
    const auto unshare = cloud().requestsTo(QStringLiteral("api/device/unshare")).first().json();
    EXPECT_EQ(unshare.value("targetUserIds").toArray(), QJsonArray{DeviceEndpoints::demoUser});
    const std::optional<QString> code = run(ownersKettle->rac_share()).values().value(0);
    ASSERT_TRUE(code);
    // The code returned is the one the service now keeps for this kettle, and the demo user adds
    // with it below.
    EXPECT_EQ(code, cloud().devices().shareCode(sharedGuid));

    // The demo user adds it by the code.
    ASSERT_NO_FATAL_FAILURE(signIn(demoMobile));
    readList(registry);
    // After the unshare, the shared kettle is missing from the demo user's list.
    EXPECT_FALSE(registry.kettleByGuid(sharedGuid));
    // An unknown code gives a null kettle, not an error.
    EXPECT_EQ(run(registry.rac_readKettleBySn(QStringLiteral("nope"))).values().value(0), nullptr);
    const KettlePtr added = run(registry.rac_readKettleBySn(code)).values().value(0);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->guid(), sharedGuid);
    EXPECT_EQ(added->ownerName(), QStringLiteral("Demo(demo@example.com)"));
    // A kettle found by code carries its owner name already but stays outside the registry until
    // it is added.
    EXPECT_FALSE(registry.containsKettle(added)) << "looking up does not add";
    int changes = 0;
    follow(registry.sigKettlesChanged(), [&](const Unit &) { ++changes; });
    // Adding a kettle the user does not own sends isOwner false. It makes the kettle current,
    // emits one change, subscribes its reply topic and starts polling.
    EXPECT_EQ(run(registry.rac_addKettleIsOwner(added, false)).values(), QList<qint64>{0});
    const QJsonObject addBody = cloud().requestsTo(QStringLiteral("api/device/add")).last().json();
    EXPECT_EQ(addBody.value("isOwner"), QJsonValue(false));
    EXPECT_EQ(addBody.value("deviceName"), QJsonValue(QStringLiteral("妈妈的壶")));
    EXPECT_EQ(registry.currentKettle(), added);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(subscribed(registry).contains(added->respTopic()));
    EXPECT_TRUE(waitUntil([&] { return added->isConnected(); }));
    // A second add of the same kettle returns 1005 instead of 0.
    EXPECT_EQ(run(registry.rac_addKettleIsOwner(added, false)).values(), QList<qint64>{1005});

    // The other users who control it, never oneself.
    ASSERT_EQ(run(added->rac_getControllers()).values(), QList<bool>{true});
    ASSERT_EQ(added->controlUsers().size(), 1);
    const std::shared_ptr<User> controller = added->controlUsers().first();
    EXPECT_EQ(controller->userId(), DeviceEndpoints::otherDemoUser);
    EXPECT_EQ(controller->nickName(), QStringLiteral("Demo"));
    EXPECT_EQ(controller->email(), QStringLiteral("demo@example.com"));
    // Fields the service leaves unset read as the empty string, not as a missing value.
    EXPECT_EQ(controller->phone(), QStringLiteral("")) << "an unset field is the empty text";
    EXPECT_EQ(controller->figureUrl(), QStringLiteral(""));
    EXPECT_EQ(controller->detailName(), QStringLiteral("Demo(demo@example.com)"));

    // A shared kettle leaves the list when deleted, and its topics go.
    EXPECT_EQ(run(registry.rac_deleteKettle(added)).values(), QList<bool>{true});
    EXPECT_FALSE(registry.containsKettle(added));
    EXPECT_FALSE(subscribed(registry).contains(added->respTopic()));
    EXPECT_FALSE(subscribed(registry).contains(added->broadTopic()));
    EXPECT_FALSE(added->isPolling());
    // Two changes: one for the add and one for this delete.
    EXPECT_EQ(changes, 2);
}

TEST_F(KettleManagerTest, OwnerDeleteMarksReAddClearsRenameAndRouting)
{
    ASSERT_NO_FATAL_FAILURE(openRegistry());
    KettleManager &registry = services().kettles();
    ASSERT_NO_FATAL_FAILURE(signIn(demoMobile));
    readList(registry);
    const KettlePtr kettle = registry.kettleByGuid(QStringLiteral("drev3448H100000000003"));
    ASSERT_TRUE(kettle);

    // Routing: a broadcast goes to the kettle of that abbreviation and number.
    kettles.value(kettle->guid())->sendAlarm(11);
    // The simulator sends on its broadcast topic. Only the listed kettle with that abbreviation
    // and number takes the alarm; others stay at 0.
    EXPECT_TRUE(waitUntil([&] { return kettle->alarmState() == 11; }));
    EXPECT_EQ(registry.kettleByGuid(QStringLiteral("drev3461H100000000001"))->alarmState(), 0);

    EXPECT_EQ(run(kettle->rac_modifyKettleName(QStringLiteral("新名字"))).values(), QList<bool>{true});
    EXPECT_EQ(kettle->name(), QStringLiteral("新名字"));
    EXPECT_EQ(cloud().devices().device(kettle->guid())->name, QStringLiteral("新名字"));
    // The forced rc makes the rename return false, and the local name keeps the last accepted
    // value.
    cloud().forceRc(QStringLiteral("api/device/name/update"), 1003);
    EXPECT_EQ(run(kettle->rac_modifyKettleName(QStringLiteral("别的"))).values(), QList<bool>{false});
    EXPECT_EQ(kettle->name(), QStringLiteral("新名字"));

    const auto owner = run(registry.rac_readOwnerKettles()).values().value(0);
    ASSERT_TRUE(owner);
    // Five matches the six listed kettles less the shared one, which otherDemoUser owns.
    EXPECT_EQ(owner->size(), 5);

    // The owner's kettle stays listed, marked deleted, and stops.
    EXPECT_EQ(run(registry.rac_deleteKettle(kettle)).values(), QList<bool>{true});
    // The owner's delete keeps the object listed but marks it deleted, stops its polling and drops
    // its reply topic.
    EXPECT_TRUE(registry.containsKettle(kettle));
    EXPECT_TRUE(kettle->isDelete());
    EXPECT_FALSE(registry.getNoDeleteKettles().contains(kettle));
    EXPECT_FALSE(kettle->isPolling());
    EXPECT_FALSE(subscribed(registry).contains(kettle->respTopic()));

    // Adding it again clears the mark; the listed object stays.
    auto again = std::make_shared<Kettle>();
    again->setGuid(kettle->guid());
    EXPECT_EQ(run(registry.rac_addKettleIsOwner(again, true)).values(), QList<qint64>{0});
    EXPECT_FALSE(kettle->isDelete());
    EXPECT_TRUE(kettle->isPolling());
    EXPECT_FALSE(registry.getAllKettles().contains(again));
    EXPECT_EQ(registry.currentKettle(), kettle);
    EXPECT_TRUE(subscribed(registry).contains(kettle->respTopic()));

    // A kettle whose guid is not of the documented shape is refused at once.
    auto malformed = std::make_shared<Kettle>();
    // With a '#' in the guid the add returns 1002, and the unchanged request count shows it was
    // refused before reaching the service.
    malformed->setGuid(QStringLiteral("drev3448H1#"));
    const qsizetype adds = cloud().requestsTo(QStringLiteral("api/device/add")).size();
    EXPECT_EQ(run(registry.rac_addKettleIsOwner(malformed, true)).values(), QList<qint64>{1002});
    EXPECT_EQ(cloud().requestsTo(QStringLiteral("api/device/add")).size(), adds);
}

TEST_F(KettleManagerTest, TheDeletedMarkReadsAsTheBooleanValueOfWhateverComes)
{
    ASSERT_NO_FATAL_FAILURE(openRegistry());
    KettleManager &registry = services().kettles();
    ASSERT_NO_FATAL_FAILURE(signIn(demoMobile));
    struct Row
    {
        // The value placed under "delete"; Undefined means the key is left out entirely.
        QJsonValue mark;
        // What isDelete must read from that value.
        bool deleted;
    };
    // Any nonzero number counts as deleted, including -1. For strings, "true", "TRUE", "1" and
    // "yes" count as deleted, while "false", "0" and "" do not. Null, a missing key and an array
    // also do not.
    const Row rows[] = {
        {true, true},
        {false, false},
        {1, true},
        {0, false},
        {2, true},
        {-1, true},
        {QStringLiteral("true"), true},
        {QStringLiteral("1"), true},
        {QStringLiteral("TRUE"), true},
        {QStringLiteral("yes"), true},
        {QStringLiteral("false"), false},
        {QStringLiteral("0"), false},
        {QStringLiteral(""), false},
        {QJsonValue::Null, false},
        {QJsonValue::Undefined, false},
        {QJsonArray{1}, false},
    };
    QJsonArray devices;
    for (int i = 0; i < int(std::size(rows)); ++i) {
        // Each guid ends in the row index padded to two digits. For example, row 3 gives
        // drev3433H500000000003, which keeps the length of the other guids.
        QJsonObject device{{"deviceGuid", QStringLiteral("drev3433H5000000000%1").arg(i, 2, 10, QLatin1Char('0'))},
                           {"deviceType", "3433H"},
                           {"ownerId", DeviceEndpoints::demoUser}};
        if (!rows[i].mark.isUndefined())
            device.insert(QStringLiteral("delete"), rows[i].mark);
        devices.append(device);
    }
    cloud().replyWith(QStringLiteral("api/device/get"),
                      devcloud::CloudReply::json({{QStringLiteral("rc"), 0}, {QStringLiteral("devices"), devices}}));
    readList(registry);
    const QList<KettlePtr> listed = registry.getAllKettles();
    ASSERT_EQ(listed.size(), qsizetype(std::size(rows)));
    for (int i = 0; i < int(std::size(rows)); ++i) {
        // The mark is wrapped in an array because QJsonDocument holds only an array or object,
        // never a bare value.
        SCOPED_TRACE(QJsonDocument(QJsonArray{rows[i].mark}).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_EQ(listed.at(i)->isDelete(), rows[i].deleted);
        // Polling follows the mark: a deleted kettle is never polled.
        EXPECT_EQ(listed.at(i)->isPolling(), !rows[i].deleted);
    }
    // Row 0 is deleted and row 1 is not, so row 1 is the first kettle not deleted.
    EXPECT_EQ(registry.currentKettle(), listed.at(1)) << "the first kettle not marked deleted";
}

TEST_F(KettleManagerTest, TheListIsReadWhenSubscribedAndAllDeletedLeavesNoCurrentKettle)
{
    ASSERT_NO_FATAL_FAILURE(openRegistry());
    KettleManager &registry = services().kettles();
    ASSERT_NO_FATAL_FAILURE(signIn(demoMobile));
    readList(registry);
    ASSERT_FALSE(registry.getAllKettles().isEmpty());

    // Cold: building the signal empties nothing and asks nothing.
    const qsizetype reads = cloud().requestsTo(QStringLiteral("api/device/get")).size();
    // Only building the signal here: the list keeps its kettles and no request is made until run
    // subscribes.
    const Signal<QList<KettlePtr>> reading = registry.rac_readAllKettle();
    EXPECT_FALSE(registry.getAllKettles().isEmpty());
    EXPECT_EQ(cloud().requestsTo(QStringLiteral("api/device/get")).size(), reads);

    const QJsonArray devices{
        QJsonObject{{"deviceGuid", "drev3433H100000000002"}, {"deviceType", "3433H"}, {"delete", true},
                    {"ownerId", DeviceEndpoints::demoUser}},
        QJsonObject{{"deviceGuid", "drev3461H100000000001"}, {"deviceType", "3461H"}, {"delete", true},
                    {"ownerId", DeviceEndpoints::demoUser}}};
    cloud().replyWith(QStringLiteral("api/device/get"),
                      devcloud::CloudReply::json({{QStringLiteral("rc"), 0}, {QStringLiteral("devices"), devices}}));
    QList<KettlePtr> currents;
    follow(registry.sigCurrentKettleChanged(), [&](const KettlePtr &k) { currents.append(k); });
    // Running the signal built earlier reads the scripted reply, since the request is made at
    // subscription time.
    const auto read = run(reading);
    EXPECT_TRUE(read.completed());
    EXPECT_EQ(registry.getAllKettles().size(), 2);
    EXPECT_TRUE(registry.getNoDeleteKettles().isEmpty());
    EXPECT_EQ(registry.currentKettle(), nullptr);
    // With every kettle deleted, both stay listed, no kettle is current, and the change is
    // announced once, with null.
    EXPECT_EQ(currents, QList<KettlePtr>{nullptr});
}

TEST_F(KettleManagerTest, AFailedOwnerLookUpFailsTheListAndKeepsWhatWasRead)
{
    ASSERT_NO_FATAL_FAILURE(openRegistry());
    KettleManager &registry = services().kettles();
    ASSERT_NO_FATAL_FAILURE(signIn(demoMobile));
    int changes = 0;
    QList<KettlePtr> currents;
    follow(registry.sigKettlesChanged(), [&](const Unit &) { ++changes; });
    follow(registry.sigCurrentKettleChanged(), [&](const KettlePtr &k) { currents.append(k); });

    // Only the owner look-up fails; the device list itself is answered normally.
    cloud().replyWith(QStringLiteral("casAuth/getUserInfo"), {500, "text/plain", "down", {}});
    const auto read = run(registry.rac_readAllKettle());
    ASSERT_TRUE(read.error());
    EXPECT_EQ(read.error()->code, HttpClient::BadStatus);
    EXPECT_TRUE(read.values().isEmpty());
    // The kettles read before the failure stay listed and polling. No current kettle is chosen and
    // no change is announced.
    EXPECT_EQ(registry.getAllKettles().size(), 6) << "the kettles read stay listed";
    EXPECT_TRUE(registry.getAllKettles().first()->isPolling());
    EXPECT_EQ(registry.currentKettle(), nullptr);
    EXPECT_TRUE(currents.isEmpty());
    EXPECT_EQ(changes, 0);
}

TEST_F(KettleManagerTest, RefusedOrFailedSharingChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(openRegistry());
    KettleManager &registry = services().kettles();
    ASSERT_NO_FATAL_FAILURE(signIn(demoEmail));
    readList(registry);
    const KettlePtr kettle = registry.kettleByGuid(sharedGuid);
    ASSERT_TRUE(kettle);
    ASSERT_EQ(run(kettle->rac_getControllers()).values(), QList<bool>{true});
    const QList<std::shared_ptr<User>> controllers = kettle->controlUsers();
    ASSERT_EQ(controllers.size(), 1);
    const std::optional<QString> code = cloud().devices().shareCode(sharedGuid);

    devcloud::CloudReply failure{500, "text/plain", "down", {}};
    // Both passes check the same three calls. In the first the service answers with the NotOwner
    // rc; in the second it fails with HTTP 500.
    for (bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "failed");
        // Each path is scripted right before its own call, so every call meets the scripted
        // answer.
        const auto script = [&](const QString &path) {
            if (refused)
                cloud().forceRc(path, DeviceEndpoints::NotOwner);
            else
                cloud().replyWith(path, failure);
        };
        script(QStringLiteral("api/device/controller/get"));
        const auto listed = run(kettle->rac_getControllers());
        script(QStringLiteral("api/device/share"));
        const auto shared = run(kettle->rac_share());
        script(QStringLiteral("api/device/unshare"));
        const auto unshared = run(kettle->rac_unshareFromUsers({DeviceEndpoints::demoUser}));
        if (refused) {
            // A refusal completes with a negative value: false for the lists, no code for the
            // share.
            EXPECT_EQ(listed.values(), QList<bool>{false});
            EXPECT_EQ(shared.values(), QList<std::optional<QString>>{std::nullopt});
            EXPECT_EQ(unshared.values(), QList<bool>{false});
        } else {
            // value_or supplies a default Error when a call produced none, so the expectation
            // fails on the code instead of reading an empty optional.
            for (const std::optional<Error> &error : {listed.error(), shared.error(), unshared.error()})
                EXPECT_EQ(error.value_or(Error{}).code, HttpClient::BadStatus);
            EXPECT_TRUE(listed.values().isEmpty() && shared.values().isEmpty() && unshared.values().isEmpty());
        }
        // Either way the stored controllers and the service's share code are as they were before
        // the loop.
        EXPECT_EQ(kettle->controlUsers(), controllers);
        EXPECT_EQ(cloud().devices().shareCode(sharedGuid), code);
    }
    // The demo user still controls the kettle.
    ASSERT_EQ(run(kettle->rac_getControllers()).values(), QList<bool>{true});
    EXPECT_EQ(kettle->controlUsers().size(), 1);
    EXPECT_EQ(kettle->controlUsers().first()->userId(), DeviceEndpoints::demoUser);
}

TEST_F(KettleManagerTest, APacketOnAKettlesReplyTopicThatNoRequestWaitsForGoesToThatKettle)
{
    ASSERT_NO_FATAL_FAILURE(openRegistry());
    KettleManager &registry = services().kettles();
    ASSERT_NO_FATAL_FAILURE(signIn(demoMobile));
    readList(registry);
    const KettlePtr kettle = registry.kettleByGuid(QStringLiteral("drev3448H100000000003"));
    ASSERT_TRUE(kettle);
    ASSERT_TRUE(waitUntil([&] { return kettle->isConnected(); }));

    // A second client publishes on the kettle's reply topic, where the registry has no request
    // waiting.
    MqttTestClient other(broker(), MqttTestClient::uniqueClientId(QStringLiteral("other")));
    ASSERT_TRUE(other.connect());
    // This is the wire encoding of a packet that the kettle reads as alarm state 12.
    const QByteArray alarm = devcloud::KettleWire::encode(204, {12}).value();
    // The publish is repeated each poll until the kettle shows the state, since a single publish
    // might arrive before the check.
    ASSERT_TRUE(waitUntil([&] {
        other.publish(kettle->respTopic(), alarm);
        return kettle->alarmState() == 12;
    }));
    for (const KettlePtr &listed : registry.getAllKettles()) {
        if (listed != kettle) {
            EXPECT_EQ(listed->alarmState(), 0) << listed->guid().toStdString();
        }
    }
}

// After a sign-out nothing of the account keeps flowing in: the broker
// itself tells that every topic of its kettles was unsubscribed, a packet on
// one of them reaches nothing, and the registry, the current kettle, the
// kettle types and the user's part of the mode catalogue are gone.
TEST_F(KettleManagerTest, ASignOutLeavesNothingOfTheAccountFlowingIn)
{
    ASSERT_NO_FATAL_FAILURE(openRegistry());
    KettleManager &registry = services().kettles();
    // The app id is the broker's client id and is needed below to find this client's unsubscribe
    // entries in the log.
    const QString appId = registry.appId().value_or(QString());
    ASSERT_NO_FATAL_FAILURE(signIn(demoMobile));
    const QList<KettlePtr> listed = readList(registry);
    ASSERT_FALSE(listed.isEmpty());
    const KettlePtr old = registry.kettleByGuid(QStringLiteral("drev3448H100000000003"));
    ASSERT_TRUE(old);
    ASSERT_TRUE(waitUntil([&] { return old->isConnected(); }));
    // The two model types of the demo user's list. The wait ensures their private modes were
    // loaded, so the sign-out has something to clear.
    const QStringList types = {QStringLiteral("3433H"), QStringLiteral("3461H")};
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(types.cbegin(), types.cend(), [&](const QString &type) {
            return services().modes().privateModesOfKettleType(type).has_value();
        });
    }));
    int changes = 0;
    QList<KettlePtr> currents;
    follow(registry.sigKettlesChanged(), [&](const Unit &) { ++changes; });
    follow(registry.sigCurrentKettleChanged(), [&](const KettlePtr &k) { currents.append(k); });

    // The sign-out clears the list and the types, sets the current kettle to null once and
    // announces one change.
    ASSERT_EQ(run(UserManager::defaultInstance().rac_logout()).values(), QList<bool>{true});
    EXPECT_TRUE(registry.getAllKettles().isEmpty());
    EXPECT_TRUE(registry.getAllKettleTypes().isEmpty());
    EXPECT_EQ(registry.currentKettle(), nullptr);
    EXPECT_EQ(currents, QList<KettlePtr>{nullptr});
    EXPECT_EQ(changes, 1);
    for (const QString &type : types) {
        SCOPED_TRACE(type.toStdString());
        // The user's private and favourite modes for those types are gone as well.
        EXPECT_FALSE(services().modes().privateModesOfKettleType(type).has_value());
        EXPECT_TRUE(services().modes().favoriteModesOfKettleType(type).isEmpty());
    }

    // The broker's own log: each topic of each kettle, unsubscribed by this
    // installation's client.
    QStringList topics;
    for (const KettlePtr &kettle : listed) {
        EXPECT_FALSE(kettle->isPolling()) << kettle->guid().toStdString();
        topics << kettle->respTopic() << kettle->broadTopic();
    }
    ASSERT_TRUE(waitUntil([&] {
        // Each log line is "<prefix>: <entry>". "Received UNSUBSCRIBE from <app id>" opens a
        // block, and any other "Received " line closes it. Within a block, each tab-indented line
        // is one topic.
        const QStringList lines = broker().log().split(u'\n');
        QStringList unsubscribed;
        bool inUnsubscribe = false;
        for (const QString &line : lines) {
            const QString entry = line.section(QStringLiteral(": "), 1);
            if (entry.startsWith(QStringLiteral("Received ")))
                inUnsubscribe = entry == QStringLiteral("Received UNSUBSCRIBE from ") + appId;
            else if (inUnsubscribe && entry.startsWith(u'\t'))
                unsubscribed.append(entry.mid(1));
        }
        // All reply and broadcast topics of the kettles read before the sign-out must show up in
        // this client's unsubscribe blocks; the log is printed if they never do.
        return std::all_of(topics.cbegin(), topics.cend(),
                           [&](const QString &topic) { return unsubscribed.contains(topic); });
    })) << broker().log().toStdString();
    // The transport's own topic list no longer holds them either.
    for (const QString &topic : topics)
        EXPECT_FALSE(subscribed(registry).contains(topic)) << topic.toStdString();

    // A packet on an old kettle's topic reaches nothing; one on this
    // installation's notify topic, sent after it, still arrives.
    UnsolicitedPackets unsolicited;
    MqttTestClient other(broker(), MqttTestClient::uniqueClientId(QStringLiteral("other")));
    ASSERT_TRUE(other.connect());
    const QByteArray alarm = devcloud::KettleWire::encode(204, {12}).value();
    // Each round publishes on both old topics and then asks the simulator to announce. The wait
    // ends once any packet has been collected.
    ASSERT_TRUE(waitUntil([&] {
        other.publish(old->respTopic(), alarm);
        other.publish(old->broadTopic(), alarm);
        kettles.value(sharedGuid)->announce(appId);
        return !unsolicited.packets.isEmpty();
    }));
    // Every collected packet came in on a notify topic; none arrived on an old kettle's reply or
    // broadcast topic.
    for (const std::shared_ptr<Packet> &packet : unsolicited.packets) {
        const auto mqtt = std::dynamic_pointer_cast<MqttPacket>(packet);
        ASSERT_TRUE(mqtt);
        EXPECT_TRUE(mqtt->topic().startsWith(QStringLiteral("/n/"))) << mqtt->topic().toStdString();
    }
    // The old kettle never took the alarm sent on its topics.
    EXPECT_EQ(old->alarmState(), 0);
}

} // namespace

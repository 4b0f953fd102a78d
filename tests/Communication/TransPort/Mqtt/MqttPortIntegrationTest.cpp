#include "Communication/TransPort/Mqtt/MqttPort.h"

#include "Communication/ChannelManager.h"
#include "Communication/Packet/PacketHandler.h"
#include "Communication/TransPort/Mqtt/MosquittoLoader.h"
#include "Communication/TransPort/PortData.h"
#include "Communication/TransPort/TransportDelegate.h"

#include "support/LogCapture.h"
#include "support/MosquittoBroker.h"
#include "support/MqttTestClient.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

namespace {

// Records what the port reports, in order.
struct RecordingDelegate : TransportDelegate
{
    std::vector<QString> events;
    std::vector<PortData> received;

    void onTransportDidConnect(TransPort *) override { events.push_back("connect"); }
    void onTransportDidDisconnected(TransPort *) override { events.push_back("disconnect"); }
    void onTransportDidReceivedData(TransPort *, const PortData &data) override { received.push_back(data); }

    int count(const QString &event) const { return int(std::count(events.begin(), events.end(), event)); }
};

class MqttPortIntegrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(broker.start());
        broker.configure(port);
        port.setClientId(MqttTestClient::uniqueClientId("port"));
        port.setDelegate(&delegate);
    }

    void openAndWaitConnected()
    {
        ASSERT_TRUE(port.open());
        ASSERT_TRUE(QTest::qWaitFor([&] { return port.connected(); }, 5000));
    }

    // A plain client subscribed to the topics, connected before the call returns.
    std::unique_ptr<MqttTestClient> listener(const QStringList &topics)
    {
        auto client = std::make_unique<MqttTestClient>(broker, MqttTestClient::uniqueClientId("listener"));
        EXPECT_TRUE(client->connect());
        for (const QString &topic : topics)
            EXPECT_TRUE(client->subscribe(topic));
        return client;
    }

    bool waitReceived(std::size_t count)
    {
        return QTest::qWaitFor([&] { return delegate.received.size() >= count; }, 5000);
    }

    MosquittoBroker broker;
    RecordingDelegate delegate;
    MqttPort port;
};

} // namespace

TEST_F(MqttPortIntegrationTest, ConnectsAsMqtt31WithItsIdCredentialsAndKeepAlive)
{
    LogCapture log("kettle.mqtt");
    openAndWaitConnected();
    EXPECT_EQ(delegate.events, std::vector<QString>{"connect"});
    // The broker's own account of the connection: protocol 3.1, clean
    // session, keep-alive 30 s, our user.
    EXPECT_TRUE(broker.log().contains(
        QStringLiteral("as %1 (p1, c1, k30, u'%2')").arg(port.clientId(), broker.userName())))
        << broker.log().toStdString();
    EXPECT_TRUE(log.contains("MQTT client is connected with id " + port.clientId()));
    EXPECT_FALSE(log.contains(broker.password()));
}

TEST_F(MqttPortIntegrationTest, AWrongPasswordIsRefusedAndReported)
{
    LogCapture log("kettle.mqtt");
    port.setPassword("not-the-password");
    ASSERT_TRUE(port.open());
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("refused"); }, 5000));
    // The loop tries again (the broker answers each try): still refused,
    // said once, never connected.
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.log().count("disconnected, not authorised") >= 2; }, 10000))
        << broker.log().toStdString();
    EXPECT_FALSE(port.connected());
    EXPECT_TRUE(delegate.events.empty());
    EXPECT_EQ(log.lines().filter("refused").size(), 1);
    EXPECT_FALSE(log.contains("not-the-password"));
}

TEST_F(MqttPortIntegrationTest, SubscribedTopicsReachTheDelegateAndWritesReachOtherClients)
{
    LogCapture log("kettle.mqtt");
    ASSERT_TRUE(port.open());
    port.subscribeTopic("/p/D2/201400000000/A1/app"); // kept for the first connection
    ASSERT_TRUE(QTest::qWaitFor([&] { return port.connected(); }, 5000));
    port.subscribeTopic("/b/D2/201400000000"); // subscribed at once
    port.subscribeTopic("/b/D2/201400000000"); // already listed: no second subscription
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("subscribe Topic:/b/D2/201400000000"); }, 5000));
    EXPECT_EQ(port.topics(), (QStringList{"/p/D2/201400000000/A1/app", "/b/D2/201400000000"}));
    EXPECT_EQ(log.lines().filter("subscribe Topic:").size(), 2);

    auto kettle = listener({"/q/D2/201400000000"});
    ASSERT_TRUE(kettle->publish("/p/D2/201400000000/A1/app", QByteArray("\x9b\x00", 2)));
    ASSERT_TRUE(kettle->publish("/b/D2/201400000000", "broadcast"));
    ASSERT_TRUE(waitReceived(2));
    EXPECT_EQ(delegate.received[0].tag.toString(), "/p/D2/201400000000/A1/app");
    EXPECT_EQ(delegate.received[0].data, QByteArray("\x9b\x00", 2));
    EXPECT_EQ(delegate.received[1].tag.toString(), "/b/D2/201400000000");

    EXPECT_TRUE(port.write(PortData{QByteArray("\x37\x01", 2), QStringLiteral("/q/D2/201400000000")}));
    const auto request = kettle->waitForMessage();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->topic, "/q/D2/201400000000");
    EXPECT_EQ(request->payload, QByteArray("\x37\x01", 2));

    // After unsubscribing, the broadcasts no longer arrive.
    port.unsubscribeTopic("/b/D2/201400000000");
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("Unsubsribe Topic:/b/D2/201400000000"); }, 5000));
    ASSERT_TRUE(kettle->publish("/b/D2/201400000000", "ignored"));
    ASSERT_TRUE(kettle->publish("/p/D2/201400000000/A1/app", "marker"));
    ASSERT_TRUE(waitReceived(3));
    EXPECT_EQ(delegate.received.back().data, "marker");
    EXPECT_EQ(delegate.received.size(), 3u);
}

TEST_F(MqttPortIntegrationTest, TopicsGivenBeforeTheFirstOpenAreNotKept)
{
    port.subscribeTopic("/n/A1/app");
    EXPECT_TRUE(port.topics().isEmpty());
    openAndWaitConnected();
    EXPECT_TRUE(port.topics().isEmpty());
}

TEST_F(MqttPortIntegrationTest, NothingIsPublishedWhileDisconnectedNorLater)
{
    openAndWaitConnected();
    broker.kill();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !port.connected(); }, 5000));
    EXPECT_EQ(delegate.events, (std::vector<QString>{"connect", "disconnect"}));
    EXPECT_FALSE(port.write(PortData{"dropped", QStringLiteral("/q/D1/1")}));

    // The listener is in place before the port comes back, so a unit kept
    // and sent on reconnection would reach it first.
    ASSERT_TRUE(broker.start());
    auto kettle = listener({"/q/D1/1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return port.connected(); }, 5000));
    EXPECT_TRUE(port.write(PortData{"after", QStringLiteral("/q/D1/1")}));
    const auto first = kettle->waitForMessage();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->payload, "after");
}

// Writes keep coming while the loop thread is busy writing the earlier ones
// out. When they stop, all of them go out at once: with nothing coming in,
// a lost wake-up would keep the rest queued until the keep-alive.
TEST_F(MqttPortIntegrationTest, WritesMadeWhileTheLoopWritesAllGoOutAtOnce)
{
    using namespace std::chrono_literals;
    openAndWaitConnected();
    auto kettle = listener({"/q/D1/last"});
    for (int i = 0; i < 50000; ++i)
        ASSERT_TRUE(port.write(PortData{"poll", QStringLiteral("/q/D1/%1").arg(i % 500)}));
    ASSERT_TRUE(port.write(PortData{"last", QStringLiteral("/q/D1/last")}));
    const auto last = kettle->waitForMessage(20000ms);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->payload, "last");
}

TEST_F(MqttPortIntegrationTest, ABrokerRestartReconnectsAndSubscribesEveryTopicAgain)
{
    ASSERT_TRUE(port.open());
    port.subscribeTopic("/n/A1/app");
    port.subscribeTopic("/b/D1/1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return port.connected(); }, 5000));

    broker.kill();
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.count("disconnect") == 1; }, 5000));
    port.subscribeTopic("/b/D1/2"); // added while the broker is away
    ASSERT_TRUE(broker.start());
    // The client retries every second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.count("connect") == 2; }, 10000));
    EXPECT_TRUE(port.connected());
    EXPECT_EQ(delegate.events, (std::vector<QString>{"connect", "disconnect", "connect"}));

    auto kettle = listener({});
    const QStringList topics{"/n/A1/app", "/b/D1/1", "/b/D1/2"};
    // The subscriptions may still be on their way: publish until each arrives.
    // Copies published for the topic before may still come in meanwhile.
    for (const QString &topic : topics) {
        const std::size_t before = delegate.received.size();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            kettle->publish(topic, topic.toUtf8());
            QTest::qWait(50);
            return std::any_of(delegate.received.begin() + std::ptrdiff_t(before), delegate.received.end(),
                               [&](const PortData &data) { return data.tag.toString() == topic; });
        }, 5000)) << "nothing came on " << topic.toStdString();
    }
}

TEST_F(MqttPortIntegrationTest, OpenReturnsAtOnceWithoutBrokerAndTheLoopConnectsLater)
{
    broker.stop();
    ASSERT_TRUE(port.open());
    EXPECT_FALSE(port.connected());
    EXPECT_FALSE(port.write(PortData{"early", QStringLiteral("/q/D1/1")}));
    QTest::qWait(1200); // at least one retry against the closed port
    EXPECT_TRUE(delegate.events.empty());
    ASSERT_TRUE(broker.start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return port.connected(); }, 10000));
    EXPECT_EQ(delegate.events, std::vector<QString>{"connect"});
}

TEST_F(MqttPortIntegrationTest, CloseReportsTheDisconnectionOnce)
{
    LogCapture log("kettle.mqtt");
    openAndWaitConnected();
    EXPECT_TRUE(port.close());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !port.connected(); }, 5000));
    QTest::qWait(1200); // no reconnection follows
    EXPECT_EQ(delegate.events, (std::vector<QString>{"connect", "disconnect"}));
    EXPECT_TRUE(log.contains("MQTT client is disconnected with id " + port.clientId()));
    EXPECT_FALSE(port.write(PortData{"x", QStringLiteral("/q/D1/1")}));
}

TEST_F(MqttPortIntegrationTest, OpenFailsWhenNoClientCanBeMade)
{
    LogCapture log("kettle.mqtt");
    // libmosquitto refuses a client id holding a control character.
    port.setClientId(QStringLiteral("port\u0001"));
    EXPECT_FALSE(port.open());
    EXPECT_TRUE(log.contains("could not be created"));
    EXPECT_FALSE(port.write(PortData{"x", QStringLiteral("/q/D1/1")}));
}

// libmosquitto comes with its plugin: without it the port fails to open as
// when no client can be made, though the broker it is pointed at runs, says
// once what that costs, and is left with nothing to call.
TEST_F(MqttPortIntegrationTest, OpenFailsWhenThePluginCannotBeLoaded)
{
    LogCapture log(LogCapture::everyCategory);
    MosquittoLoader missing(QStringLiteral("/nonexistent/libmosquittoplugin.so"));
    MqttPort unloaded(missing);
    broker.configure(unloaded);
    unloaded.setClientId(MqttTestClient::uniqueClientId("unloaded"));
    unloaded.setDelegate(&delegate);
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(unloaded.open());
        EXPECT_FALSE(unloaded.connected());
        unloaded.subscribeTopic(QStringLiteral("/p/D2/201400000000/A1/app"));
        unloaded.unsubscribeTopic(QStringLiteral("/p/D2/201400000000/A1/app"));
        EXPECT_FALSE(unloaded.write(PortData{"x", QStringLiteral("/q/D1/1")}));
        EXPECT_TRUE(unloaded.close());
    }
    EXPECT_EQ(log.lines().filter(QStringLiteral("kettles cannot be reached over the broker: ")).size(), 1)
        << log.lines().join('\n').toStdString();
    EXPECT_TRUE(delegate.events.empty());
}

// A channel whose port cannot open fails its opening at once, so that whoever
// waits for the connection stops waiting; the same channel with the
// program's plugin opens on the same broker and calls back.
TEST_F(MqttPortIntegrationTest, AChannelWhosePortLacksItsPluginFailsItsOpening)
{
    LogCapture log(LogCapture::everyCategory);
    MosquittoLoader missing(QStringLiteral("/nonexistent/libmosquittoplugin.so"));
    struct Case
    {
        const char *name;
        MosquittoLoader &loader;
        bool opens;
    };
    const Case cases[] = {{"plugin missing", missing, false}, {"the program's plugin", MosquittoLoader::standard(), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChannelManager manager;
        auto channelPort = std::make_shared<MqttPort>(c.loader);
        broker.configure(*channelPort);
        channelPort->setClientId(MqttTestClient::uniqueClientId("channel"));
        manager.initChannelTranportPacketHandler(QStringLiteral("DeviceChannel"), channelPort,
                                                 std::make_shared<PacketHandler>());
        int opened = 0;
        EXPECT_EQ(manager.openChannelCallback(QStringLiteral("DeviceChannel"), [&] { ++opened; }), c.opens);
        if (c.opens) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return opened == 1; }, 5000));
            EXPECT_TRUE(manager.channelIsConnected(QStringLiteral("DeviceChannel")));
        } else {
            EXPECT_FALSE(manager.getChannelById(QStringLiteral("DeviceChannel"))->openCallback());
            EXPECT_TRUE(log.contains("kettles cannot be reached over the broker: "));
        }
    }
}

// libmosquitto mostly gives a new client the address of the one destroyed
// just before. What a replaced client handed over to the main thread before
// it went must not pass as the new client's: no connection report before
// the new client has connected, no disconnection of it.
TEST_F(MqttPortIntegrationTest, AReopenIgnoresWhatTheReplacedClientsReported)
{
    using namespace std::chrono_literals;
    const QString connack = "Sending CONNACK to " + port.clientId();
    // The main thread's events are not run here, so each connection report
    // waits unread when the port is opened again.
    constexpr int Replaced = 5;
    for (int i = 1; i <= Replaced; ++i) {
        ASSERT_TRUE(port.open());
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (broker.log().count(connack) < i && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        ASSERT_EQ(broker.log().count(connack), i);
        std::this_thread::sleep_for(50ms); // for the client to read it
    }
    EXPECT_FALSE(port.connected());
    ASSERT_TRUE(port.open());
    port.subscribeTopic("/b/D1/reopen");

    // Something published to the topic arrives only after the new client's
    // own connection report, which then has been handled.
    auto kettle = listener({});
    ASSERT_TRUE(QTest::qWaitFor([&] {
        kettle->publish("/b/D1/reopen", "probe");
        QTest::qWait(50);
        return !delegate.received.empty();
    }, 5000));
    EXPECT_EQ(broker.log().count(connack), Replaced + 1);
    EXPECT_EQ(delegate.events, std::vector<QString>{"connect"});
    EXPECT_TRUE(port.connected());
}

// The loop's wait fails when the process may not have as many descriptors as
// it waits on. The connection is then lost as any other: reported, and made
// again once the loop can wait.
TEST_F(MqttPortIntegrationTest, AWaitThatFailsReportsTheLostConnectionAndReconnects)
{
    using namespace std::chrono_literals;
    openAndWaitConnected();
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit one = saved;
    one.rlim_cur = 1;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &one), 0);
    // A write wakes the loop, whose next wait then fails.
    EXPECT_TRUE(port.write(PortData{"wake", QStringLiteral("/q/D1/1")}));
    // Only posted events run meanwhile: the event loop's own wait would fail
    // too under the limit.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (delegate.count("disconnect") == 0 && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::sendPostedEvents();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    ASSERT_EQ(delegate.count("disconnect"), 1) << "the lost connection was not reported";
    EXPECT_FALSE(port.connected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.count("connect") == 2; }, 5000));
    EXPECT_EQ(delegate.events, (std::vector<QString>{"connect", "disconnect", "connect"}));
}

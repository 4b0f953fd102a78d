/*
 * Tests ChannelManager: the channel types loaded from the bundled protocols, building channels
 * from a type or from class names, opening and closing with callbacks, sending to the channel
 * registered last under an id, per-channel device lists, and how replacing a channel ends the
 * requests waiting on it. Each test gets a fresh manager, and registerChannel attaches in-process
 * transports to it. Tests drive a channel through the transport's counters (opens, closes,
 * written), setConnected and report(), so no network is involved.
 */
#include "Communication/ChannelManager.h"
#include "Communication/Packet/Drev/DrevMqttPacket.h"
#include "Communication/Packet/Drev/DrevMqttPacketHandler.h"
#include "Communication/TransPort/Mqtt/MqttPort.h"

#include "support/InProcessTransport.h"
#include "support/BundledProtocols.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class ChannelManagerTest : public ::testing::Test
{
protected:
    // Declared before manager, so it is constructed first and destroyed last; the first test reads
    // channel types right after the manager is built.
    BundledProtocols protocols;

    // Registers a new transport and DrevMqttPacketHandler under channelId and returns the
    // transport so the test can drive it; calling it again with the same id replaces the earlier
    // channel.
    std::shared_ptr<InProcessTransport> registerChannel(const QString &channelId)
    {
        auto transport = std::make_shared<InProcessTransport>();
        manager.initChannelTranportPacketHandler(channelId, transport, std::make_shared<DrevMqttPacketHandler>());
        return transport;
    }

    // Command code "3"; the sending test checks that the first written byte is 3.
    static DrevMqttPacket readStatus()
    {
        DrevMqttPacket packet(QStringLiteral("3"));
        packet.setTopic(QStringLiteral("/q/D1/1"));
        return packet;
    }

    ChannelManager manager;
};

} // namespace

TEST_F(ChannelManagerTest, LoadsTheBundledChannelTypes)
{
    const auto types = manager.channelTypes();
    ASSERT_TRUE(types.contains("mqtt_binary"));
    const ChannelType mqtt = types.value("mqtt_binary");
    EXPECT_EQ(mqtt.transportName, "MqttPort");
    EXPECT_EQ(mqtt.packetHandlerName, "DrevMqttPacketHandler");
    EXPECT_TRUE(mqtt.transportProperties.value("autoReconnect").toBool());
    EXPECT_EQ(types.value("tcp_text").transportProperties.value("port").toInt(), 10000);
    EXPECT_EQ(types.value("udp_broadcast").transportName, "UdpSocket");
}

TEST_F(ChannelManagerTest, BuildsAChannelFromATypeWithItsProperties)
{
    // The channel gets the transport and handler named by the type, with the type's properties
    // applied, which the next lines check.
    manager.initChannelType("Device", "mqtt_binary");
    const auto channel = manager.getChannelById("Device");
    ASSERT_TRUE(channel);
    const auto port = std::dynamic_pointer_cast<MqttPort>(channel->transport());
    ASSERT_TRUE(port);
    EXPECT_TRUE(port->autoReconnect());
    EXPECT_DOUBLE_EQ(port->reconnectInterval(), 1.0);
    EXPECT_EQ(channel->packetHandler()->sendTimeout(), 10);
    // The port reports to the channel itself, which is how connection and data events reach it.
    EXPECT_EQ(port->delegate(), channel.get());
}

TEST_F(ChannelManagerTest, ATypeOrClassItCannotBuildRegistersNothing)
{
    // Each id fails in a different way: an unknown type for A, a transport or handler class that
    // cannot be built for B and C.
    manager.initChannelType("A", "no_such_type");
    manager.initChannelTransportNameTransportParamsPacketHandlerNamePacketParams("B", "SerialPort", {},
                                                                                 "DrevPacketHandler", {});
    manager.initChannelTransportNameTransportParamsPacketHandlerNamePacketParams("C", "MqttPort", {}, "Nope", {});
    EXPECT_FALSE(manager.getChannelById("A"));
    EXPECT_FALSE(manager.getChannelById("B"));
    EXPECT_FALSE(manager.getChannelById("C"));
}

TEST_F(ChannelManagerTest, OpenReachesOnlyAKnownChannelThatIsNotConnected)
{
    const auto transport = registerChannel("AP");
    int opened = 0;
    manager.openChannelCallback("AP", [&] { ++opened; });
    // Opening calls the transport once, but the callback waits for the transport to report a
    // connection.
    EXPECT_EQ(transport->opens, 1);
    transport->report(true);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(manager.channelIsConnected("AP"));

    // Already connected: neither opened again nor called back.
    int late = 0;
    manager.openChannelCallback("AP", [&] { ++late; });
    // openChannel, like openChannelCallback, leaves an already connected channel alone.
    manager.openChannel("AP");
    EXPECT_EQ(transport->opens, 1);
    EXPECT_EQ(late, 0);

    // Unknown: nothing happens.
    manager.openChannelCallback("Nope", [&] { ++late; });
    EXPECT_EQ(late, 0);
    EXPECT_FALSE(manager.channelIsConnected("Nope"));
}

TEST_F(ChannelManagerTest, CloseForgetsAConnectedChannelAndKeepsOneStillConnecting)
{
    const auto connecting = registerChannel("Connecting");
    manager.openChannel("Connecting");
    // The channel was opened but never reported connected, so closing it neither closes the
    // transport nor removes the channel.
    manager.closeChannel("Connecting");
    EXPECT_TRUE(manager.getChannelById("Connecting"));
    EXPECT_EQ(connecting->closes, 0);

    const auto connected = registerChannel("Connected");
    // Marked connected without a report, so no open callback is involved.
    connected->setConnected(true);
    manager.registerOneDeviceInChannel("kettle-1", "Connected");
    int closed = 0;
    manager.closeChannelCallback("Connected", [&] { ++closed; });
    // A connected channel leaves the manager and loses its device list as soon as it is closed,
    // even though the callback waits for the disconnection report.
    EXPECT_FALSE(manager.getChannelById("Connected"));
    EXPECT_TRUE(manager.devicesInChannel("Connected").isEmpty());
    EXPECT_EQ(connected->closes, 1);
    // The closed channel still hears its transport's report.
    connected->report(false);
    EXPECT_EQ(closed, 1);
    // The manager lets go of it from the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return connected->delegate() == nullptr; }, 5000));
}

TEST_F(ChannelManagerTest, SendingReachesTheChannelRegisteredLastUnderTheId)
{
    DrevMqttPacket packet = readStatus();
    // An unknown id returns false and never calls the callback, which would fail the test.
    EXPECT_FALSE(manager.sendPacketByChannelCallback(packet, "Never", [](auto, const auto &) { FAIL(); }));

    const auto first = registerChannel("AP");
    // Replaces the first channel under "AP"; only this transport is connected, and only it
    // receives the write.
    const auto second = registerChannel("AP");
    second->setConnected(true);
    EXPECT_TRUE(manager.sendPacketByChannelCallback(packet, "AP"));
    EXPECT_TRUE(first->written.empty());
    ASSERT_EQ(second->written.size(), 1u);
    EXPECT_EQ(second->written[0].data.at(0), 3);
}

TEST_F(ChannelManagerTest, DeviceListsBelongToRegisteredChannels)
{
    registerChannel("One");
    const auto two = registerChannel("Two");
    // A device cannot join a channel that is not registered.
    manager.registerOneDeviceInChannel("k1", "Missing");
    EXPECT_TRUE(manager.devicesInChannel("Missing").isEmpty());

    manager.registerOneDeviceInChannel("k1", "One");
    // A repeated registration is stored once, so "One" lists "k1" a single time.
    manager.registerOneDeviceInChannel("k1", "One");
    manager.registerAllDevicesInChannel({"k1", "k2"}, "Two");
    EXPECT_EQ(manager.devicesInChannel("One"), QStringList{"k1"});
    manager.unregisterOneDeviceInChannel("k1", "Two");
    EXPECT_EQ(manager.devicesInChannel("Two"), QStringList{"k2"});

    DrevMqttPacket packet = readStatus();
    // The manager finds the channel from the device, so "k2" leads to "Two".
    manager.sendPacketToDeviceCallback(packet, "k2");
    EXPECT_EQ(two->written.size(), 1u);

    // Registering a channel again drops its list.
    registerChannel("Two");
    EXPECT_TRUE(manager.devicesInChannel("Two").isEmpty());
    manager.registerOneDeviceInChannel("k1", "One");
    manager.unregisterAllDevicesInChannel("One");
    EXPECT_TRUE(manager.devicesInChannel("One").isEmpty());
}

// Replies to a replaced channel would reach nobody: its waiters end at once,
// and find the new channel in place should they ask for it.
TEST_F(ChannelManagerTest, ReplacingAChannelEndsTheRequestsWaitingOnIt)
{
    const auto oldTransport = registerChannel("Device");
    oldTransport->setConnected(true);
    std::vector<Channel::ReplyOutcome> outcomes;
    std::shared_ptr<Channel> seenInCallback;
    DrevMqttPacket request = readStatus();
    // The callback also records which channel the manager holds under the id at the moment it
    // runs.
    ASSERT_TRUE(manager.sendPacketByChannelCallback(request, "Device",
                                                    [&](Channel::ReplyOutcome outcome, const std::shared_ptr<Packet> &) {
                                                        outcomes.push_back(outcome);
                                                        seenInCallback = manager.getChannelById("Device");
                                                    }));

    // Replacing the channel ends its waiter with ChannelGone before registration returns, and the
    // new channel is already in place when the callback runs.
    const auto newTransport = registerChannel("Device");
    ASSERT_EQ(outcomes, std::vector<Channel::ReplyOutcome>{Channel::ReplyOutcome::ChannelGone});
    ASSERT_TRUE(seenInCallback);
    EXPECT_EQ(seenInCallback->transport(), newTransport);

    // Registering the same channel again is no replacement.
    newTransport->setConnected(true);
    DrevMqttPacket again = readStatus();
    ASSERT_TRUE(manager.sendPacketByChannelCallback(again, "Device", [&](Channel::ReplyOutcome outcome,
                                                                         const std::shared_ptr<Packet> &) {
        outcomes.push_back(outcome);
    }));
    // Adding the channel that is already registered leaves its waiter pending.
    manager.addChannel(manager.getChannelById("Device"));
    EXPECT_EQ(outcomes.size(), 1u);
    // Ended here, before the outcomes it writes to go away.
    manager.getChannelById("Device")->cancelAllWaiters();
    EXPECT_EQ(outcomes.size(), 2u);
}

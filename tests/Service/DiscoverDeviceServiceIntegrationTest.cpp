// A Wi-Fi setup run that ends on the announcement of a simulated kettle that
// travels through a real broker and the device channel's binary codec.
#include "Communication/ChannelManager.h"
#include "Communication/MqttChannel.h"
#include "Communication/Packet/Drev/DrevMqttPacket.h"
#include "Communication/Packet/Drev/DrevMqttPacketHandler.h"
#include "Communication/TransPort/Mqtt/MqttPort.h"
#include "Platform/ManualScheduler.h"
#include "Service/DiscoverDeviceService.h"
#include "Utils/Message/Message.h"
#include "devcloud/SimulatedKettle.h"

#include "support/BundledProtocols.h"
#include "support/EventLoop.h"
#include "support/MosquittoBroker.h"
#include "support/MqttTestClient.h"
#include "support/RecordingUdpSocket.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using devcloud::SimulatedKettle;

// Keeps every guid the service reports, in order, so the test can check both how often it was told
// and with what.
class RecordingDelegate final : public DiscoverDeviceDelegate
{
public:
    void didDiscoverWithGuid(const std::optional<QString> &guid) override { told.push_back(guid); }
    std::vector<std::optional<QString>> told;
};

class DiscoverDeviceServiceIntegrationTest : public ::testing::Test
{
protected:
    // Declared before the other members, so it is constructed before the broker, the channel and
    // the kettles and destroyed after them.
    BundledProtocols protocols;
    void SetUp() override
    {
        ASSERT_TRUE(broker.start());
        appId = MqttTestClient::uniqueClientId(QStringLiteral("app"));
        otherAppId = MqttTestClient::uniqueClientId(QStringLiteral("other"));

        // Every packet the channel posts, as (topic, command code).
        Message::addObserverSelectorName(
            this,
            [this](const Notification &notification) {
                // The cast gives null for any packet that is not a DrevMqttPacket, and the check
                // below skips those.
                const auto packet = std::dynamic_pointer_cast<DrevMqttPacket>(
                    Message::instanceFromNotification(notification)
                        ->paramValueForKey(QStringLiteral("packet"))
                        .value<std::shared_ptr<Packet>>());
                if (packet)
                    posted.append({packet->topic(), packet->cmdCode().toInt()});
            },
            ReceivePacketMessage);

        auto port = std::make_shared<MqttPort>();
        broker.configure(*port);
        // The client id is this installation's app id, and notifyTopic() is built from the same
        // id.
        port->setClientId(appId);
        // The id "DeviceChannel" is the channel id the service's announcement source filters on in
        // the test below.
        channel = std::make_shared<MqttChannel>(QStringLiteral("DeviceChannel"), port,
                                                std::make_shared<DrevMqttPacketHandler>());
        bool opened = false;
        ASSERT_TRUE(channel->openWithCallback([&] {
            channel->subscribeTopic(notifyTopic());
            // Also subscribes to another installation's notify topic, so that the neighbour's
            // announcement reaches this channel and can be shown to be ignored.
            channel->subscribeTopic(QStringLiteral("/n/A1/") + otherAppId);
            opened = true;
        }));
        // waitUntil runs the event loop until the open callback has subscribed both topics.
        ASSERT_TRUE(waitUntil([&] { return opened; }));

        const SimulatedKettle::Broker where{broker.host(), broker.port(), broker.userName(), broker.password()};
        // Each kettle connects with the broker's address and credentials and must report ready
        // before the next one starts.
        for (SimulatedKettle *kettle : {&configured, &neighbour, &unknownModel}) {
            ASSERT_TRUE(kettle->start(where));
            ASSERT_TRUE(waitUntil([kettle] { return kettle->isReady(); }));
        }
        // Both notify topics are subscribed at the broker once an
        // announcement comes through on each. Those announcements are never
        // to be taken, so late copies do no harm.
        ASSERT_TRUE(waitUntil([&] {
            unknownModel.announce(appId);
            neighbour.announce(otherAppId);
            return posted.contains({notifyTopic(), 202}) && posted.contains({QStringLiteral("/n/A1/") + otherAppId, 202});
        }));
        // Handles events still queued from the setup before the test body runs.
        processPostedEvents();
    }

    // The observer's lambda captures this, so it is removed before the fixture is destroyed.
    void TearDown() override { Message::removeObserverName(this, ReceivePacketMessage); }

    QString notifyTopic() const { return QStringLiteral("/n/A1/") + appId; }

    MosquittoBroker broker;
    QString appId;
    QString otherAppId;
    std::shared_ptr<MqttChannel> channel;
    QList<std::pair<QString, int>> posted;
    // Model 3433 is the kettle that should end the run. 3461 announces only to the other
    // installation. 9999Z is a model code that is refused.
    SimulatedKettle configured{QStringLiteral("drev3433H201400000042"), QStringLiteral("D1"), 1000};
    SimulatedKettle neighbour{QStringLiteral("drev3461H201400000043"), QStringLiteral("D2"), 1000};
    SimulatedKettle unknownModel{QStringLiteral("drev9999Z201400000044"), QStringLiteral("D9"), 1000};
};

TEST_F(DiscoverDeviceServiceIntegrationTest, TheConfiguredKettlesAnnouncementThroughTheBrokerEndsTheRun)
{
    // Service checks run only when the test advances this scheduler, so every check happens at a
    // point the test chooses.
    ManualScheduler manual;
    RecordingUdpSockets sockets;
    DiscoverDeviceService::Environment environment;
    environment.udpSockets = sockets.factory();
    environment.scheduler = manual.scheduler();
    ChannelManager channels;
    // The service hears announcements only on channel "DeviceChannel" and only on this
    // installation's notify topic.
    DiscoverDeviceService service(DiscoverDeviceService::deviceConfigNotifies(QStringLiteral("DeviceChannel"),
                                                                              notifyTopic()),
                                  channels, environment);
    service.setDiscoverType(DiscoverDeviceService::EasyLink);
    service.setWifiSsid(QStringLiteral("home"));
    service.setWifiPassword(QStringLiteral("12345678"));
    service.setAppType(QStringLiteral("A1"));
    service.setAppId(appId);
    service.setUserId(1000);
    service.setDiscoverTimeout(30.0);
    const auto delegate = std::make_shared<RecordingDelegate>();
    service.setDelegate(delegate);
    ASSERT_EQ(service.startDiscover(), std::nullopt);
    manual.advanceBy(1s);
    ASSERT_EQ(sockets.made.size(), 1u);
    // One second of EasyLink sends 100 datagrams through the single socket.
    EXPECT_EQ(sockets.made.front()->sent.size(), 100);

    // What reaches the channel but is not this kettle announcing itself to
    // this installation changes nothing.
    posted.clear();
    neighbour.announce(otherAppId);
    unknownModel.announce(appId);
    MqttTestClient stray(broker, MqttTestClient::uniqueClientId(QStringLiteral("stray")));
    ASSERT_TRUE(stray.connect());
    // A raw payload on this installation's own topic. It is the one expected to show up as command
    // code 204 rather than an announcement.
    ASSERT_TRUE(stray.publish(notifyTopic(), QByteArray::fromHex("cc01")));
    // Waits until the channel has decoded all three, so the check at the next second has already
    // seen them.
    ASSERT_TRUE(waitUntil([&] {
        return posted.contains({QStringLiteral("/n/A1/") + otherAppId, 202}) && posted.contains({notifyTopic(), 202})
               && posted.contains({notifyTopic(), 204});
    }));
    manual.advanceBy(1s);
    EXPECT_EQ(service.announcedGuid(), std::nullopt);
    EXPECT_TRUE(delegate->told.empty());

    configured.announce(appId);
    // announcedGuid is set as soon as the announcement is heard, while the delegate is told only
    // when the scheduler runs the next check.
    ASSERT_TRUE(waitUntil([&] { return service.announcedGuid().has_value(); }));
    EXPECT_TRUE(delegate->told.empty()) << "the run ends at its next check";
    manual.advanceBy(1s);
    ASSERT_EQ(delegate->told.size(), 1u);
    EXPECT_EQ(delegate->told.front(), configured.guid());
    // Ending the run also stops the EasyLink transmission.
    EXPECT_FALSE(service.easyLink()->isTransmitting());
}

} // namespace

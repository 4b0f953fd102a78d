/*
 * Integration tests running MqttChannel against a broker started by MosquittoBroker, with a plain
 * MQTT client standing in for the kettle. SetUp subscribes the channel to its reply and
 * notification topics and records every ReceivePacket and ChannelConnect message for
 * "DeviceChannel", while recorder() collects reply callback outcomes. Subscriptions take effect
 * asynchronously, so waitUntilTopicsWork probes each topic until a notification arrives, and
 * settle publishes a marker so a test knows every earlier kettle publication has been delivered.
 * The ReplyMatching table checks how replies pair with waiting requests; the other tests cover
 * unsolicited notifications, broker restarts and request codes on the reply topic.
 */
#include "Communication/MqttChannel.h"
#include "Communication/Packet/Drev/DrevMqttPacket.h"
#include "Communication/Packet/Drev/DrevMqttPacketHandler.h"
#include "Communication/TransPort/Mqtt/MqttPort.h"
#include "Utils/Message/Message.h"

#include "support/MosquittoBroker.h"
#include "support/MqttTestClient.h"
#include "support/BundledProtocols.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

using Outcome = Channel::ReplyOutcome;

const QString kettleNumber = QStringLiteral("201400000000");
// The topic the kettle client subscribes to and the one startHeat addresses, so each request the
// channel sends reaches the kettle.
const QString requestTopic = QStringLiteral("/q/D2/") + kettleNumber;

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A kettle's reply: code + 100, return code 0, need time 7 minutes, written by
// hand from the byte layout.
QByteArray replyTo(const QByteArray &request)
{
    // Adds 100 to the request's first byte, so request 55 yields reply 155, the code the tables
    // expect.
    return QByteArray(1, char(quint8(request.at(0)) + 100)) + hex("0007000000");
}

// Notification 202 with a guid padded to 32 bytes.
QByteArray notification(const QByteArray &guid)
{
    // The first byte 0xca is code 202; a guid such as "probe" (5 bytes) is followed by 27 NUL
    // bytes.
    return hex("ca") + guid + QByteArray(32 - guid.size(), '\0');
}

class ChannelIntegrationTest : public ::testing::Test
{
protected:
    BundledProtocols protocols;
    void SetUp() override
    {
        ASSERT_TRUE(broker.start());
        // A fresh client id per test keeps runs apart on the broker and makes the reply and notify
        // topics unique as well.
        appId = MqttTestClient::uniqueClientId("app");
        replyTopic = QStringLiteral("/p/D2/%1/A1/%2").arg(kettleNumber, appId);
        notifyTopic = QStringLiteral("/n/A1/%1").arg(appId);

        auto port = std::make_shared<MqttPort>();
        broker.configure(*port);
        port->setClientId(appId);
        channel = std::make_unique<MqttChannel>("DeviceChannel", port, std::make_shared<DrevMqttPacketHandler>());

        // Only packets from "DeviceChannel" are recorded; an ASSERT_TRUE inside the lambda only
        // returns from the lambda, failing the test without stopping it.
        Message::addObserverSelectorName(this, [this](const Notification &n) {
            const auto message = Message::instanceFromNotification(n);
            if (message->paramValueForKey("channelId").toString() != "DeviceChannel")
                return;
            const auto packet = std::dynamic_pointer_cast<DrevMqttPacket>(
                message->paramValueForKey("packet").value<std::shared_ptr<Packet>>());
            ASSERT_TRUE(packet);
            unsolicited.push_back(packet);
        }, ReceivePacketMessage);
        Message::addObserverSelectorName(this, [this](const Notification &n) {
            connectionChanges.push_back(Message::instanceFromNotification(n)->paramValueForKey("isConnect").toBool());
        }, ChannelConnectMessage);

        kettle = std::make_unique<MqttTestClient>(broker, MqttTestClient::uniqueClientId("kettle"));
        ASSERT_TRUE(kettle->connect());
        ASSERT_TRUE(kettle->subscribe(requestTopic));

        ASSERT_TRUE(channel->openWithCallback([this] {
            channel->subscribeTopic(replyTopic);
            channel->subscribeTopic(notifyTopic);
        }));
        // qWaitFor keeps the event loop running while it waits, so the channel can process its
        // connection events.
        ASSERT_TRUE(QTest::qWaitFor([&] { return channel->isConnected(); }, 5000));
        // Being connected is not enough: the subscriptions may not yet be active at the broker, so
        // each topic is probed.
        ASSERT_TRUE(waitUntilTopicsWork({replyTopic, notifyTopic}));
    }

    void TearDown() override
    {
        Message::removeObserverName(this, ReceivePacketMessage);
        Message::removeObserverName(this, ChannelConnectMessage);
    }

    DrevMqttPacket startHeat() const
    {
        // Request 55 to this kettle, carrying "A1" and this app id, the same two values the reply
        // topic /p/D2/<kettle>/A1/<appId> is built from.
        DrevMqttPacket packet(QStringLiteral("55"));
        packet.setTopic(requestTopic);
        packet.setParamValueForAlias(QStringLiteral("A1"), "05501");
        packet.setParamValueForAlias(appId, "05502");
        return packet;
    }

    Channel::ReplyCallback recorder()
    {
        return [this](Outcome outcome, const std::shared_ptr<Packet> &packet) {
            const auto reply = std::dynamic_pointer_cast<DrevMqttPacket>(packet);
            // A callback that receives no DrevMqttPacket, as on timeout or supersession, records
            // -1 as the code.
            outcomes.emplace_back(outcome, reply ? reply->cmdCode().toInt() : -1);
        };
    }

    // The kettle publishes a notification to each topic until one arrives as
    // "ReceivePacket" (subscriptions may still be on their way); then
    // everything that arrived, and every probe still on its way, is cleared.
    bool waitUntilTopicsWork(const QStringList &topics)
    {
        for (const QString &topic : topics) {
            // Counts from the current size, so packets that arrived earlier cannot satisfy the
            // wait.
            const std::size_t before = unsolicited.size();
            const bool arrived = QTest::qWaitFor([&] {
                // Republishes every 50 ms for up to five seconds, because the broker delivers a
                // probe published before the subscription is active to nobody.
                kettle->publish(topic, notification("probe"));
                QTest::qWait(50);
                // The newest packet must come from this topic, so a late probe from a previous
                // topic does not count.
                return unsolicited.size() > before && unsolicited.back()->topic() == topic;
            }, 5000);
            if (!arrived)
                return false;
        }
        // Probes still on their way arrive before the marker.
        if (!settle())
            return false;
        // Drops every probe that came in, so the test itself starts with empty lists.
        unsolicited.clear();
        return true;
    }

    // Everything the kettle published before it reached the channel when a
    // last notification has: the broker keeps one client's order.
    // A probe still on its way may arrive first: only the marker itself
    // says everything before it has come.
    bool settle()
    {
        // Searches only packets that arrive after this call, so a marker from an earlier settle
        // cannot match.
        const std::size_t before = unsolicited.size();
        // Sent on notifyTopic, which SetUp has already shown the channel receives.
        kettle->publish(notifyTopic, notification("marker"));
        const auto marker = [&] {
            return std::find_if(unsolicited.begin() + std::ptrdiff_t(before), unsolicited.end(), [](const auto &packet) {
                return packet->paramIdentifierForAlias(QStringLiteral("20201")) == QStringLiteral("marker");
            });
        };
        if (!QTest::qWaitFor([&] { return marker() != unsolicited.end(); }, 5000))
            return false;
        // Only the marker is removed; replies and notifications around it stay for the test to
        // check.
        unsolicited.erase(marker());
        return true;
    }

    MosquittoBroker broker;
    QString appId, replyTopic, notifyTopic;
    // Before the channel, which tells its waiters when it goes.
    std::vector<std::pair<Outcome, int>> outcomes;
    std::vector<std::shared_ptr<DrevMqttPacket>> unsolicited;
    std::vector<bool> connectionChanges;
    std::unique_ptr<MqttChannel> channel;
    std::unique_ptr<MqttTestClient> kettle;
};

struct ReplyCase
{
    const char *name;
    // Requests sent with recorder(), whose outcomes are compared with the outcomes field.
    int requestsWithCallback;
    // Requests sent with no callback, whose replies are expected to come back as ReceivePacket.
    int requestsWithoutCallback;
    int replyDelayMs;        // < 0: the kettle does not answer
    const char *replyKettle; // the kettle number the answer claims
    // Passed to setReplyTimeout before any request is sent.
    int replyTimeoutMs;
    // Expected callback outcomes in order, each with the reply's command code or -1.
    std::vector<std::pair<Outcome, int>> outcomes;
    std::vector<int> unsolicited; // command codes posted as "ReceivePacket"
};

// Makes gtest name a failing row by its name instead of dumping its bytes.
void PrintTo(const ReplyCase &row, std::ostream *os)
{
    *os << row.name;
}

class ReplyMatching : public ChannelIntegrationTest, public ::testing::WithParamInterface<ReplyCase>
{
};

} // namespace

TEST_P(ReplyMatching, EachReplyReachesItsRequestOrIsPostedAsReceivePacket)
{
    const ReplyCase &row = GetParam();
    channel->setReplyTimeout(std::chrono::milliseconds(row.replyTimeoutMs));
    // Built from row.replyKettle, so in the foreign kettle row the answer arrives on a topic that
    // names another kettle.
    const QString answerTopic = QStringLiteral("/p/D2/%1/A1/%2").arg(row.replyKettle, appId);
    // Subscribed so that the answer reaches the channel even when it claims another kettle.
    channel->subscribeTopic(answerTopic);
    kettle->setMessageHandler([this, &row, answerTopic](const MqttTestClient::Received &request) {
        if (row.replyDelayMs < 0)
            return;
        // Delaying the answer lets the reply timeout expire first in the late reply row: 2000 ms
        // against 200.
        std::this_thread::sleep_for(std::chrono::milliseconds(row.replyDelayMs));
        kettle->publish(answerTopic, replyTo(request.payload));
    });
    // Probes the extra topic too, so the answer cannot be lost to a subscription still on its way.
    ASSERT_TRUE(waitUntilTopicsWork({answerTopic}));

    for (int i = 0; i < row.requestsWithCallback; ++i) {
        DrevMqttPacket packet = startHeat();
        ASSERT_TRUE(channel->sendDataCallback(packet, recorder()));
    }
    for (int i = 0; i < row.requestsWithoutCallback; ++i) {
        DrevMqttPacket packet = startHeat();
        ASSERT_TRUE(channel->sendDataCallback(packet));
    }
    // Waits for at least as many outcomes and posted packets as the row expects, up to ten
    // seconds; extras are caught by the exact comparisons below.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return outcomes.size() >= row.outcomes.size() && unsolicited.size() >= row.unsolicited.size();
    }, 10000));
    // Gives a delayed reply time to arrive so that an extra post is noticed, e.g. a 2000 ms delay
    // waits 2100 ms.
    if (row.replyDelayMs >= 0) // a late reply may still be on its way
        QTest::qWait(row.replyDelayMs + 100);
    // The marker shows that every answer the kettle published before it has reached the channel.
    ASSERT_TRUE(settle());

    EXPECT_EQ(outcomes, row.outcomes);
    std::vector<int> codes;
    for (const auto &packet : unsolicited)
        codes.push_back(packet->cmdCode().toInt());
    EXPECT_EQ(codes, row.unsolicited);
}

// Tracing the duplicate row: both requests carry the same key, so the second replaces the first
// waiter, which gets Superseded; the first reply answers the second request, and the second reply,
// with no waiter left, is posted as 155.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplyMatching,
    ::testing::Values(
        ReplyCase{"Reply155AnswersRequest55", 1, 0, 0, "201400000000", 5000, {{Outcome::Reply, 155}}, {}},
        ReplyCase{"RequestWithoutCallbackHasItsReplyPosted", 0, 1, 0, "201400000000", 5000, {}, {155}},
        ReplyCase{"ReplyOfAnotherKettleIsPosted", 1, 0, 0, "201499999999", 300,
                  {{Outcome::TimedOut, -1}}, {155}},
        ReplyCase{"DuplicateKeySupersedesTheEarlierWaiter", 2, 0, 0, "201400000000", 5000,
                  {{Outcome::Superseded, -1}, {Outcome::Reply, 155}}, {155}},
        ReplyCase{"SilentKettleTimesOut", 1, 0, -1, "201400000000", 200, {{Outcome::TimedOut, -1}}, {}},
        // Far apart, so that a busy main thread cannot take the reply first.
        ReplyCase{"LateReplyAfterTheTimeOutIsPosted", 1, 0, 2000, "201400000000", 200,
                  {{Outcome::TimedOut, -1}}, {155}}),
    [](const ::testing::TestParamInfo<ReplyCase> &info) { return std::string(info.param.name); });

TEST_F(ChannelIntegrationTest, ANotificationNobodyWaitsForIsPostedWithItsTopic)
{
    // The guid fills 21 of the 32 bytes; the rest is NUL padding.
    ASSERT_TRUE(kettle->publish(notifyTopic, notification("drev3433H201400000000")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !unsolicited.empty(); }, 5000));
    EXPECT_EQ(unsolicited[0]->cmdCode().toInt(), 202);
    // The posted packet keeps the topic it arrived on.
    EXPECT_EQ(unsolicited[0]->topic(), notifyTopic);
    EXPECT_EQ(unsolicited[0]->paramIdentifierForAlias("20201"), "drev3433H201400000000");
}

TEST_F(ChannelIntegrationTest, ABrokerRestartPostsChannelConnectAndEveryTopicWorksAgain)
{
    const QString broadcastTopic = QStringLiteral("/b/D2/") + kettleNumber;
    channel->subscribeTopic(broadcastTopic);
    ASSERT_TRUE(waitUntilTopicsWork({broadcastTopic}));
    // Cleared so that only the changes caused by the restart are counted.
    connectionChanges.clear();
    // The kettle client is dropped before the broker dies, and a new one connects after the
    // restart.
    kettle.reset();

    broker.kill();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !connectionChanges.empty(); }, 5000));
    // Exactly one disconnect, with no reconnect yet.
    EXPECT_EQ(connectionChanges, std::vector<bool>{false});
    EXPECT_FALSE(channel->isConnected());
    DrevMqttPacket whileDown = startHeat();
    // sendDataCallback returns false while disconnected.
    EXPECT_FALSE(channel->sendDataCallback(whileDown, recorder()));

    ASSERT_TRUE(broker.start());
    // The client tries again every second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return connectionChanges.size() == 2; }, 10000));
    EXPECT_EQ(connectionChanges, (std::vector<bool>{false, true}));

    kettle = std::make_unique<MqttTestClient>(broker, MqttTestClient::uniqueClientId("kettle"));
    ASSERT_TRUE(kettle->connect());
    ASSERT_TRUE(kettle->subscribe(requestTopic));
    // All three subscriptions, including the one added in this test, must be active again after
    // the reconnect.
    ASSERT_TRUE(waitUntilTopicsWork({replyTopic, notifyTopic, broadcastTopic}));

    // And a whole request round trip.
    kettle->setMessageHandler([this](const MqttTestClient::Received &request) {
        kettle->publish(replyTopic, replyTo(request.payload));
    });
    DrevMqttPacket packet = startHeat();
    ASSERT_TRUE(channel->sendDataCallback(packet, recorder()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outcomes.empty(); }, 5000));
    // Only one outcome: the send refused while the broker was down never reports through its
    // callback.
    EXPECT_EQ(outcomes, (std::vector<std::pair<Outcome, int>>{{Outcome::Reply, 155}}));
    EXPECT_TRUE(outcomes.size() == 1 && unsolicited.empty());
}

// A status request (code 3, 35 bytes) published on this installation's reply
// topic has the key of the waiting status read, but only the reply 103
// answers it: the request goes out as "ReceivePacket" like any other packet.
TEST_F(ChannelIntegrationTest, ARequestCodeOnTheReplyTopicDoesNotAnswerTheWaitingRequest)
{
    DrevMqttPacket readStatus(QStringLiteral("3"));
    readStatus.setTopic(requestTopic);
    readStatus.setParamValueForAlias(QStringLiteral("A1"), "00301");
    readStatus.setParamValueForAlias(appId, "00302");
    ASSERT_TRUE(channel->sendDataCallback(readStatus, recorder()));
    const auto sent = kettle->waitForMessage();
    ASSERT_TRUE(sent.has_value());
    ASSERT_EQ(sent->payload.size(), 35);

    // The kettle echoes the request back on the reply topic, where the channel holds the status
    // read waiting for reply 103.
    ASSERT_TRUE(kettle->publish(replyTopic, sent->payload));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !unsolicited.empty() || !outcomes.empty(); }, 5000));
    ASSERT_TRUE(settle());
    // No callback has fired, so the echoed request did not answer the waiting one.
    EXPECT_TRUE(outcomes.empty());
    ASSERT_EQ(unsolicited.size(), 1u);
    EXPECT_EQ(unsolicited[0]->cmdCode(), 3);
    EXPECT_EQ(unsolicited[0]->topic(), replyTopic);

    // The status reply still finds the request waiting.
    const QByteArray status = hex("67" "62" "1e" "0b" "2c010000" "70110100" "41000000" "00" "07" "05" "5a00" "0b");
    ASSERT_TRUE(kettle->publish(replyTopic, status));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outcomes.empty(); }, 5000));
    EXPECT_EQ(outcomes, (std::vector<std::pair<Outcome, int>>{{Outcome::Reply, 103}}));
    // The reply goes to the callback and is not posted, so the only posted packet is still the
    // echoed request.
    EXPECT_EQ(unsolicited.size(), 1u);
}

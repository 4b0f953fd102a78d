#include "Communication/Channel.h"
#include "Communication/Packet/Drev/DrevMqttPacket.h"
#include "Communication/Packet/Drev/DrevMqttPacketHandler.h"
#include "Communication/TransPort/PortData.h"
#include "Communication/TransPort/TransPort.h"
#include "Utils/Message/Message.h"

#include "support/InProcessTransport.h"
#include "support/BundledProtocols.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

const QString kettleTopic = QStringLiteral("/q/D2/201400000000");
const QString replyTopic = QStringLiteral("/p/D2/201400000000/A1/app");

// The reply a kettle gives to a request: code + 100, return code 0, need
// time 7, written by hand.
PortData kettleReply(const PortData &request)
{
    return PortData{QByteArray(1, char(quint8(request.data.at(0)) + 100)) + QByteArray::fromHex("0007000000"),
                    replyTopic};
}

struct Outcome
{
    Channel::ReplyOutcome outcome;
    int cmd; // of the reply packet; -1 without packet
};

class ChannelTest : public ::testing::Test
{
protected:
    BundledProtocols protocols;
    void SetUp() override
    {
        transport = std::make_shared<InProcessTransport>();
        channel = std::make_unique<Channel>("TestChannel", transport, std::make_shared<DrevMqttPacketHandler>());
        Message::addObserverSelectorName(this, [this](const Notification &n) {
            messages.push_back(*Message::instanceFromNotification(n));
        }, ReceivePacketMessage);
        Message::addObserverSelectorName(this, [this](const Notification &n) {
            messages.push_back(*Message::instanceFromNotification(n));
        }, ChannelConnectMessage);
    }

    void TearDown() override
    {
        Message::removeObserverName(this, ReceivePacketMessage);
        Message::removeObserverName(this, ChannelConnectMessage);
    }

    Channel::ReplyCallback recorder()
    {
        return [this](Channel::ReplyOutcome outcome, const std::shared_ptr<Packet> &packet) {
            const auto reply = std::dynamic_pointer_cast<DrevMqttPacket>(packet);
            outcomes.push_back({outcome, reply ? reply->cmdCode().toInt() : -1});
        };
    }

    // A waiter that must time out, and notes its name in timedOut when it does.
    Channel::ReplyCallback timeOutRecorder(const QString &name)
    {
        return [this, name](Channel::ReplyOutcome outcome, const std::shared_ptr<Packet> &) {
            EXPECT_EQ(outcome, Channel::ReplyOutcome::TimedOut) << name.toStdString();
            timedOut.push_back(name);
        };
    }

    static DrevMqttPacket startHeat()
    {
        DrevMqttPacket packet(QStringLiteral("55"));
        packet.setTopic(kettleTopic);
        packet.setParamValueForAlias(QStringLiteral("A1"), "05501");
        packet.setParamValueForAlias(QStringLiteral("app"), "05502");
        return packet;
    }

    // Before the channel, which tells its waiters when it goes.
    std::vector<Outcome> outcomes;
    std::vector<QString> timedOut;
    std::vector<Message> messages;
    std::shared_ptr<InProcessTransport> transport;
    std::unique_ptr<Channel> channel;
};

} // namespace

TEST_F(ChannelTest, AReplyArrivingDuringTheWriteFindsItsCallback)
{
    transport->setConnected(true);
    transport->answer = kettleReply;
    DrevMqttPacket packet = startHeat();
    ASSERT_TRUE(channel->sendDataCallback(packet, recorder()));

    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].outcome, Channel::ReplyOutcome::Reply);
    EXPECT_EQ(outcomes[0].cmd, 155);
    EXPECT_TRUE(messages.empty());
    // The encoder filled in the command, so the key carries it.
    EXPECT_EQ(packet.getSyncKey(), "D2+201400000000+55");
}

TEST_F(ChannelTest, ARequestThatCannotBeWrittenFailsAndLeavesNoWaiter)
{
    transport->writeSucceeds = false;
    DrevMqttPacket packet = startHeat();
    EXPECT_FALSE(channel->sendDataCallback(packet, recorder()));
    EXPECT_FALSE(channel->getAsyncCallback("D2+201400000000+55"));

    // Its reply, should one come, is nobody's.
    transport->writeSucceeds = true;
    channel->onTransportDidReceivedData(transport.get(), kettleReply(transport->written.at(0)));
    EXPECT_TRUE(outcomes.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].name(), "ReceivePacket");
    EXPECT_EQ(messages[0].paramValueForKey("channelId").toString(), "TestChannel");
}

TEST_F(ChannelTest, WaitersAreStoredUnderTheirKeyAndTakenOnce)
{
    channel->setAsyncSendCallbackForKey(recorder(), QString());
    EXPECT_FALSE(channel->getAsyncCallback(QString()));

    channel->setAsyncSendCallbackForKey(recorder(), "k");
    const Channel::ReplyCallback taken = channel->getAsyncCallback("k");
    ASSERT_TRUE(taken);
    EXPECT_FALSE(channel->getAsyncCallback("k"));
    // A taken waiter no longer times out.
    channel->setReplyTimeout(std::chrono::milliseconds(20));
    channel->setAsyncSendCallbackForKey(recorder(), "j");
    ASSERT_TRUE(channel->getAsyncCallback("j"));
    QTest::qWait(60);
    EXPECT_TRUE(outcomes.empty());
}

TEST_F(ChannelTest, TheOpenCallbackRunsAtTheFirstConnectionOnly)
{
    int opened = 0;
    EXPECT_TRUE(channel->openWithCallback([&] { ++opened; }));
    EXPECT_EQ(transport->opens, 1);
    EXPECT_EQ(opened, 0);

    transport->report(true);
    transport->report(false);
    transport->report(true);
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(messages.size(), 3u);
    const std::vector<bool> states{messages[0].paramValueForKey("isConnect").toBool(),
                                   messages[1].paramValueForKey("isConnect").toBool(),
                                   messages[2].paramValueForKey("isConnect").toBool()};
    EXPECT_EQ(states, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(messages[0].paramValueForKey("channelId").toString(), "TestChannel");

    // Connected: the callback runs before openWithCallback returns, and the
    // transport is not opened again.
    int again = 0;
    EXPECT_TRUE(channel->openWithCallback([&] { ++again; }));
    EXPECT_EQ(again, 1);
    EXPECT_EQ(transport->opens, 1);
}

TEST_F(ChannelTest, TheCloseCallbackRunsAtTheDisconnection)
{
    int closed = 0;
    // Not connected: done at once, nothing to close.
    EXPECT_TRUE(channel->closeWithCallback([&] { ++closed; }));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(transport->closes, 0);

    transport->setConnected(true);
    EXPECT_TRUE(channel->closeWithCallback([&] { ++closed; }));
    EXPECT_EQ(transport->closes, 1);
    EXPECT_EQ(closed, 1);
    transport->report(false);
    EXPECT_EQ(closed, 2);
}

// A newer request under a busy key replaces the older waiter only once it
// has been sent: one that could not be written leaves the older waiting for
// its reply.
TEST_F(ChannelTest, ANewerRequestSupersedesOnlyWhenItWasWritten)
{
    transport->setConnected(true);
    DrevMqttPacket first = startHeat();
    ASSERT_TRUE(channel->sendDataCallback(first, recorder()));

    transport->writeSucceeds = false;
    DrevMqttPacket failed = startHeat();
    EXPECT_FALSE(channel->sendDataCallback(failed, recorder()));
    EXPECT_TRUE(outcomes.empty());

    transport->writeSucceeds = true;
    channel->onTransportDidReceivedData(transport.get(), kettleReply(transport->written.at(0)));
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].outcome, Channel::ReplyOutcome::Reply);
    EXPECT_EQ(outcomes[0].cmd, 155);

    // A newer request that is written does replace it, once written.
    DrevMqttPacket second = startHeat();
    ASSERT_TRUE(channel->sendDataCallback(second, recorder()));
    DrevMqttPacket third = startHeat();
    ASSERT_TRUE(channel->sendDataCallback(third, recorder()));
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[1].outcome, Channel::ReplyOutcome::Superseded);
}

// Requests waiting on a channel that goes away hear of it, in the order they
// began to wait; nothing they do in their callback can leave a waiter behind.
TEST_F(ChannelTest, DestroyingTheChannelEndsEveryWaiter)
{
    transport->setConnected(true);
    DrevMqttPacket heat = startHeat();
    ASSERT_TRUE(channel->sendDataCallback(heat, recorder()));
    channel->setAsyncSendCallbackForKey(recorder(), "other");
    int resent = 0;
    Channel *const dying = channel.get();
    channel->setAsyncSendCallbackForKey([&](Channel::ReplyOutcome outcome, const std::shared_ptr<Packet> &) {
        outcomes.push_back({outcome, -1});
        DrevMqttPacket again = startHeat();
        resent += dying->sendDataCallback(again, recorder()) ? 1 : 0;
    }, "third");

    channel.reset();
    ASSERT_EQ(outcomes.size(), 3u);
    for (const Outcome &outcome : outcomes) {
        EXPECT_EQ(outcome.outcome, Channel::ReplyOutcome::ChannelGone);
        EXPECT_EQ(outcome.cmd, -1);
    }
    EXPECT_EQ(resent, 0);
}

TEST_F(ChannelTest, ARequestCodeArrivingOnTheReplyTopicIsNoReply)
{
    transport->setConnected(true);
    DrevMqttPacket heat = startHeat();
    ASSERT_TRUE(channel->sendDataCallback(heat, recorder()));

    // The request itself, echoed back to this installation, shares the key.
    channel->onTransportDidReceivedData(transport.get(), PortData{transport->written.at(0).data, replyTopic});
    EXPECT_TRUE(outcomes.empty());
    ASSERT_EQ(messages.size(), 1u);
    const auto echoed = std::dynamic_pointer_cast<DrevMqttPacket>(
        messages[0].paramValueForKey("packet").value<std::shared_ptr<Packet>>());
    ASSERT_TRUE(echoed);
    EXPECT_EQ(echoed->cmdCode(), 55);
    EXPECT_EQ(echoed->getSyncKey(), heat.getSyncKey());

    channel->onTransportDidReceivedData(transport.get(), kettleReply(transport->written.at(0)));
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].outcome, Channel::ReplyOutcome::Reply);
    EXPECT_EQ(outcomes[0].cmd, 155);
}

// One timer serves every waiter: a waiter with an earlier deadline than the
// one the timer is set for still ends first, and an answered waiter's
// deadline ends nobody.
TEST_F(ChannelTest, EachWaiterTimesOutAtItsOwnDeadline)
{
    channel->setReplyTimeout(std::chrono::milliseconds(10));
    channel->setAsyncSendCallbackForKey(timeOutRecorder("answered"), "answered");
    channel->setReplyTimeout(std::chrono::milliseconds(120));
    channel->setAsyncSendCallbackForKey(timeOutRecorder("late"), "late");
    channel->setReplyTimeout(std::chrono::milliseconds(40));
    channel->setAsyncSendCallbackForKey(timeOutRecorder("early"), "early");
    ASSERT_TRUE(channel->getAsyncCallback("answered"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return timedOut.size() == 2; }, 5000));
    EXPECT_EQ(timedOut, (std::vector<QString>{"early", "late"}));
}

// A main thread busy past both deadlines ends both waiters in one round; they
// are told in the order their time ran out, not the order they began.
TEST_F(ChannelTest, WaitersEndedInOneRoundAreToldInDeadlineOrder)
{
    const auto registered = std::chrono::steady_clock::now();
    channel->setReplyTimeout(std::chrono::milliseconds(60));
    channel->setAsyncSendCallbackForKey(timeOutRecorder("late"), "late");
    channel->setReplyTimeout(std::chrono::milliseconds(20));
    channel->setAsyncSendCallbackForKey(timeOutRecorder("early"), "early");
    channel->setAsyncSendCallbackForKey(timeOutRecorder("early, second"), "early, second");

    // The stall: no event runs until every deadline has passed.
    std::this_thread::sleep_until(registered + std::chrono::milliseconds(100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return timedOut.size() == 3; }, 5000));
    EXPECT_EQ(timedOut, (std::vector<QString>{"early", "early, second", "late"}));
}

// How a kettle's device commands end: through the link its registry gives
// it, over a channel on an in-process transport. Replies are written by hand
// from the protocol's byte layout (devcloud::KettleWire), not by the codec.
#include "Communication/Channel.h"
#include "Communication/ChannelManager.h"
#include "Communication/Packet/Drev/DrevMqttPacketHandler.h"
#include "Platform/ManualScheduler.h"
#include "Service/Kettle.h"
#include "Service/KettleLink.h"
#include "devcloud/KettleWire.h"
#include "support/BundledProtocols.h"
#include "support/EventLoop.h"
#include "support/InProcessTransport.h"
#include "support/SignalRecorder.h"

#include <gtest/gtest.h>

namespace {

const QString commandGuid = QStringLiteral("drev3461H201400000000");
const QString appId = QStringLiteral("app-7");

// The reply a kettle sends to a request: code + 100, every number 3 and
// every text "x", on the reply topic of the request's app id.
PortData replyTo(const PortData &request)
{
    const int code = quint8(request.data.at(0)) + 100;
    QVariantList values;
    const QList<devcloud::KettleWire::Field> fields = devcloud::KettleWire::layout(code).value();
    for (const devcloud::KettleWire::Field &field : fields)
        values.append(field.kind == devcloud::KettleWire::Kind::Text ? QVariant(QStringLiteral("x")) : QVariant(3));
    return PortData{devcloud::KettleWire::encode(code, values).value(),
                    QStringLiteral("/p/D2/201400000000/A1/") + appId};
}

// A status reply: temperature temp, base 30, heating, mode 70000, 300 s in
// all, 120 s passed, appointment 07:05 in 90 minutes, no alarm.
PortData statusReply(int temp)
{
    return PortData{devcloud::KettleWire::encode(103, {temp, 30, 11, 70000, 300, 120, 0, 7, 5, 90, 0}).value(),
                    QStringLiteral("/p/D2/201400000000/A1/") + appId};
}

QVariantMap param(const char *key, const char *type, int length)
{
    return {{"key", key}, {"type", type}, {"length", length}};
}

class KettleCommandTest : public ::testing::Test
{
protected:
    KettleCommandTest()
    {
        transport->setConnected(true);
        kettle->setLink(link);
        kettle->setGuid(commandGuid);
    }

    static std::optional<Error> errorOf(const SignalRecorder<Unit> &read)
    {
        EXPECT_TRUE(read.waitForEnd());
        EXPECT_TRUE(read.values().isEmpty());
        return read.error();
    }

    BundledProtocols protocols;
    std::shared_ptr<InProcessTransport> transport = std::make_shared<InProcessTransport>();
    Channel channel{QStringLiteral("DeviceChannel"), transport, std::make_shared<DrevMqttPacketHandler>()};
    ManualScheduler clock;
    std::shared_ptr<KettleLink> link = std::make_shared<KettleLink>(
        [] { return std::optional<QString>(appId); },
        [this](Packet &packet, Channel::ReplyCallback callback) {
            return channel.sendPacketCallback(packet, std::move(callback));
        },
        KettleLink::Environment{clock.scheduler()});
    std::shared_ptr<Kettle> kettle = std::make_shared<Kettle>();
};

TEST_F(KettleCommandTest, TheReplyIsReadIntoTheKettleAndEndsTheCommand)
{
    EXPECT_EQ(kettle->respTopic(), QStringLiteral("/p/D2/201400000000/A1/") + appId);
    transport->answer = replyTo;
    SignalRecorder<Unit> read(kettle->rac_readDeviceInfo());
    ASSERT_TRUE(read.waitForEnd());
    EXPECT_TRUE(read.completed());
    EXPECT_EQ(read.values().size(), 1);
    EXPECT_TRUE(read.allOnMainThread());
    EXPECT_EQ(kettle->firmVersion(), QStringLiteral("V3"));
    EXPECT_EQ(kettle->ownerId(), 3);

    // The request carries the app type and the link's app id.
    const std::optional<devcloud::KettleWire::Packet> request = devcloud::KettleWire::decode(transport->written.at(0).data);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->values.value(0).toString(), QStringLiteral("A1"));
    EXPECT_EQ(request->values.value(1).toString(), appId);
    EXPECT_EQ(transport->written.at(0).tag.toString(), QStringLiteral("/q/D2/201400000000"));
}

TEST_F(KettleCommandTest, EveryWayWithoutAReplyEndsWithItsError)
{
    // Nothing written: the transport refuses.
    transport->writeSucceeds = false;
    EXPECT_EQ(errorOf(SignalRecorder<Unit>(kettle->rac_readDeviceInfo())),
              (Error{Kettle::ErrorDomain, Kettle::NotSent, QStringLiteral("水壶未连接")}));
    transport->writeSucceeds = true;

    // A newer request of the same kind takes the older one's place.
    SignalRecorder<Unit> older(kettle->rac_readDeviceInfo());
    SignalRecorder<Unit> newer(kettle->rac_readDeviceInfo());
    EXPECT_EQ(errorOf(older).value_or(Error{}).code, Kettle::Superseded);
    EXPECT_FALSE(newer.ended());

    // No reply within the time-out.
    channel.setReplyTimeout(std::chrono::milliseconds(1));
    EXPECT_EQ(errorOf(SignalRecorder<Unit>(kettle->rac_readDeviceInfo())).value_or(Error{}).code, Kettle::NoReply);
}

TEST_F(KettleCommandTest, AKettleWithoutRegistryOrGoneEndsItsCommands)
{
    // Made outside any registry: nothing to send through, no app id.
    auto loose = std::make_shared<Kettle>();
    loose->setGuid(commandGuid);
    EXPECT_EQ(loose->respTopic(), QStringLiteral("/p/D2/201400000000/A1/"));
    EXPECT_EQ(errorOf(SignalRecorder<Unit>(loose->rac_readDeviceInfo())).value_or(Error{}).code, Kettle::NotSent);

    // Dropped while its request waits: the reply finds no kettle.
    SignalRecorder<Unit> waiting(kettle->rac_readDeviceInfo());
    const PortData request = transport->written.back();
    kettle.reset();
    channel.onTransportDidReceivedData(transport.get(), replyTo(request));
    EXPECT_EQ(errorOf(waiting).value_or(Error{}).code, Kettle::KettleGone);

    // Its registry gone: the link is gone with it.
    auto orphan = std::make_shared<Kettle>();
    orphan->setLink(link);
    orphan->setGuid(commandGuid);
    link.reset();
    EXPECT_EQ(errorOf(SignalRecorder<Unit>(orphan->rac_readDeviceInfo())).value_or(Error{}).code, Kettle::NotSent);
}

// However the channel goes while a command waits for its reply, the command
// ends with ChannelGone, and a reply that turns up later on the id's new
// channel is neither read into the kettle nor passed on.
TEST_F(KettleCommandTest, ACommandWhoseChannelGoesEndsWithChannelGone)
{
    const QString channelId = QStringLiteral("DeviceChannel");
    struct Case
    {
        const char *name;
        std::function<void(std::unique_ptr<ChannelManager> &manager, InProcessTransport &wire)> dropChannel;
        bool successor;
    };
    const Case cases[] = {
        {"replaced in the manager",
         [&](std::unique_ptr<ChannelManager> &manager, InProcessTransport &) {
             auto successorWire = std::make_shared<InProcessTransport>();
             successorWire->setConnected(true);
             manager->initChannelTranportPacketHandler(channelId, successorWire,
                                                       std::make_shared<DrevMqttPacketHandler>());
         },
         true},
        {"destroyed with its manager",
         [](std::unique_ptr<ChannelManager> &manager, InProcessTransport &) { manager.reset(); },
         false},
        {"destroyed once closed",
         [&](std::unique_ptr<ChannelManager> &manager, InProcessTransport &wire) {
             manager->closeChannel(channelId);
             wire.report(false);
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto manager = std::make_unique<ChannelManager>();
        const auto wire = std::make_shared<InProcessTransport>();
        wire->setConnected(true);
        manager->initChannelTranportPacketHandler(channelId, wire, std::make_shared<DrevMqttPacketHandler>());
        // Sends on whatever channel has the id when a command is sent.
        const auto managed = std::make_shared<KettleLink>(
            [] { return std::optional<QString>(appId); },
            [&](Packet &packet, Channel::ReplyCallback callback) {
                const std::shared_ptr<Channel> channel = manager ? manager->getChannelById(channelId) : nullptr;
                return channel ? channel->sendPacketCallback(packet, std::move(callback))
                               : Channel::SendResult::NotWritten;
            });
        kettle->setLink(managed);
        kettle->setGuid(commandGuid);

        SignalRecorder<Unit> read(kettle->rac_readDeviceInfo());
        ASSERT_EQ(wire->written.size(), 1u);
        c.dropChannel(manager, *wire);
        EXPECT_EQ(errorOf(read), (Error{Kettle::ErrorDomain, Kettle::ChannelGone, QStringLiteral("连接已断开")}));
        EXPECT_FALSE(wire->delegate()) << "the old channel is gone";

        const std::shared_ptr<Channel> successor = manager ? manager->getChannelById(channelId) : nullptr;
        ASSERT_EQ(successor != nullptr, c.successor);
        if (successor)
            successor->onTransportDidReceivedData(successor->transport().get(), replyTo(wire->written.front()));
        processPostedEvents();
        EXPECT_TRUE(read.values().isEmpty());
        EXPECT_FALSE(read.completed());
        EXPECT_EQ(read.error().value_or(Error{}).code, Kettle::ChannelGone);
        EXPECT_TRUE(kettle->firmVersion().isEmpty()) << "no reply was read into the kettle";
    }
}

TEST_F(KettleCommandTest, TheStatusPollKeepsOneReadUnderWay)
{
    // Unanswered reads: each tick's read takes the place of the last one.
    kettle->readCurrentStatus();
    kettle->readCurrentStatus();
    EXPECT_EQ(transport->written.size(), 2u);
    transport->answer = replyTo;
    kettle->readCurrentStatus();
    ASSERT_TRUE(waitUntil([this] { return kettle->isConnected(); }));
    EXPECT_EQ(kettle->currentTemp(), 3);
}

TEST_F(KettleCommandTest, StatusReplyIsReadIntoTheKettle)
{
    transport->answer = [](const PortData &) { return statusReply(255); };
    kettle->readCurrentStatus();
    EXPECT_TRUE(kettle->isConnected());
    EXPECT_FALSE(kettle->currentTemp().isValid()) << "255: no reading, yet connected";
    EXPECT_EQ(kettle->absOrderTime(), QStringLiteral("07:05"));
    EXPECT_EQ(kettle->relaOrderTime().toInt(), 90);
    EXPECT_TRUE(kettle->isOrder());
    EXPECT_EQ(kettle->runningModeCode().toLongLong(), 70000);
    EXPECT_EQ(kettle->runningState(), 11);
    EXPECT_EQ(kettle->runningTotalTime(), 300);
    EXPECT_EQ(kettle->runningPastTime(), 120);
    transport->answer = [](const PortData &) { return statusReply(98); };
    kettle->readCurrentStatus();
    EXPECT_EQ(kettle->currentTemp().toInt(), 98);
}

// The poll asks once a second on the link's scheduler, and the kettle is
// disconnected at the first tick more than 10 s after the last reply,
// measured in milliseconds on that one clock: after a reply 0.6 s past a
// tick, the tick 10.4 s later (whole seconds would wait for the one at 11.4 s).
TEST_F(KettleCommandTest, PollDisconnectsAtTheFirstTickMoreThanTenSecondsAfterTheLastReply)
{
    using namespace std::chrono_literals;
    int statuses = 0;
    const Disposable counting = kettle->sigStatus().signal().subscribe([&](bool) { ++statuses; });
    transport->answer = [](const PortData &) { return statusReply(98); };
    kettle->startPoll();
    EXPECT_EQ(transport->written.size(), 1u) << "the first read at once";
    clock.advanceBy(5s);
    EXPECT_EQ(transport->written.size(), 6u) << "one read a second";

    // The next reply comes late: 0.6 s after the read at 6 s.
    transport->answer = nullptr;
    clock.advanceBy(1s);
    clock.advanceBy(600ms);
    channel.onTransportDidReceivedData(transport.get(), statusReply(97));
    EXPECT_EQ(kettle->currentTemp().toInt(), 97);
    statuses = 0;

    clock.advanceBy(9400ms); // the tick at 16 s: 9.4 s of silence
    EXPECT_TRUE(kettle->isConnected());
    clock.advanceBy(1s); // 17 s: 10.4 s
    EXPECT_FALSE(kettle->isConnected());
    EXPECT_FALSE(kettle->currentTemp().isValid());
    EXPECT_EQ(statuses, 1);
    clock.advanceBy(5s);
    EXPECT_EQ(statuses, 1) << "told once";
    EXPECT_EQ(transport->written.size(), 23u) << "polling goes on";

    // Starting again leaves one poll.
    kettle->startPoll();
    kettle->startPoll();
    const size_t before = transport->written.size();
    clock.advanceBy(1s);
    EXPECT_EQ(transport->written.size(), before + 1);
    kettle->stopPoll();
    EXPECT_EQ(clock.pendingCount(), 0u);
    counting.dispose();
}

// The kettles of a link poll on one shared timer, not one each: a registry of
// many kettles wakes the process once a second.
TEST_F(KettleCommandTest, TheKettlesOfALinkPollOnOneBeat)
{
    using namespace std::chrono_literals;
    const auto other = std::make_shared<Kettle>();
    other->setLink(link);
    other->setGuid(QStringLiteral("drev3461H201400000001"));
    kettle->startPoll();
    other->startPoll();
    EXPECT_EQ(transport->written.size(), 2u) << "each reads at once";
    EXPECT_EQ(clock.pendingCount(), 1u) << "one timer for both";
    clock.advanceBy(1s);
    EXPECT_EQ(transport->written.size(), 4u);
    other->stopPoll();
    clock.advanceBy(1s);
    EXPECT_EQ(transport->written.size(), 5u);
    kettle->stopPoll();
    EXPECT_EQ(clock.pendingCount(), 0u);
}

// A reply that lacks its return code is a failure, never a success.
TEST_F(KettleCommandTest, AReplyWithoutReturnCodeIsAFailure)
{
    const QVariantList identity{param("Cmd", "byte", 1), param("AppType", "string", 2), param("AppNum", "string", 32)};
    QVariantList light = identity;
    light.append(param("LightOnOff", "byte", 1));
    const QVariantList bare{param("Cmd", "byte", 1)};
    protocols.descs().registerProtocolDesc(std::make_shared<ProtocolDesc>(QVariantMap{
        {"key", "default"},
        {"paramConverter", "ParamConverter"},
        {"packetDescs",
         QVariantList{QVariantMap{{"key", "SetLightOnoff"}, {"cmd", "52"}, {"params", light}},
                      QVariantMap{{"key", "SetLightOnoffResp"}, {"cmd", "152"}, {"params", bare}},
                      QVariantMap{{"key", "StopHeat"}, {"cmd", "56"}, {"params", identity}},
                      QVariantMap{{"key", "StopHeatResp"}, {"cmd", "156"}, {"params", bare}}}},
    }));
    transport->answer = [](const PortData &request) {
        return PortData{QByteArray(1, char(quint8(request.data.at(0)) + 100)), QStringLiteral("/p/D2/201400000000/A1/") + appId};
    };
    SignalRecorder<bool> set(kettle->rac_setLightOnoff(true));
    ASSERT_TRUE(set.waitForEnd());
    EXPECT_EQ(set.error(), (Error{Kettle::RCErrorDomain, Kettle::MissingReturnCode, QStringLiteral("设置指示灯效果失败")}));
    EXPECT_FALSE(kettle->isLightOnoff());

    kettle->setRunningModeCode(55);
    SignalRecorder<qint64> stop(kettle->rac_stopWork());
    ASSERT_TRUE(stop.waitForEnd());
    EXPECT_EQ(stop.values(), QList<qint64>{Kettle::MissingReturnCode});
    EXPECT_EQ(kettle->runningModeCode().toInt(), 55);
}

} // namespace

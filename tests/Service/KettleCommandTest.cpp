// How a kettle's device commands end: through the link its registry gives
// it, over a channel on an in-process transport. Replies are written by hand
// from the protocol's byte layout (devcloud::KettleWire), not by the codec.
#include "Communication/Channel.h"
#include "Communication/Packet/Drev/DrevMqttPacketHandler.h"
#include "Service/Kettle.h"
#include "Service/KettleLink.h"
#include "devcloud/KettleWire.h"
#include "support/BundledProtocols.h"
#include "support/InProcessTransport.h"
#include "support/SignalRecorder.h"

#include <gtest/gtest.h>

namespace {

const QString guid = QStringLiteral("drev3461H201400000000");
const QString appId = QStringLiteral("app-7");

// The reply a kettle sends to a request: code + 100, every number 3 and
// every text "x", on the reply topic of the request's app id.
PortData replyTo(const PortData &request)
{
    const int code = quint8(request.data.at(0)) + 100;
    QVariantList values;
    for (const devcloud::KettleWire::Field &field : devcloud::KettleWire::layout(code).value())
        values.append(field.kind == devcloud::KettleWire::Kind::Text ? QVariant(QStringLiteral("x")) : QVariant(3));
    return PortData{devcloud::KettleWire::encode(code, values).value(),
                    QStringLiteral("/p/D2/201400000000/A1/") + appId};
}

class KettleCommandTest : public ::testing::Test
{
protected:
    KettleCommandTest()
    {
        transport->setConnected(true);
        kettle->setLink(link);
        kettle->setGuid(guid);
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
    std::shared_ptr<KettleLink> link = std::make_shared<KettleLink>(
        [] { return std::optional<QString>(appId); },
        [this](Packet &packet, Channel::ReplyCallback callback) {
            return channel.sendDataCallback(packet, std::move(callback));
        });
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
    loose->setGuid(guid);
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
    orphan->setGuid(guid);
    link.reset();
    EXPECT_EQ(errorOf(SignalRecorder<Unit>(orphan->rac_readDeviceInfo())).value_or(Error{}).code, Kettle::NotSent);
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

} // namespace

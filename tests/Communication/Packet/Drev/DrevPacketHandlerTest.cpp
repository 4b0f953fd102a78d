/*
 * Tests DrevPacketHandler, the text codec of the LAN channel. It writes a DrevPacket as
 * {CMD:code,KEY:value,...} and cuts an incoming byte stream into such frames. Encoding keeps the
 * order of the params, leaves out non-ASCII pairs and refuses any text holding a frame separator.
 * Decoding keeps partial frames across units, drops malformed items and empties its buffer only
 * once it passes maxBufferLength. The last test shows how getSyncKey pairs a Q request with its R
 * reply.
 */
#include "Communication/Packet/Drev/DrevMqttPacket.h"
#include "Communication/Packet/Drev/DrevPacket.h"
#include "Communication/Packet/Drev/DrevPacketHandler.h"
#include "support/BundledProtocolsEnvironment.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Packets look their codes up in the installed protocol descriptions.
[[maybe_unused]] ::testing::Environment *const protocols = ::testing::AddGlobalTestEnvironment(new BundledProtocolsEnvironment);

using Pairs = std::vector<std::pair<QString, QVariant>>;

// A 306 request, whose code reads Q306. Pairs are set in the order given, which is the order they
// are written.
DrevPacket frame306(const Pairs &pairs)
{
    DrevPacket packet(DREV_CMD_306);
    for (const auto &[key, value] : pairs)
        packet.setParamValueForKey(value, key);
    return packet;
}

// "R306[A=1,B=2]" for a decoded packet.
QString describe(const Packet &packet)
{
    QStringList pairs;
    for (const Param &param : packet.params())
        pairs << param.key() + u'=' + param.value().toString();
    return static_cast<const DrevPacket &>(packet).cmdCode() + u'[' + pairs.join(u',') + u']';
}

// One handler for all units, so a frame split between units is joined.
QStringList decodeAll(DrevPacketHandler &handler, const QList<QByteArray> &units)
{
    QStringList packets;
    for (const QByteArray &unit : units)
        handler.decode(PortData{unit, {}}, [&](const std::shared_ptr<Packet> &packet) { packets << describe(*packet); });
    return packets;
}

} // namespace

TEST(DrevPacketHandler, WritesTheNetworkFrame)
{
    DrevPacketHandler handler;
    DrevPacket packet = frame306({{DREV_PARAM_WS, "home"}, {DREV_PARAM_WP, "12345678"}, {DREV_PARAM_AT, "A1"},
                                  {DREV_PARAM_AID, "abc"}, {DREV_PARAM_UID, 7}});
    EXPECT_EQ(packet.cmdCode(), "Q306");
    const auto unit = handler.encode(packet);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->data, "{CMD:Q306,WS:home,WP:12345678,AT:A1,AID:abc,UID:7}");
    EXPECT_FALSE(unit->tag.isValid());
}

TEST(DrevPacketHandler, WritesValuesAsTextAndLeavesNonAsciiPairsOut)
{
    DrevPacketHandler handler;
    // The non-ASCII WS pair is left out, the invalid value is written as (null), true as 1 and 2.5
    // as its text.
    DrevPacket packet = frame306({{"WS", QString::fromUtf8("家")}, {"N", QVariant()}, {"B", true}, {"D", 2.5}});
    const auto unit = handler.encode(packet);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->data, "{CMD:Q306,N:(null),B:1,D:2.5}");
}

TEST(DrevPacketHandler, RefusesAFrameWhoseTextsHoldItsSeparators)
{
    DrevPacketHandler handler;
    // Each password holds one of the characters , : { }, which would change how the receiver
    // splits the frame. The packet is refused outright, and so are a key or command code holding
    // one of them and a packet of another class.
    for (const char *password : {"a,AID:x", "a:b", "a}b", "{a"}) {
        DrevPacket packet = frame306({{"WS", "home"}, {"WP", password}});
        EXPECT_FALSE(handler.encode(packet)) << password;
    }
    DrevPacket badKey = frame306({{"W,S", "home"}});
    EXPECT_FALSE(handler.encode(badKey));
    DrevPacket badCommand(QStringLiteral("3:06"));
    EXPECT_FALSE(handler.encode(badCommand));

    DrevMqttPacket notAFrame(QStringLiteral("3"));
    EXPECT_FALSE(handler.encode(notAFrame));
}

TEST(DrevPacketHandler, CutsTheStreamIntoFrames)
{
    const struct
    {
        const char *name;
        QList<QByteArray> units;
        QStringList packets;
    } cases[] = {
        {"split frame", {"{CMD:R306,A:1}{CMD:R3", "06}"}, {"R306[A=1]", "R306[]"}},
        {"stray close", {"}{CMD:R306}"}, {"R306[]"}},
        {"odd items", {"{CMD:R306,B:1:2,C:,,D}"}, {"R306[C=]"}},
        {"bytes between frames", {"xx{CMD:R1}yy", "zz{CMD:R2,K:v}"}, {"R1[]", "R2[K=v]"}},
        {"unfinished frame given up", {"{CMD:R1,A:1{CMD:R2}"}, {"R2[]"}},
        {"head without colon", {"{R306,A:1}{CMD:R2}"}, {"R2[]"}},
        {"one byte at a time", {"{", "C", "M", "D", ":", "R", "9", "}"}, {"R9[]"}},
        {"command keeps later colons", {"{CMD:R:9}"}, {"R:9[]"}},
    };
    for (const auto &c : cases) {
        DrevPacketHandler handler;
        EXPECT_EQ(decodeAll(handler, c.units), c.packets) << c.name;
    }
}

TEST(DrevPacketHandler, KeepsAnUnfinishedFrameAtTheFrontOfTheBuffer)
{
    DrevPacketHandler handler;
    EXPECT_EQ(decodeAll(handler, {"{CMD:R306,A:1}{CMD:R3"}), QStringList{"R306[A=1]"});
    // pendingFrameStart 0 shows that the bytes before the unfinished frame were removed.
    EXPECT_EQ(handler.frameBuffer(), "{CMD:R3");
    EXPECT_EQ(handler.pendingFrameStart(), 0);
}

TEST(DrevPacketHandler, NonAsciiBytesHoldTheStreamUntilTheBufferLimitEmptiesIt)
{
    DrevPacketHandler handler;
    // A byte above 0x7f stops decoding, even of the R1 before it. Filling the buffer past the
    // limit clears it, and decoding then resumes.
    EXPECT_TRUE(decodeAll(handler, {"{CMD:R1}\xff", "{CMD:R2}"}).isEmpty());
    // The buffer is emptied only once it holds more than the limit.
    decodeAll(handler, {QByteArray(handler.maxBufferLength(), 'x')});
    EXPECT_GT(handler.frameBuffer().size(), handler.maxBufferLength());
    EXPECT_EQ(decodeAll(handler, {"{CMD:R3}"}), QStringList{"R3[]"});
    EXPECT_TRUE(handler.frameBuffer().isEmpty());
}

TEST(DrevPacketHandler, AFrameLongerThanTheLimitIsLost)
{
    DrevPacketHandler handler;
    // The open frame grows past the limit and is dropped, so its later } yields nothing and only
    // R2 comes out.
    decodeAll(handler, {"{CMD:R1,A:" + QByteArray(handler.maxBufferLength(), 'a')});
    EXPECT_EQ(decodeAll(handler, {"}{CMD:R2}"}), QStringList{"R2[]"});
}

TEST(DrevPacket, SyncKeyPairsAReplyWithItsRequestByCodeAndGuid)
{
    DrevPacket request(DREV_CMD_306);
    // The key is the code without its Q or R, followed by the GUID, which is (null) while unset. A
    // reply parsed from text gets the same key.
    EXPECT_EQ(request.getSyncKey(), "306+(null)");
    request.setParamValueForKey(QStringLiteral("g1"), QStringLiteral("GUID"));

    const auto reply = DrevPacketHandler::parseData("CMD:R306,GUID:g1");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->cmdCode(), "R306");
    EXPECT_EQ(reply->getSyncKey(), request.getSyncKey());
    EXPECT_EQ(reply->getSyncKey(), "306+g1");

    // For the code QR nothing is left once the letters go, so the code part of the key is empty.
    DrevPacket odd(QStringLiteral("QR"));
    EXPECT_EQ(odd.getSyncKey(), "+(null)");
}

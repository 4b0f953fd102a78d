/*
 * Tests DrevMqttPacketHandler, which encodes a packet into a binary unit and decodes units back
 * into packets. A unit is a command byte followed by the described params, tagged with the
 * packet's topic; decoding turns units back into DrevMqttPacket objects handed to a callback. The
 * fixture holds the bundled protocols and one handler. wholePackets lists each bundled command,
 * its values by alias position, and its bytes, and serves both the encode and the decode test.
 * Further tests cover pairing a request with its reply by sync key, refusal of values that would
 * change the packet size, short and unknown payloads, and rate-limited logging of dropped units
 * per topic. The last test covers the base PacketHandler, which passes raw content through.
 */
#include "Communication/Packet/Drev/DrevMqttPacket.h"
#include "Communication/Packet/Drev/DrevMqttPacketHandler.h"
#include "Communication/Packet/ProtocolDescs.h"
#include "support/BundledProtocols.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>

#include <vector>

namespace {

using Values = std::vector<std::pair<const char *, QVariant>>;

class DrevMqttPacketHandlerTest : public ::testing::Test
{
protected:
    BundledProtocols protocols;
    void TearDown() override { SetUp(); }

    // Every packet the handler passes on for one unit.
    std::vector<std::shared_ptr<DrevMqttPacket>> decodeAll(const QByteArray &payload, const QString &topic = {})
    {
        std::vector<std::shared_ptr<DrevMqttPacket>> packets;
        // The callback may run once, several times or not at all per unit. Each packet is cast to
        // DrevMqttPacket, which gives null for a packet of another class.
        handler.decode(PortData{payload, topic}, [&](const std::shared_ptr<Packet> &packet) {
            packets.push_back(std::dynamic_pointer_cast<DrevMqttPacket>(packet));
        });
        return packets;
    }

    // Declared after protocols, so it is constructed after them and destroyed before them.
    DrevMqttPacketHandler handler;
};

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

const QString appId = QStringLiteral("APP42");
// Topic of a device command. encode copies it into the unit tag, and decode copies the tag back
// onto the packet.
const QString mqttKettleTopic = QStringLiteral("/q/D3/201400000000");

// "A1" and the app id "APP42" NUL-padded to 32 bytes.
const QByteArray identity = hex("4131" "4150503432") + QByteArray(27, '\0');

// Positions 01 and 02 of commands 1 to 58 hold the app type and the app id, the 34 identity bytes:
// 2 for A1 and 32 for the padded id.
const Values identityValues{{"01", QStringLiteral("A1")}, {"02", appId}};

// The heating programme of commands 51 and 55 at positions 3 to 17; mode
// codes take four bytes, since the service numbers modes past 65,535.
const Values programmeValues{
    {"03", 70000}, {"04", 30}, {"05", 60}, {"06", 1}, {"07", 2}, {"08", 5}, {"09", 3}, {"10", 0},
    {"11", 120}, {"12", 10}, {"13", 1}, {"14", 5}, {"15", 1}, {"16", 90}, {"17", 600},
};
// 70000 is 0x00011170, written low byte first as 70 11 01 00. 600 is 0x0258 and goes out as 58 02.
// The programme takes 25 bytes.
const QByteArray programme = hex("70110100" "1e00" "3c" "01" "02" "0500" "0300" "00"
                                 "7800" "0a00" "01" "0500" "01" "5a" "5802");

// Takes its first argument by value, so the shared constants stay unchanged.
Values operator+(Values a, const Values &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Row
{
    const char *code;
    Values values;  // by position
    QByteArray payload;
};

// Every command of the bundled protocol with its payload written by hand from
// the byte layout in docs/protocol.md.
std::vector<Row> wholePackets()
{
    // The first byte is the command number in hex: 51 is 0x33, 101 is 0x65 and 202 is 0xca.
    // Commands above 100 carry no identity block.
    return {
        {"1", identityValues, hex("01") + identity},
        {"2", identityValues, hex("02") + identity},
        {"3", identityValues, hex("03") + identity},
        {"51", identityValues + programmeValues, hex("33") + identity + programme},
        {"52", identityValues + Values{{"03", 1}}, hex("34") + identity + hex("01")},
        {"53", identityValues + Values{{"03", 2}}, hex("35") + identity + hex("02")},
        {"54", identityValues + Values{{"03", 3}}, hex("36") + identity + hex("03")},
        // An appointment 40 s ahead travels as fractional minutes, not as 0.
        {"55", identityValues + programmeValues + Values{{"18", 7}, {"19", 5}, {"20", float(40.0 / 60.0)}},
         hex("37") + identity + programme + hex("07" "05" "abaa2a3f")},
        {"56", identityValues, hex("38") + identity},
        {"58", identityValues + Values{{"03", 85}}, hex("3a") + identity + hex("55")},
        {"101", {{"01", 258}, {"02", 70000}, {"03", 45}, {"04", qint64(1234567890123)}},
         hex("65" "0201" "70110100" "2d" "cb04fb711f010000")},
        {"102", {{"01", 1}, {"02", 2}, {"03", 3}}, hex("66" "01" "02" "03")},
        {"103",
         {{"01", 98}, {"02", 30}, {"03", 11}, {"04", 70000}, {"05", 70000}, {"06", 65}, {"07", 0}, {"08", 7},
          {"09", 5}, {"10", 90}, {"11", 11}},
         hex("67" "62" "1e" "0b" "70110100" "70110100" "41000000" "00" "07" "05" "5a00" "0b")},
        {"151", {{"01", 0}}, hex("9700")},
        {"152", {{"01", 0}}, hex("9800")},
        {"153", {{"01", 1}}, hex("9901")},
        {"154", {{"01", 0}}, hex("9a00")},
        {"155", {{"01", 9}, {"02", 3600}}, hex("9b" "09" "100e0000")},
        {"156", {{"01", 0}}, hex("9c00")},
        {"158", {{"01", 0}}, hex("9e00")},
        {"202", {{"01", QStringLiteral("drev3433H201400000000")}},
         hex("ca") + QByteArray("drev3433H201400000000") + QByteArray(11, '\0')},
        {"204", {{"01", 14}}, hex("cc0e")},
        {"205", {{"01", 10}, {"02", 14}}, hex("cd0a0e")},
        {"206", {{"01", 70000}}, hex("ce70110100")},
    };
}

// Pads the code to three digits and appends the position, so code 55 with position 02 gives 05502
// and code 101 with position 01 gives 10101.
QString alias(const char *code, const char *position)
{
    return QStringLiteral("%1%2").arg(QString::fromLatin1(code), 3, u'0').arg(QString::fromLatin1(position));
}

} // namespace

TEST_F(DrevMqttPacketHandlerTest, EveryCommandEncodesToItsHandWrittenBytes)
{
    for (const Row &row : wholePackets()) {
        DrevMqttPacket packet(row.code);
        packet.setTopic(mqttKettleTopic);
        for (const auto &[position, value] : row.values)
            packet.setParamValueForAlias(value, alias(row.code, position));
        const auto unit = handler.encode(packet);
        ASSERT_TRUE(unit) << row.code;
        // Bytes are compared as spaced hex, so a failure shows which byte differs.
        EXPECT_EQ(unit->data.toHex(' '), row.payload.toHex(' ')) << row.code;
        EXPECT_EQ(unit->tag.toString(), mqttKettleTopic);
        // The encoder fills in the command byte.
        EXPECT_EQ(packet.cmdCode(), QString(row.code).toInt()) << row.code;
    }
}

TEST_F(DrevMqttPacketHandlerTest, EveryCommandDecodesFromItsHandWrittenBytes)
{
    for (const Row &row : wholePackets()) {
        const auto packets = decodeAll(row.payload, mqttKettleTopic);
        ASSERT_EQ(packets.size(), 1u) << row.code;
        const auto &packet = packets.front();
        EXPECT_EQ(packet->topic(), mqttKettleTopic);
        // cmdCode is the integer read from the first byte, while the description's cmd is the text
        // code it matched.
        EXPECT_EQ(packet->cmdCode(), QString(row.code).toInt()) << row.code;
        EXPECT_EQ(packet->packetDesc()->cmd(), row.code);
        for (const auto &[position, value] : row.values) {
            const QString name = alias(row.code, position);
            // Text values are checked through paramIdentifierForAlias rather than the raw value,
            // which for a fixed-length string still holds its NUL padding, as the
            // small-description test shows.
            if (value.typeId() == QMetaType::QString)
                EXPECT_EQ(packet->paramIdentifierForAlias(name), value.toString()) << name.toStdString();
            else
                EXPECT_EQ(packet->paramValueForAlias(name), value) << name.toStdString();
        }
    }
}

TEST_F(DrevMqttPacketHandlerTest, RequestAndReplyShareTheSyncKey)
{
    // The request topic /q/D2/... and the reply topic /p/D2/.../A1/APP42 differ, and the reply
    // code is 155 (0x9b). Both still give the key D2+201400000000+55.
    DrevMqttPacket request("55");
    request.setTopic("/q/D2/201400000000");
    ASSERT_TRUE(handler.encode(request));
    const auto reply = decodeAll(hex("9b00100e0000"), "/p/D2/201400000000/A1/APP42");
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(request.getSyncKey(), "D2+201400000000+55");
    EXPECT_EQ(reply.front()->getSyncKey(), request.getSyncKey());
}

TEST_F(DrevMqttPacketHandlerTest, SmallDescriptionFromTheCodecNotes)
{
    // A description built at run time for command 52: a one-byte Cmd, a one-element int A and a
    // four-byte string B. Encoding writes 34, then 05000000 for A, then ab padded to 61620000.
    auto desc = std::make_shared<ProtocolDesc>(QVariantMap{
        {"key", "default"},
        {"paramConverter", "ParamConverter"},
        {"packetDescs",
         QVariantList{QVariantMap{{"key", "T"},
                                  {"cmd", "52"},
                                  {"params", QVariantList{QVariantMap{{"key", "Cmd"}, {"type", "byte"}, {"length", 1}},
                                                          QVariantMap{{"key", "A"}, {"type", "int"}, {"length", 1}},
                                                          QVariantMap{{"key", "B"}, {"type", "string"}, {"length", 4}}}}}}},
    });
    ProtocolDescs::defaultInstance().registerProtocolDesc(desc);
    DrevMqttPacket packet("52");
    packet.setParamValueForKey(5, "A");
    packet.setParamValueForKey(QStringLiteral("ab"), "B");
    const auto unit = handler.encode(packet);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->data.toHex(), "340500000061620000");

    // Decoded with no topic: the bytes alone select the description.
    const auto packets = decodeAll(unit->data);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets.front()->cmdCode(), 52);
    EXPECT_EQ(packets.front()->paramValueForKey("A"), 5);
    EXPECT_EQ(packets.front()->paramValueForKey("B"), QString::fromLatin1("ab\0\0", 4));
}

// A value that does not fit its parameter would move every later field, or
// go out as another number: such a packet is not sent at all, and the log
// says why.
TEST_F(DrevMqttPacketHandlerTest, PacketsOfTheWrongSizeAreNotEncoded)
{
    struct Case { const char *what; const char *alias; QVariant value; const char *logged; };
    // 66 is the described size of command 55: 1 command byte, 34 identity bytes, 25 programme
    // bytes and 6 appointment bytes. Each row breaks one field, either by changing that size or by
    // leaving its type's range. encode fails and logs exactly one line naming the field.
    const Case cases[] = {
        {"app id over 32 characters", "05502", QString(33, u'x'), "instead of 66"},
        {"app id not ASCII", "05502", QStringLiteral("水壶"), "instead of 66"},
        {"app type too long", "05501", QStringLiteral("A12"), "instead of 66"},
        {"list for a scalar", "05504", QVariantList{1, 2}, "instead of 66"},
        {"mode code over 32 bits", "05503", qint64(4294967296), "of ModeCode lies outside what its uint holds"},
        {"negative mode code", "05503", -1, "of ModeCode lies outside what its uint holds"},
        {"target temperature over a byte", "05516", 300, "of TargetTemp lies outside what its byte holds"},
        {"negative soak temperature", "05505", -1, "of SoakTemp lies outside what its byte holds"},
        {"negative time", "05504", -5, "of SoakTime lies outside what its ushort holds"},
        {"list element over 16 bits", "05509", QVariantList{70000}, "of DechlTime lies outside"},
    };
    for (const Case &c : cases) {
        DrevMqttPacket packet("55");
        packet.setParamValueForAlias(QStringLiteral("A1"), "05501");
        packet.setParamValueForAlias(appId, "05502");
        packet.setParamValueForAlias(c.value, c.alias);
        // A new capture for each row, so every row must produce its own single line.
        const LogCapture log("kettle.payload");
        EXPECT_FALSE(handler.encode(packet)) << c.what;
        ASSERT_EQ(log.lines().size(), 1) << c.what;
        EXPECT_TRUE(log.contains(c.logged)) << log.lines().first().toStdString();
    }
    // The largest values of each field still go out.
    DrevMqttPacket largest("55");
    // The edges of each range: 4294967295 for the uint mode code, 255 for the byte temperature and
    // 0 for the soak temperature. The identity is left unset and still encodes.
    largest.setParamValueForAlias(qint64(4294967295), "05503");
    largest.setParamValueForAlias(255, "05516");
    largest.setParamValueForAlias(0, "05505");
    EXPECT_TRUE(handler.encode(largest));
    // Missing texts are NULs of their length; the packet keeps its size.
    DrevMqttPacket stop("56");
    const auto unit = handler.encode(stop);
    ASSERT_TRUE(unit);
    // 0x38 is 56, followed by 34 NULs for the two unset identity texts.
    EXPECT_EQ(unit->data, hex("38") + QByteArray(34, '\0'));
}

TEST_F(DrevMqttPacketHandlerTest, PacketWithoutDescriptionEncodesEmpty)
{
    // The bundled table jumps from 56 to 58. Without a description, encode still yields a unit,
    // empty but tagged with the topic.
    DrevMqttPacket packet("57");
    packet.setTopic(mqttKettleTopic);
    const auto unit = handler.encode(packet);
    ASSERT_TRUE(unit);
    EXPECT_TRUE(unit->data.isEmpty());
    EXPECT_EQ(unit->tag.toString(), mqttKettleTopic);
}

TEST_F(DrevMqttPacketHandlerTest, ShortOrEmptyPayloadsGiveNoPacket)
{
    // Row 12 is command 103, a 22-byte payload. Every proper prefix, from empty up to one byte
    // short, must give no packet.
    const QByteArray status = wholePackets().at(12).payload;
    ASSERT_EQ(status.at(0), char(0x67));
    for (qsizetype size = 0; size < status.size(); ++size) {
        // A handler of its own each time, so that every drop is a source's first.
        DrevMqttPacketHandler fresh;
        const LogCapture log("kettle.payload");
        bool passed = false;
        fresh.decode(PortData{status.left(size), mqttKettleTopic}, [&](const std::shared_ptr<Packet> &) { passed = true; });
        EXPECT_FALSE(passed) << size;
        // One line for a short payload, none for an empty one.
        EXPECT_EQ(log.lines().size(), size == 0 ? 0 : 1) << size;
    }
    // The whole payload gives one packet, so the drops above come from length alone.
    EXPECT_EQ(decodeAll(status).size(), 1u);
}

// A burst of broken packets logs one line per topic and interval; the next
// line, after the interval, counts what was left out, and so does the end of
// the handler.
TEST_F(DrevMqttPacketHandlerTest, DropsAreLoggedOncePerTopicAndInterval)
{
    // The clock is injected through setClock and starts at the steady_clock epoch, so the interval
    // edge can be hit to the millisecond.
    auto now = std::chrono::steady_clock::time_point();
    const auto interval = std::chrono::seconds(10);
    const QString otherTopic = QStringLiteral("/b/D3/201400000001");
    // Command 103 cut off after its first value.
    const QByteArray broken = hex("6762");
    {
        DrevMqttPacketHandler burst;
        burst.decodeFailureLog().setClock([&] { return now; });
        ASSERT_EQ(burst.decodeFailureLog().interval(), interval);
        const LogCapture log("kettle.payload");
        // 2000 drops on each of two topics: only the first drop on each topic is logged.
        for (int i = 0; i < 2000; ++i) {
            burst.decode(PortData{broken, mqttKettleTopic}, {});
            burst.decode(PortData{broken, otherTopic}, {});
        }
        ASSERT_EQ(log.lines().size(), 2);
        EXPECT_TRUE(log.lines().at(0).contains("Dropping command 103 from " + mqttKettleTopic)) << log.lines().at(0).toStdString();
        EXPECT_TRUE(log.lines().at(1).contains(otherTopic));

        // One millisecond short of the interval the drop is still held back. The 1999 drops after
        // the first line plus this one make the 2000 reported next.
        now += interval - std::chrono::milliseconds(1);
        burst.decode(PortData{broken, mqttKettleTopic}, {});
        EXPECT_EQ(log.lines().size(), 2);
        now += std::chrono::milliseconds(1);
        burst.decode(PortData{broken, mqttKettleTopic}, {});
        ASSERT_EQ(log.lines().size(), 3);
        EXPECT_TRUE(log.lines().at(2).contains("and 2000 more from this source")) << log.lines().at(2).toStdString();

        // The interval restarts at the line just written, so this drop is held back again.
        burst.decode(PortData{broken, mqttKettleTopic}, {});
        EXPECT_EQ(log.lines().size(), 3);
    }
}

TEST_F(DrevMqttPacketHandlerTest, DropsLeftUntoldAreCountedWhenTheHandlerGoes)
{
    // The capture outlives the handler, so the line its destructor writes is seen.
    const LogCapture log("kettle.payload");
    {
        DrevMqttPacketHandler handler;
        for (int i = 0; i < 5; ++i)
            handler.decode(PortData{hex("6762"), mqttKettleTopic}, {});
        EXPECT_EQ(log.lines().size(), 1);
    }
    // Five drops: the first is logged and the other four are reported when the handler is
    // destroyed.
    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_TRUE(log.lines().at(1).contains("4 more units from " + mqttKettleTopic)) << log.lines().at(1).toStdString();
}

TEST_F(DrevMqttPacketHandlerTest, ExtraBytesAndUnknownCodes)
{
    // The two trailing bytes past the described end are ignored. 10 00 00 00 reads as 16 at
    // position 02.
    const auto longer = decodeAll(hex("9b" "00" "10000000" "ffff"));
    ASSERT_EQ(longer.size(), 1u);
    EXPECT_EQ(longer.front()->paramValueForAlias("15502"), 16);

    // 0x39 is 57, which has no description. One packet still comes out, with no params and an
    // invalid cmdCode.
    const auto unknown = decodeAll(hex("3901020304"));
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_TRUE(unknown.front()->params().isEmpty());
    EXPECT_FALSE(unknown.front()->cmdCode().isValid());
}

TEST(PacketHandler, BaseCopiesRawContent)
{
    // The base handler's buffer limit is 8192 bytes. encode copies defaultData into an untagged
    // unit, and decode makes one packet per unit holding its bytes.
    PacketHandler handler;
    EXPECT_EQ(handler.maxBufferLength(), 8192);
    EXPECT_TRUE(handler.frameBuffer().isEmpty());
    Packet packet;
    packet.setDefaultData("raw");
    const auto unit = handler.encode(packet);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->data, "raw");
    EXPECT_FALSE(unit->tag.isValid());

    int calls = 0;
    handler.decode(PortData{"bytes", QVariant()}, [&](const std::shared_ptr<Packet> &decoded) {
        ++calls;
        EXPECT_EQ(decoded->defaultData(), "bytes");
    });
    EXPECT_EQ(calls, 1);

    // sendTimeout is given as text and read as 15. An empty map clears properties() but leaves
    // isSyncSend true as already applied.
    handler.setProperties({{"isSyncSend", true}, {"resendNum", 3}, {"sendTimeout", "15"}});
    EXPECT_TRUE(handler.isSyncSend());
    EXPECT_EQ(handler.resendNum(), 3);
    EXPECT_EQ(handler.sendTimeout(), 15);
    handler.setProperties({});
    EXPECT_TRUE(handler.isSyncSend());
    EXPECT_TRUE(handler.properties().isEmpty());
}

/*
 * Checks how Packet and its MQTT subclasses use the bundled protocol description. A packet built
 * from a command code gets its own copy of that command's parameters. Aliases pick a parameter by
 * its position in the list. Identifiers lose only their trailing NUL characters. Sync keys are
 * built from the topic's path segments and the command code.
 */
#include "Communication/Packet/Drev/DrevMqttPacket.h"
#include "Communication/Packet/MqttPacket.h"
#include "Communication/Packet/Packet.h"
#include "support/BundledProtocols.h"

#include <gtest/gtest.h>

namespace {

class PacketTest : public ::testing::Test
{
protected:
    // Alive for the whole of each test; every test that builds a packet from a code looks that
    // code up in the "default" description.
    BundledProtocols protocols;
};

} // namespace

TEST_F(PacketTest, ParametersAreCopiesOfTheDescription)
{
    Packet packet("55");
    ASSERT_TRUE(packet.packetDesc());
    EXPECT_EQ(packet.params().size(), packet.packetDesc()->params().size());
    EXPECT_EQ(packet.params().size(), 21);
    packet.setParamValueForKey(QStringLiteral("A1"), "AppType");
    EXPECT_EQ(packet.paramValueForKey("AppType"), "A1");
    // The description's own parameter stays without a value, so writing to one packet never
    // reaches the description or later packets.
    EXPECT_FALSE(packet.packetDesc()->paramForKey("AppType")->value().isValid());
    EXPECT_FALSE(Packet("55").paramValueForKey("AppType").isValid());
}

TEST_F(PacketTest, AliasesNameListPositions)
{
    DrevMqttPacket start("55");
    struct Case { const char *alias; bool inRange; };
    // Only the characters after the first three are read, as a position in the parameter list:
    // "05516" is position 16, "15520" is position 20, the last of the 21, "05521" is past the end,
    // "0551" is position 1, and "055" or "055-1" give no usable position.
    const Case cases[] = {
        {"05500", true},  // the command byte
        {"05501", true},
        {"05516", true},
        {"15520", true},  // the first three digits are not checked
        {"05521", false},
        {"05599", false},
        {"055", false},
        {"0551", true},
        {"055-1", false},
    };
    // Each case writes a different number, so each check can tell which write landed where.
    int value = 0;
    for (const Case &c : cases) {
        ++value;
        start.setParamValueForAlias(value, c.alias);
        EXPECT_EQ(start.paramValueForAlias(c.alias).isValid(), c.inRange) << c.alias;
        if (c.inRange) {
            EXPECT_EQ(start.paramValueForAlias(c.alias), value) << c.alias;
        }
    }
    // TargetTemp at position 16 got 3 from the third case. Cmd keeps 1 because no later alias
    // reaches position 0, while "0551" overwrote position 1 with 8.
    EXPECT_EQ(start.paramValueForKey("TargetTemp"), 3);
    EXPECT_EQ(start.paramValueForKey("Cmd"), 1);
    // cmdCode follows the value stored in the Cmd parameter at position 0.
    EXPECT_EQ(start.cmdCode(), 1);

    // The same alias reaches the same position of another command.
    Packet preferred("51");
    preferred.setParamValueForAlias(90, "05516");
    EXPECT_EQ(preferred.paramValueForKey("TargetTemp"), 90);
}

TEST_F(PacketTest, PacketWithoutDescriptionIgnoresAliases)
{
    // None of these codes is described, so the packet starts with no parameters and every alias
    // lookup misses.
    for (const char *code : {"0", "57", "306"}) {
        DrevMqttPacket packet(code);
        EXPECT_FALSE(packet.packetDesc()) << code;
        EXPECT_TRUE(packet.params().isEmpty());
        packet.setParamValueForAlias(5, "05700");
        EXPECT_FALSE(packet.paramValueForAlias("05700").isValid());
        EXPECT_FALSE(packet.cmdCode().isValid());
        packet.setTopic("/q/D2/201400000000");
        // The two path segments after the topic's leading letter come first. A command that was
        // never set counts as 0.
        EXPECT_EQ(packet.getSyncKey(), "D2+201400000000+0");
    }
}

TEST_F(PacketTest, SettingAnUnknownKeyAppendsAParameter)
{
    Packet packet;
    packet.setParamValueForKey(1, "WS");
    // A second write to "WS" overwrites the first parameter instead of appending, so only "AT"
    // adds a second entry.
    packet.setParamValueForKey(2, "WS");
    packet.setParamValueForKey(3, "AT");
    ASSERT_EQ(packet.params().size(), 2);
    EXPECT_EQ(packet.params().at(0).key(), "WS");
    EXPECT_EQ(packet.params().at(0).value(), 2);
    // An appended parameter has no type and a length of 0.
    EXPECT_TRUE(packet.params().at(1).type().isEmpty());
    EXPECT_EQ(packet.params().at(1).length(), 0u);
    EXPECT_EQ(packet.paramForKey("none"), nullptr);
}

TEST_F(PacketTest, IdentifiersDropTrailingNulsOnly)
{
    DrevMqttPacket notice("202");
    struct Case { QVariant value; QString identifier; };
    // Trailing NULs are dropped but inner ones are kept. All NULs give an empty but non-null
    // string. An invalid or non-string value gives a null string.
    const Case cases[] = {
        {QString::fromLatin1("drev3433H201400000000\0\0\0", 24), "drev3433H201400000000"},
        {QString::fromLatin1("a\0b\0", 4), QString::fromLatin1("a\0b", 3)},
        {QString::fromLatin1("\0\0", 2), ""},
        {QVariant(), QString()},
        {QVariant(5), QString()},
    };
    for (const Case &c : cases) {
        notice.setParamValueForAlias(c.value, "20201");
        EXPECT_EQ(notice.paramIdentifierForAlias("20201"), c.identifier);
        EXPECT_EQ(notice.paramIdentifierForAlias("20201").isNull(), c.identifier.isNull());
    }
    // A position past the end of command 202's list also gives a null string.
    EXPECT_TRUE(notice.paramIdentifierForAlias("20299").isNull());
}

TEST_F(PacketTest, SyncKeys)
{
    // A packet without a topic has the fixed key "default".
    EXPECT_EQ(Packet("55").getSyncKey(), "default");

    const QString appId = QStringLiteral("0f3c9e");
    // Only reply codes answer a waiting request; the others share its key.
    struct Case { const char *topic; QVariant cmd; QString key; bool reply; };
    // Commands 101 to 200 are replies and use the code minus 100, so 155 keys as 55 and 200 as
    // 100. Codes 100 and 201 keep their own number. Missing path segments become empty fields, so
    // "/q" gives "++3".
    const Case cases[] = {
        {"/q/D2/201400000000", 55, "D2+201400000000+55", false},
        {"/p/D2/201400000000/A1/0f3c9e", 155, "D2+201400000000+55", true},
        {"/p/D2/201400000000/A1/0f3c9e", 55, "D2+201400000000+55", false},
        {"/p/D2/201400000000/A1/0f3c9e", 100, "D2+201400000000+100", false},
        {"/p/D2/201400000000/A1/0f3c9e", 101, "D2+201400000000+1", true},
        {"/p/D2/201400000000/A1/0f3c9e", 200, "D2+201400000000+100", true},
        {"/p/D2/201400000000/A1/0f3c9e", 201, "D2+201400000000+201", false},
        {"/n/A1/0f3c9e", 202, "A1+0f3c9e+202", false},
        {"/b/D2/201400000000", 204, "D2+201400000000+204", false},
        {"/q/D2/201400000000", QVariant(), "D2+201400000000+0", false},
        {"/q/D2/", 3, "D2++3", false},
        {"/q", 3, "++3", false},
        {"", 3, "++3", false},
    };
    for (const Case &c : cases) {
        DrevMqttPacket packet("55");
        packet.setTopic(c.topic);
        packet.setParamValueForKey(c.cmd, "Cmd");
        EXPECT_EQ(packet.getSyncKey(), c.key) << c.topic << " " << c.cmd.toInt();
        EXPECT_EQ(packet.isReply(), c.reply) << c.cmd.toInt();

        MqttPacket plain;
        plain.setTopic(c.topic);
        // A plain MqttPacket has no command, so its key is only the first two '+'-separated
        // fields.
        EXPECT_EQ(plain.getSyncKey(), c.key.section(u'+', 0, 1)) << c.topic;
    }
    MqttPacket notify;
    notify.setTopic("/n/A1/" + appId);
    EXPECT_EQ(notify.getSyncKey(), "A1+" + appId);
}

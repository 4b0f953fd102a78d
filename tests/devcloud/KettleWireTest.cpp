/*
 * Checks KettleWire's byte layouts in both directions. encode turns a command code and a list of
 * values into a payload that starts with the code byte. decode turns a payload back into a code
 * and typed values. Each refuses input that does not fit its layout; expected payloads are
 * compared as hex text.
 */
#include "devcloud/KettleWire.h"

#include <gtest/gtest.h>

namespace {

using devcloud::KettleWire;

// Pads the text with zero bytes to 32, the fixed width of the app-id field; the tests only pass
// texts shorter than that.
QByteArray appId(const char *text)
{
    QByteArray field(text);
    field.append(QByteArray(32 - field.size(), '\0'));
    return field;
}

TEST(KettleWireTest, EncodesRepliesAndNotifications)
{
    const struct
    {
        int code;
        QVariantList values;
        QByteArray hex;
    } cases[] = {
        {155, {9, 600}, "9b0958020000"},
        // Mode codes take four bytes.
        {101, {3, 34, 60, 1000}, "6503002200" "0000" "3ce803000000000000"},
        {103, {95, 30, 11, 70000, 300, 120, 0, 7, 5, 0, 0}, "675f1e0b70110100" "2c010000780000000007050000" "00"},
        {206, {70000}, "ce70110100"},
        {204, {11}, "cc0b"},
        {205, {10, 14}, "cd0a0e"},
    };
    // SCOPED_TRACE tags each failure with the command code of the case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        const std::optional<QByteArray> payload = KettleWire::encode(c.code, c.values);
        ASSERT_TRUE(payload);
        EXPECT_EQ(payload->toHex(), c.hex);
    }
    // Code 202 takes one text and lays it out as the code byte followed by the 32-byte zero-padded
    // field.
    const std::optional<QByteArray> announce = KettleWire::encode(202, {QStringLiteral("drev3433H201400000000")});
    ASSERT_TRUE(announce);
    EXPECT_EQ(*announce, QByteArray("\xca") + appId("drev3433H201400000000"));
}

TEST(KettleWireTest, RefusesWhatDoesNotFit)
{
    EXPECT_FALSE(KettleWire::encode(57, {}));                       // no such command
    EXPECT_FALSE(KettleWire::encode(204, {}));                      // too few values
    EXPECT_FALSE(KettleWire::encode(202, {QString(33, u'x')}));     // text too long
}

TEST(KettleWireTest, DecodesRequests)
{
    // A light request: command 52, "A1", the app id, light on.
    const QByteArray light = QByteArray("\x34") + "A1" + appId("app-7") + QByteArray("\x01", 1);
    // Text fields come back as strings with their zero padding dropped, and numbers come back as
    // qint64.
    const std::optional<KettleWire::Packet> packet = KettleWire::decode(light);
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->code, 52);
    EXPECT_EQ(packet->values, (QVariantList{QStringLiteral("A1"), QStringLiteral("app-7"), qint64(1)}));

    // A start request of mode 70000 with an appointment at 07:05, 40 s ahead:
    // the minutes until it are a single-precision float.
    QByteArray start = QByteArray("\x37") + "A1" + appId("X");
    start += QByteArray::fromHex("70110100" "0000" "00" "01" "00" "0000" "0000" "00" "0000" "0000" "00" "0000" "01" "64"
                                 "1e00" "07" "05" "abaa2a3f");
    const std::optional<KettleWire::Packet> heat = KettleWire::decode(start);
    ASSERT_TRUE(heat);
    EXPECT_EQ(heat->code, 55);
    ASSERT_EQ(heat->values.size(), 20);
    EXPECT_EQ(heat->values.at(2).toLongLong(), 70000); // mode code
    EXPECT_EQ(heat->values.at(15).toInt(), 100); // target temperature
    EXPECT_EQ(heat->values.at(16).toInt(), 30);  // keep-warm minutes
    EXPECT_EQ(heat->values.at(17).toInt(), 7);
    EXPECT_EQ(heat->values.at(18).toInt(), 5);
    // 40 seconds is 40/60 minutes; the tolerance allows for single precision.
    EXPECT_NEAR(heat->values.at(19).toDouble(), 40.0 / 60.0, 1e-6);
    EXPECT_FALSE(KettleWire::decode(start.left(start.size() - 1))) << "the float's last byte is missing";

    // And back: the kettle writes what it reads.
    const std::optional<QByteArray> again = KettleWire::encode(55, heat->values);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->toHex(), start.toHex());

    // Empty input, a truncated payload and a lone unknown code byte all decode to nothing.
    EXPECT_FALSE(KettleWire::decode({}));
    EXPECT_FALSE(KettleWire::decode(light.left(light.size() - 1))) << "shorter than its layout";
    EXPECT_FALSE(KettleWire::decode(QByteArray("\x39", 1))) << "unknown code 57";
}

} // namespace

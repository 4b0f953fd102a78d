/*
 * Checks DataConverter's byte codecs. The parse functions turn a scalar, ASCII text or a raw
 * buffer into bytes, and the to functions read a value back, giving an empty result when the input
 * is shorter than the type's width or is not ASCII. Expected bytes are spelled out in hex, so
 * width and byte order are fixed by the test and not by the host.
 */
#include "Utils/Serialize/DataConverter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Lets inputs be written two hex digits per byte; QByteArray::fromHex skips characters that are
// not hex digits.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

} // namespace

// Every scalar written and read back against bytes written by hand: the byte
// order is little-endian whatever the host's is.
TEST(DataConverter, ScalarsHaveTheirWidthAndLittleEndianOrder)
{
    // Each case pairs a written value with the hex it must produce, and name labels a failing
    // case.
    struct Case { const char *name; QByteArray written; const char *bytes; };
    // For example, 0x01020304 must come out as 04 03 02 01, lowest byte first, and int -2 is two's
    // complement fe ff ff ff.
    const Case cases[] = {
        {"int -2", DataConverter::parseInt(-2), "feffffff"},
        {"int 0x01020304", DataConverter::parseInt(0x01020304), "04030201"},
        {"uint max", DataConverter::parseUInt(0xFFFFFFFFu), "ffffffff"},
        {"long -2", DataConverter::parseLong(-2), "feffffffffffffff"},
        {"long 0x0102030405060708", DataConverter::parseLong(0x0102030405060708LL), "0807060504030201"},
        {"ulong top bit", DataConverter::parseULong(0x8000000000000000ULL), "0000000000000080"},
        {"short 258", DataConverter::parseShort(258), "0201"},
        {"short -1", DataConverter::parseShort(-1), "ffff"},
        {"ushort 65535", DataConverter::parseUShort(65535), "ffff"},
        {"float 1.0", DataConverter::parseFloat(1.0f), "0000803f"},
        {"float -2.5", DataConverter::parseFloat(-2.5f), "000020c0"},
        {"double 1.0", DataConverter::parseDouble(1.0), "000000000000f03f"},
        {"byte 255", DataConverter::parseByte(255), "ff"},
        {"byte 0", DataConverter::parseByte(0), "00"},
    };
    // toHex gives lowercase digits, so the expected strings are lowercase too.
    for (const Case &c : cases)
        EXPECT_EQ(c.written.toHex(), QByteArray(c.bytes)) << c.name;
}

TEST(DataConverter, ReadersReadTheFirstBytesOfTheirWidth)
{
    const QByteArray minusTwo = hex("feffffff");
    EXPECT_EQ(DataConverter::toInt(minusTwo), -2);
    // The same four bytes read as unsigned give 2^32 - 2 = 4294967294.
    EXPECT_EQ(DataConverter::toUInt(minusTwo), 4294967294u);
    // toShort takes only the first two bytes, fe ff, which is -2 again; toUShort reads them as
    // 65534.
    EXPECT_EQ(DataConverter::toShort(minusTwo), -2);
    EXPECT_EQ(DataConverter::toUShort(minusTwo), 65534);
    EXPECT_EQ(DataConverter::toByte(hex("ff")), 255);
    EXPECT_EQ(DataConverter::toLong(hex("feffffffffffffff")), -2);
    EXPECT_EQ(DataConverter::toULong(hex("0000000000000080")), 0x8000000000000000ULL);
    EXPECT_EQ(DataConverter::toFloat(hex("0000c03f")), 1.5f);
    EXPECT_EQ(DataConverter::toDouble(hex("000000000000f03f")), 1.0);
    // Bytes after the width are not read.
    EXPECT_EQ(DataConverter::toShort(hex("0201ffff")), 258);
    // NaN never equals itself, so it cannot go through EXPECT_EQ; the read is checked to exist and
    // then tested with isnan.
    const auto nan = DataConverter::toDouble(hex("000000000000f87f"));
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(*nan));
}

TEST(DataConverter, ShortDataReadsNothing)
{
    const QByteArray three = hex("010203");
    // Three bytes are one short of the four an int or float needs, so the read gives nothing and
    // does not pad.
    EXPECT_FALSE(DataConverter::toInt(three));
    EXPECT_FALSE(DataConverter::toUInt(three));
    EXPECT_FALSE(DataConverter::toFloat(three));
    // Seven bytes are one short of the eight that the 64-bit types need.
    EXPECT_FALSE(DataConverter::toLong(hex("01020304050607")));
    EXPECT_FALSE(DataConverter::toULong(hex("01020304050607")));
    EXPECT_FALSE(DataConverter::toDouble(hex("01020304050607")));
    EXPECT_FALSE(DataConverter::toShort(hex("01")));
    EXPECT_FALSE(DataConverter::toUShort(hex("01")));
    // An empty array cannot give even a single byte.
    EXPECT_FALSE(DataConverter::toByte(QByteArray()));
}

TEST(DataConverter, TextIsAsciiWithNulsKept)
{
    // Each byte becomes one character, and the trailing NUL bytes are kept, so the length is 4 and
    // does not stop at the first zero.
    const auto text = DataConverter::toString(hex("41310000"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), 4);
    EXPECT_EQ(*text, QString::fromLatin1("A1\0\0", 4));
    // Empty input still gives a valid empty string, unlike the too-short numeric reads.
    EXPECT_EQ(DataConverter::toString(QByteArray()), QString(""));
    // c3 a9 lies above 0x7f, so the whole read is refused.
    EXPECT_FALSE(DataConverter::toString(hex("41c3a9")));

    EXPECT_EQ(DataConverter::parseString(QString::fromLatin1("A\0B", 3)), QByteArray("A\0B", 3));
    EXPECT_EQ(DataConverter::parseString(QString()), QByteArray());
    // Any character outside ASCII makes parseString give nothing, whether it is CJK or the Latin-1
    // letter é.
    EXPECT_FALSE(DataConverter::parseString(QStringLiteral("水壶")));
    EXPECT_FALSE(DataConverter::parseString(QStringLiteral("caf\u00e9")));

    // The length bounds the copy: only the first two of the three bytes are taken.
    EXPECT_EQ(DataConverter::parseBytes("\x01\x02\x03", 2), hex("0102"));
    // A null pointer gives an empty array even when the length is nonzero.
    EXPECT_EQ(DataConverter::parseBytes(nullptr, 4), QByteArray());
}

/*
 * Checks ParamConverter, which turns a Param value into little-endian bytes and back. How it does
 * so depends on the param's type name and on its length, which counts elements for numbers and
 * bytes or characters for byte and string types. Most tests are tables: each row is written with
 * paramValueToData or appendParamValueToData, sized with paramDataSize, and read back with
 * dataToParamValueFromDataStartIndex at an offset. The tables pin down when a decoded value is a
 * scalar or a list, how short values are padded, which numbers are refused as out of range, and
 * the bounds checks on reads. A failed read returns nullopt and leaves the value as it was.
 */
#include "Communication/Packet/Converter/ParamConverter.h"
#include "Communication/Packet/Param.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Builds a parameter keyed P with the given type and length. The default value is an invalid
// QVariant, which the converter writes as zeros, as the rows marked none show.
Param param(const QString &type, quint64 length, const QVariant &value = QVariant())
{
    Param p(QStringLiteral("P"), QString(), type, length);
    p.setValue(value);
    return p;
}

// Text followed by NUL characters, the form a fixed-length string reads back as. For example,
// nuls("A1", 4) is six characters long.
QString nuls(const char *text, int padding)
{
    return QString::fromLatin1(text) + QString(padding, QChar(u'\0'));
}

} // namespace

// Each row: a parameter with a value, its bytes written by hand, and the value
// read back from those bytes (none: read back equals the value given).
TEST(ParamConverter, KnownAnswers)
{
    // decoded stays invalid when the value read back should equal the value written.
    struct Case {
        const char *name;
        Param param;
        const char *bytes;
        QVariant decoded;
    };
    // A length above 1 makes the value a list padded with zeros to that count, so int 5 of 3
    // writes 12 bytes and reads back {5,0,0}. Numbers are little-endian: short 258 is 0x0102 and
    // goes out as 02 01. A double written to int is truncated, so 3.9 becomes 3.
    const Case cases[] = {
        {"int 5", param(INT_TYPE, 1, 5), "05000000", {}},
        {"int -2", param(INT_TYPE, 1, -2), "feffffff", {}},
        {"int 5 of 3", param(INT_TYPE, 3, 5), "050000000000000000000000", QVariantList{5, 0, 0}},
        {"int list", param(INT_TYPE, 2, QVariantList{1, -1}), "01000000ffffffff", {}},
        {"int truncates", param(INT_TYPE, 1, 3.9), "03000000", 3},
        {"int from bool", param(INT_TYPE, 1, true), "01000000", 1},
        {"uint max", param(UINT_TYPE, 1, 4294967295u), "ffffffff", {}},
        {"short 258", param(SHORT_TYPE, 1, 258), "0201", {}},
        {"short -1", param(SHORT_TYPE, 1, -1), "ffff", {}},
        {"ushort 65535", param(USHORT_TYPE, 1, 65535), "ffff", {}},
        {"ushort list padded", param(USHORT_TYPE, 3, QVariantList{7}), "070000000000", QVariantList{7, 0, 0}},
        {"long -2", param(LONG_TYPE, 1, qint64(-2)), "feffffffffffffff", {}},
        {"ulong top bit", param(ULONG_TYPE, 1, qulonglong(1) << 63), "0000000000000080", {}},
        {"float 1.0", param(FLOAT_TYPE, 1, 1.0), "0000803f", 1.0f},
        {"float list", param(FLOAT_TYPE, 2, QVariantList{1.5, 2.5}), "0000c03f00002040", QVariantList{1.5f, 2.5f}},
        {"double 1.0", param(DOUBLE_TYPE, 1, 1.0), "000000000000f03f", {}},
        {"byte 255", param(BYTE_TYPE, 1, 255), "ff", {}},
        {"byte 0", param(BYTE_TYPE, 1, 0), "00", {}},
        {"bytes padded", param(BYTE_TYPE, 4, QByteArray("\x01\x02")), "01020000", QByteArray("\x01\x02\0\0", 4)},
        {"bytes none", param(BYTE_TYPE, 4), "00000000", QByteArray(4, '\0')},
        {"string padded", param(STRING_TYPE, 6, QStringLiteral("A1")), "413100000000", nuls("A1", 4)},
        {"string none", param(STRING_TYPE, 3), "000000", nuls("", 3)},
        {"string NULs kept", param(STRING_TYPE, 3, nuls("A", 2)), "410000", {}},
        {"string exact", param(STRING_TYPE, 2, QStringLiteral("A1")), "4131", {}},
        {"int none of 2", param(INT_TYPE, 2), "0000000000000000", QVariantList{0, 0}},
        {"int of 0", param(INT_TYPE, 0), "", QVariantList{}},
    };
    const ParamConverter converter;
    for (const Case &c : cases) {
        // Half the length of the hex text. The int-of-0 row gives an empty array and a size of 0.
        const QByteArray expected = QByteArray::fromHex(c.bytes);
        EXPECT_EQ(converter.paramValueToData(c.param).toHex(), QByteArray(c.bytes)) << c.name;
        EXPECT_EQ(converter.paramDataSize(c.param), quint64(expected.size())) << c.name;

        // Read at an offset inside a larger payload.
        const QByteArray payload = "\xAA" + expected + "\xBB";
        // The copy keeps its type and length but its value is cleared, so a passing check shows
        // the value came from the bytes.
        Param read = c.param;
        read.setValue(QVariant());
        // Start index 1 skips the leading AA byte. The return value is the number of bytes
        // consumed, so the trailing BB must stay unread.
        EXPECT_EQ(converter.dataToParamValueFromDataStartIndex(read, payload, 1), quint64(expected.size())) << c.name;
        // Floats come back as float (1.0f), and strings keep their NUL padding; that is why those
        // rows give an explicit decoded value.
        const QVariant want = c.decoded.isValid() ? c.decoded : c.param.value();
        EXPECT_EQ(read.value(), want) << c.name << ": " << read.value().toString().toStdString();
    }
}

TEST(ParamConverter, ScalarOrListFormsFollowTheLength)
{
    // The QVariant type of a decoded value follows the type and length. A one-element int or
    // double gives a scalar, a single byte gives UInt, several bytes give a QByteArray, several
    // shorts give a QVariantList, and a string gives a QString.
    struct Case { Param param; const char *bytes; int typeId; };
    const Case cases[] = {
        {param(INT_TYPE, 1), "07000000", QMetaType::Int},
        {param(DOUBLE_TYPE, 1), "000000000000f03f", QMetaType::Double},
        {param(BYTE_TYPE, 1), "07", QMetaType::UInt},
        {param(BYTE_TYPE, 2), "0708", QMetaType::QByteArray},
        {param(SHORT_TYPE, 2), "07000800", QMetaType::QVariantList},
        {param(STRING_TYPE, 1), "41", QMetaType::QString},
    };
    const ParamConverter converter;
    // Each Case is copied so that every read can change its own param.
    for (Case c : cases) {
        converter.dataToParamValueFromDataStartIndex(c.param, QByteArray::fromHex(c.bytes), 0);
        EXPECT_EQ(c.param.value().typeId(), c.typeId) << c.param.type().toStdString();
    }
}

// Values the description has no room for are written whole, and a text that
// is not ASCII not at all: the payload handler refuses such packets by size.
TEST(ParamConverter, OverlongAndNonAsciiValuesChangeTheSize)
{
    const ParamConverter converter;
    // Length 2 describes four bytes, yet all three elements are written, six bytes in all. The
    // caller has to notice the wrong size.
    EXPECT_EQ(converter.paramValueToData(param(USHORT_TYPE, 2, QVariantList{1, 2, 3})).toHex(), "010002000300");
    EXPECT_EQ(converter.paramValueToData(param(STRING_TYPE, 2, QStringLiteral("A12"))).toHex(), "413132");
    EXPECT_EQ(converter.paramValueToData(param(BYTE_TYPE, 2, QByteArray("abc"))).toHex(), "616263");
    // A non-ASCII string writes nothing at all, and so does an unknown type name such as text.
    EXPECT_EQ(converter.paramValueToData(param(STRING_TYPE, 4, QStringLiteral("水"))), QByteArray());
    EXPECT_EQ(converter.paramValueToData(param(QStringLiteral("text"), 4, 1)), QByteArray());
}

TEST(ParamConverter, ReadsCheckTheirBounds)
{
    const ParamConverter converter;
    // Three bytes, so every row is measured against an end at index 3.
    const QByteArray three = QByteArray::fromHex("010203");
    struct Case { Param param; quint64 start; std::optional<quint64> used; };
    // A SHORT at index 1 fits exactly, using two bytes, while at index 2 it runs one byte past the
    // end. A zero-length read at the end uses 0 bytes. A length of 2^62 longs and a start of ~0
    // would both wrap a 64-bit sum, so they must fail. An unknown type returns 0 and keeps its
    // value 9.
    const Case cases[] = {
        {param(INT_TYPE, 1), 0, std::nullopt},
        {param(SHORT_TYPE, 1), 1, 2},
        {param(SHORT_TYPE, 1), 2, std::nullopt},
        {param(BYTE_TYPE, 1), 3, std::nullopt},
        {param(BYTE_TYPE, 0), 3, 0},
        {param(STRING_TYPE, 4), 0, std::nullopt},
        {param(LONG_TYPE, quint64(1) << 62), 0, std::nullopt},
        {param(BYTE_TYPE, 1), ~quint64(0), std::nullopt},
        {param(QStringLiteral("text"), 4, 9), 0, 0},
    };
    for (const Case &c : cases) {
        Param read = c.param;
        const QVariant before = read.value();
        EXPECT_EQ(converter.dataToParamValueFromDataStartIndex(read, three, c.start), c.used)
            << read.type().toStdString() << " at " << c.start;
        // A failed read must leave the earlier value in place, and so must a read of an unknown
        // type even when it succeeds.
        if (!c.used || read.kind() == Param::Kind::Unknown) {
            EXPECT_EQ(read.value(), before);
        }
    }
    // 2^62 elements of eight bytes each make 2^65 bytes. The size saturates at the largest quint64
    // instead of wrapping to a small number.
    EXPECT_EQ(converter.paramDataSize(param(LONG_TYPE, quint64(1) << 62)), ~quint64(0));
}

TEST(ParamConverter, NonAsciiTextReadsAsNoValueButTakesItsBytes)
{
    const ParamConverter converter;
    Param text = param(STRING_TYPE, 2, QStringLiteral("old"));
    // c3 a9 are not ASCII bytes. Both are still consumed so that later params stay aligned, but
    // the old value is replaced by an invalid QVariant.
    EXPECT_EQ(converter.dataToParamValueFromDataStartIndex(text, QByteArray::fromHex("c3a9"), 0), 2u);
    EXPECT_FALSE(text.value().isValid());
}

TEST(ParamConverter, ValueArrays)
{
    // No value gives an empty list, a scalar gives a one-element list, and a list comes back as it
    // is.
    EXPECT_EQ(ParamConverter::getParamValueArray(param(INT_TYPE, 1)), QVariantList());
    EXPECT_EQ(ParamConverter::getParamValueArray(param(INT_TYPE, 1, 4)), QVariantList{4});
    EXPECT_EQ(ParamConverter::getParamValueArray(param(INT_TYPE, 2, QVariantList{1, 2})), (QVariantList{1, 2}));
}

// A number that would be cut to fit its type is refused, and nothing is
// written; the edges of each range still go out.
TEST(ParamConverter, NumbersOutsideTheirTypeAreRefused)
{
    struct Case { const char *name; Param param; bool written; };
    // A number is refused when it cannot be held by the type once any fraction is cut off: 255.9
    // goes out as 255, but 256.0 does not. Text is parsed first, and one bad element refuses the
    // whole list. Float and double take any number, NaN included.
    const Case cases[] = {
        {"byte 256", param(BYTE_TYPE, 1, 256), false},
        {"byte -1", param(BYTE_TYPE, 1, -1), false},
        {"byte 255.9 truncates to 255", param(BYTE_TYPE, 1, 255.9), true},
        {"byte 256.0", param(BYTE_TYPE, 1, 256.0), false},
        {"byte from text 300", param(BYTE_TYPE, 1, QStringLiteral("300")), false},
        {"ushort 65536", param(USHORT_TYPE, 1, 65536), false},
        {"ushort -1", param(USHORT_TYPE, 1, -1), false},
        {"short -32768", param(SHORT_TYPE, 1, -32768), true},
        {"short 32768", param(SHORT_TYPE, 1, 32768), false},
        {"int min", param(INT_TYPE, 1, qint64(-2147483648LL)), true},
        {"int over", param(INT_TYPE, 1, qint64(2147483648LL)), false},
        {"uint max", param(UINT_TYPE, 1, qint64(4294967295LL)), true},
        {"uint over", param(UINT_TYPE, 1, qint64(4294967296LL)), false},
        {"long from a too large unsigned", param(LONG_TYPE, 1, qulonglong(1) << 63), false},
        {"long from 2^63 as a double", param(LONG_TYPE, 1, 9223372036854775808.0), false},
        {"ulong -1", param(ULONG_TYPE, 1, -1), false},
        {"ulong max", param(ULONG_TYPE, 1, ~qulonglong(0)), true},
        {"list with one bad element", param(USHORT_TYPE, 2, QVariantList{1, 65536}), false},
        {"float takes any number", param(FLOAT_TYPE, 1, 1e30), true},
        {"ulong 2^64 as a double", param(ULONG_TYPE, 1, 18446744073709551616.0), false},
        {"ulong 1e20", param(ULONG_TYPE, 1, 1e20), false},
        {"ulong from text 2^64", param(ULONG_TYPE, 1, QStringLiteral("18446744073709551616")), false},
        {"ulong infinity", param(ULONG_TYPE, 1, std::numeric_limits<double>::infinity()), false},
        {"ulong NaN", param(ULONG_TYPE, 1, std::numeric_limits<double>::quiet_NaN()), false},
        {"long from text 2^63", param(LONG_TYPE, 1, QStringLiteral("9223372036854775808")), false},
        {"long from text below -2^63", param(LONG_TYPE, 1, QStringLiteral("-9223372036854775809")), false},
        {"long from text -2^63", param(LONG_TYPE, 1, QStringLiteral("-9223372036854775808")), true},
        {"long -infinity", param(LONG_TYPE, 1, -std::numeric_limits<double>::infinity()), false},
        {"int NaN", param(INT_TYPE, 1, std::numeric_limits<double>::quiet_NaN()), false},
        {"double takes NaN", param(DOUBLE_TYPE, 1, std::numeric_limits<double>::quiet_NaN()), true},
    };
    const ParamConverter converter;
    for (const Case &c : cases) {
        // The data starts as four bytes, so a refused write must leave only head. Any growth means
        // bytes went out.
        QByteArray data("head");
        EXPECT_EQ(converter.appendParamValueToData(c.param, data), c.written) << c.name;
        EXPECT_EQ(data.size() > 4, c.written) << c.name;
    }
}

// Unsigned 64-bit values above the signed range go out as themselves, given
// as a double or as text, never cut to the signed maximum.
TEST(ParamConverter, UnsignedValuesAboveTheSignedRangeKeepTheirBits)
{
    struct Case { const char *name; QVariant value; QByteArray bytes; };
    // Values above 2^63-1 must take an unsigned path. 2^63 as a double sets only the top bit,
    // 00..80. Text with a leading space or a plus sign is still accepted.
    const Case cases[] = {
        {"2^63 as a double", 9223372036854775808.0, QByteArray::fromHex("0000000000000080")},
        {"1e19 as a double", 1e19, QByteArray::fromHex("0000e8890423c78a")},
        {"largest double below 2^64", 18446744073709549568.0, QByteArray::fromHex("00f8ffffffffffff")},
        {"2^64 - 1 as text", QStringLiteral(" 18446744073709551615"), QByteArray::fromHex("ffffffffffffffff")},
        {"2^63 + 1 as text", QStringLiteral("+9223372036854775809"), QByteArray::fromHex("0100000000000080")},
    };
    const ParamConverter converter;
    for (const Case &c : cases) {
        QByteArray data;
        EXPECT_TRUE(converter.appendParamValueToData(param(ULONG_TYPE, 1, c.value), data)) << c.name;
        EXPECT_EQ(data.toHex(), c.bytes.toHex()) << c.name;
    }
}

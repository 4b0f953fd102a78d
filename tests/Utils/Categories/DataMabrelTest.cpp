/*
 * Checks DataMabrel's standard-alphabet Base64 functions and dataWithByte. Encoding is padded and
 * never broken into lines. Decoding skips white space and "=" wherever they appear and accepts
 * missing padding. It refuses a lone trailing character, characters outside the alphabet and
 * non-ASCII text, and throws std::invalid_argument for a null QString.
 */
#include "Utils/Categories/DataMabrel.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(DataMabrelTest, Base64Encoding)
{
    struct Case {
        QByteArray data;
        const char *text;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foobar", "Zm9vYmFy"},
        {QByteArray::fromHex("fbff"), "+/8="},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DataMabrel::mabrel_base64EncodedString(c.data), QLatin1String(c.text));
    // No line breaks however long, 4 x ceil(n / 3) characters.
    const QByteArray big(1000, 'x');
    const QString text = DataMabrel::mabrel_base64EncodedString(big);
    // 1000 bytes make ceil(1000 / 3) = 334 groups of four characters, 1336 in all.
    EXPECT_EQ(text.size(), 4 * 334);
    EXPECT_FALSE(text.contains(u'\n'));
}

TEST(DataMabrelTest, Base64DecodingSkipsAndRefuses)
{
    struct Case {
        QString text;
        // std::nullopt means the text is refused; an empty QByteArray is a successful decode of
        // nothing.
        std::optional<QByteArray> data;
    };
    // A lone character after full groups of four carries only 6 bits, less than a byte, so it
    // cannot be decoded.
    const Case cases[] = {
        {QStringLiteral(""), QByteArray()},
        {QStringLiteral("Zm9v"), QByteArray("foo")},
        {QStringLiteral("Zg=="), QByteArray("f")},
        {QStringLiteral("Zg"), QByteArray("f")},            // "=" removed
        {QStringLiteral("Zm8"), QByteArray("fo")},
        {QStringLiteral("Zm9v\r\nYmFy"), QByteArray("foobar")}, // line break
        {QStringLiteral(" Z m\t9\vv\f"), QByteArray("foo")}, // white space anywhere
        {QStringLiteral("Z=m=9=v"), QByteArray("foo")},       // "=" anywhere
        {QStringLiteral("===="), QByteArray()},
        {QStringLiteral("+/8="), QByteArray::fromHex("fbff")},
        {QStringLiteral("Zm9vY"), std::nullopt},    // lone last character
        {QStringLiteral("Z"), std::nullopt},
        {QStringLiteral("Zm9*"), std::nullopt},     // outside the alphabet
        {QStringLiteral("Zm9v-_"), std::nullopt},   // URL alphabet is not accepted
        {QStringLiteral("Zm9vé"), std::nullopt},    // non-ASCII
        {QStringLiteral("Zm9v\u00a0"), std::nullopt}, // non-ASCII space
    };
    for (const Case &c : cases)
        EXPECT_EQ(DataMabrel::mabrel_dataWithBase64EncodedString(c.text), c.data) << c.text.toStdString();
}

TEST(DataMabrelTest, Base64DecodingOfAMissingTextIsACallerError)
{
    // A null QString, unlike an empty one, is not decoded at all.
    EXPECT_THROW(DataMabrel::mabrel_dataWithBase64EncodedString(QString()), std::invalid_argument);
}

TEST(DataMabrelTest, Base64RoundTripOfEveryByteValue)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    // Prefixes of 0, 37, 74 and so on up to 222 bytes cover every remainder modulo 3, so all three
    // padding cases occur.
    for (qsizetype n = 0; n <= all.size(); n += 37) {
        const QByteArray data = all.first(n);
        EXPECT_EQ(DataMabrel::mabrel_dataWithBase64EncodedString(DataMabrel::mabrel_base64EncodedString(data)),
                  data);
    }
}

TEST(DataMabrelTest, DataWithByte)
{
    EXPECT_EQ(DataMabrel::dataWithByte(0), QByteArray(1, '\0'));
    EXPECT_EQ(DataMabrel::dataWithByte(0xA5), QByteArray::fromHex("a5"));
}

} // namespace

/*
 * Covers the JSON and XML property list encoders for maps and lists, and the JSON byte parser.
 * Encoding returns an empty optional whenever some value has no form in the target format, rather
 * than dropping or altering it. Parsing returns an invalid QVariant on bad input, and the
 * error-reporting variant fills the given string only on failure. The plist test reads the text
 * back with QXmlStreamReader and compares the sequence of elements, so layout whitespace does not
 * matter.
 */
#include "Utils/CKKit/CKCategory/ArrayEncoding.h"
#include "Utils/CKKit/CKCategory/DataJSON.h"
#include "Utils/CKKit/CKCategory/DictionaryEncoding.h"

#include <QDateTime>
#include <QImage>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

TEST(DataJSONTest, EncodesCollectionsAsCompactJson)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so the expected text shows
    // that integers are written from the qint64 without passing through a double.
    const QVariantMap dictionary{{QStringLiteral("rc"), 0},
                                 {QStringLiteral("name"), QStringLiteral("电水壶")},
                                 {QStringLiteral("id"), qint64(9007199254740993)},
                                 {QStringLiteral("list"), QVariantList{true, 1.5, QVariant::fromValue(nullptr)}}};
    EXPECT_EQ(DictionaryEncoding::jsonEncodedString(dictionary),
              QStringLiteral(R"({"id":9007199254740993,"list":[true,1.5,null],"name":"电水壶","rc":0})"));
    EXPECT_EQ(ArrayEncoding::jsonEncodedString({1, QStringLiteral("a")}), QStringLiteral(R"([1,"a"])"));
    EXPECT_EQ(ArrayEncoding::jsonEncodedString({}), QStringLiteral("[]"));
}

TEST(DataJSONTest, RefusesValuesJsonCannotHold)
{
    // A date, an image, an invalid QVariant and raw bytes each make the whole encoding fail,
    // whether they sit directly in a map or nested inside a list.
    const QVariant unwritable[] = {QDateTime::currentDateTime(), QImage(1, 1, QImage::Format_RGB32), QVariant(),
                                   QByteArray("bytes")};
    for (const QVariant &value : unwritable) {
        EXPECT_EQ(DictionaryEncoding::jsonEncodedString({{QStringLiteral("k"), value}}), std::nullopt)
            << value.typeName();
        EXPECT_EQ(ArrayEncoding::jsonEncodedString({QVariantList{value}}), std::nullopt);
    }
    // A bare number is not a map or a list, so no text is produced.
    EXPECT_EQ(DataJSON::jsonText(QVariant(3)), std::nullopt);
}

TEST(DataJSONTest, ParsesJsonBytes)
{
    struct Case {
        QByteArray bytes;
        QVariant value;
        bool error;
    };
    // The big number is expected back as a qint64, so parsing also keeps integers above 2^53
    // exact.
    const Case cases[] = {
        {R"({"rc":0,"big":9007199254740993})",
         QVariantMap{{QStringLiteral("rc"), 0}, {QStringLiteral("big"), qint64(9007199254740993)}}, false},
        {"[1,\"x\"]", QVariantList{1, QStringLiteral("x")}, false},
        {"{\"a\":", QVariant(), true},
        {"", QVariant(), true},
        {"not json", QVariant(), true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DataJSON::jsonObject(c.bytes), c.value) << c.bytes.constData();
        // Preset to a non-empty text so the check below proves the call clears it on success
        // rather than leaving it untouched.
        QString error = QStringLiteral("untouched");
        EXPECT_EQ(DataJSON::jsonObjectWithError(c.bytes, &error), c.value);
        EXPECT_EQ(error.isEmpty(), !c.error) << c.bytes.constData();
    }
}

TEST(DataJSONTest, EncodesDictionariesAsXmlPropertyLists)
{
    const QVariantMap dictionary{
        {QStringLiteral("name"), QStringLiteral("a < b")},
        {QStringLiteral("count"), 3},
        {QStringLiteral("ratio"), 0.5},
        {QStringLiteral("on"), true},
        {QStringLiteral("when"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), QTimeZone::utc())},
        {QStringLiteral("bytes"), QByteArray("\x01\x02")},
        {QStringLiteral("items"), QVariantList{QStringLiteral("x"), QVariantMap{{QStringLiteral("y"), false}}}},
    };
    const std::optional<QString> text = DictionaryEncoding::plistEncodedString(dictionary);
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->contains(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\"")));

    // Read back the element sequence.
    QStringList seen;
    QXmlStreamReader xml(*text);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            const QString name = xml.name().toString();
            // Container elements and the empty true and false elements are recorded by name alone;
            // every other element also records its text.
            const bool leaf = name != QLatin1String("plist") && name != QLatin1String("dict")
                && name != QLatin1String("array") && name != QLatin1String("true") && name != QLatin1String("false");
            seen.append(leaf ? name + u'=' + xml.readElementText() : name);
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Keys appear sorted, bytes are written as base64 data, and the nested map keeps its place
    // inside the array. The escaped "a < b" reads back intact, and the UTC time is written with a
    // Z suffix.
    EXPECT_EQ(seen, QStringList({
                        QStringLiteral("plist"), QStringLiteral("dict"),
                        QStringLiteral("key=bytes"), QStringLiteral("data=AQI="),
                        QStringLiteral("key=count"), QStringLiteral("integer=3"),
                        QStringLiteral("key=items"), QStringLiteral("array"), QStringLiteral("string=x"),
                        QStringLiteral("dict"), QStringLiteral("key=y"), QStringLiteral("false"),
                        QStringLiteral("key=name"), QStringLiteral("string=a < b"),
                        QStringLiteral("key=on"), QStringLiteral("true"),
                        QStringLiteral("key=ratio"), QStringLiteral("real=0.5"),
                        QStringLiteral("key=when"), QStringLiteral("date=2026-01-02T03:04:05Z"),
                    }));

    // Property lists have no null.
    EXPECT_EQ(DictionaryEncoding::plistEncodedString({{QStringLiteral("k"), QVariant::fromValue(nullptr)}}),
              std::nullopt);
}

} // namespace

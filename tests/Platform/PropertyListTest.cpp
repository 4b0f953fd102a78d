/*
 * Checks that PropertyList turns an XML property list into a QVariant tree. A dict becomes a
 * QVariantMap and an array a QVariantList, and the scalar elements become strings, 64-bit
 * integers, doubles, booleans, byte arrays and date-times. It reads from bytes, from a file or
 * from the Qt resource system, and gives an invalid QVariant for empty, foreign, truncated or too
 * deeply nested input.
 */
#include "Platform/PropertyList.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const char xml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>text</key><string>水壶 A1</string>
  <key>count</key><integer>-5</integer>
  <key>big</key><integer>9000000000</integer>
  <key>ratio</key><real>1.5</real>
  <key>yes</key><true/>
  <key>bytes</key><data>AQID</data>
  <key>when</key><date>2001-01-01T00:00:10Z</date>
  <key>list</key><array><string>a</string><dict/></array>
</dict>
</plist>)";

} // namespace

TEST(PropertyList, XmlBecomesAVariantTree)
{
    const QVariantMap root = PropertyList::fromData(QByteArray(xml)).toMap();
    EXPECT_EQ(root.value("text").toString(), QStringLiteral("水壶 A1"));
    // Every integer becomes a LongLong whatever its size, so 9000000000, which does not fit in 32
    // bits, keeps its value.
    EXPECT_EQ(root.value("count").typeId(), QMetaType::LongLong);
    EXPECT_EQ(root.value("count").toLongLong(), -5);
    EXPECT_EQ(root.value("big").toLongLong(), 9000000000LL);
    EXPECT_DOUBLE_EQ(root.value("ratio").toDouble(), 1.5);
    EXPECT_EQ(root.value("yes"), QVariant(true));
    // The data element holds base64, and AQID yields the three bytes 1, 2 and 3.
    EXPECT_EQ(root.value("bytes").toByteArray(), QByteArray("\x01\x02\x03"));
    EXPECT_EQ(root.value("when").toDateTime(), QDateTime::fromString("2001-01-01T00:00:10Z", Qt::ISODate));
    const QVariantList list = root.value("list").toList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).toString(), "a");
    // An empty dict still comes back as a map, not as an invalid QVariant.
    EXPECT_EQ(list.at(1).typeId(), QMetaType::QVariantMap);
}

TEST(PropertyList, FilesAndTheBundleAreRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("x.plist"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml);
    file.close();
    EXPECT_EQ(PropertyList::fromFile(file.fileName()).toMap().value("count").toInt(), -5);
    // The path with the :/ prefix is read from the Qt resource system, not from disk.
    EXPECT_EQ(PropertyList::fromFile(":/ProtocolDescs.plist").toMap().value("key").toString(), "default");
    EXPECT_FALSE(PropertyList::fromFile(dir.filePath("missing.plist")).isValid());
}

TEST(PropertyList, BrokenOrTooDeepInputGivesNothing)
{
    EXPECT_FALSE(PropertyList::fromData(QByteArray()).isValid());
    EXPECT_FALSE(PropertyList::fromData(QByteArray("not a property list")).isValid());
    // The first 200 bytes of the fixture end long before its closing tags, so the parser sees
    // unclosed elements and gives nothing.
    EXPECT_FALSE(PropertyList::fromData(QByteArray(xml).left(200)).isValid());

    // Wraps a true in the given number of nested arrays.
    auto nested = [](int depth) {
        return "<plist version=\"1.0\">" + QByteArray("<array>").repeated(depth) + "<true/>"
               + QByteArray("</array>").repeated(depth) + "</plist>";
    };
    // Exactly maxDepth levels of array are accepted, and one more level makes the whole input fail
    // rather than yield a partial tree.
    EXPECT_TRUE(PropertyList::fromData(nested(PropertyList::maxDepth)).isValid());
    EXPECT_FALSE(PropertyList::fromData(nested(PropertyList::maxDepth + 1)).isValid());
}

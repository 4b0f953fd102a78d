#include "Service/DeviceGuid.h"

#include <gtest/gtest.h>

namespace {

QString withSerial(const QString &serial)
{
    return QStringLiteral("drev3433H") + serial;
}

QString code(char32_t point)
{
    return QString::fromUcs4(&point, 1);
}

TEST(DeviceGuidTest, AcceptsAnyBrandAndOnlySerialsThatStayOneTopicLevel)
{
    const QString nul(QChar(u'\0'));
    const QString longest(DeviceGuid::MaxSerialBytes, u'7');
    // 'é' is two bytes in UTF-8: the limit counts bytes, not characters.
    const QString longestTwoByte = QString(DeviceGuid::MaxSerialBytes / 2, u'é');
    const QString accepted[] = {
        QStringLiteral("drev3433H201400000000"),
        QStringLiteral("drev3402Habc123XYZ"),
        QStringLiteral("drev3461H5"),
        // The brand word is never read.
        QStringLiteral("xxxx3461H5"),
        QStringLiteral("DREV3433H123"),
        QStringLiteral("a/+#3433H123"),
        nul + nul + nul + nul + QStringLiteral("3433H123"),
        // Serials of any script, blanks and punctuation stay one level.
        withSerial(QStringLiteral("12 34")),
        withSerial(QStringLiteral("12é")),
        withSerial(QStringLiteral("١٢")),
        withSerial(QStringLiteral("水壶-01_$.")),
        withSerial(code(0x1F600)),
        withSerial(code(0xFFFD)),
        withSerial(code(0xA0)),
        withSerial(longest),
        withSerial(longestTwoByte),
    };
    for (const QString &input : accepted) {
        SCOPED_TRACE(input.left(40).toStdString());
        EXPECT_EQ(DeviceGuid::accepted(input), input);
    }
    // A fixed-length packet field pads with NULs.
    EXPECT_EQ(DeviceGuid::accepted(QStringLiteral("drev3448H123") + nul + nul + nul), QStringLiteral("drev3448H123"));

    const QString refused[] = {
        // No serial number, or no model.
        QStringLiteral("drev3448H"),
        QStringLiteral("drev3448H") + nul,
        QStringLiteral("3433H123"),
        QString(),
        QStringLiteral(""),
        // Unknown model code, or one in the wrong case.
        QStringLiteral("drev9999H123"),
        QStringLiteral("drev3433h123"),
        // A level separator or a wildcard would change the topic.
        withSerial(QStringLiteral("12+")),
        withSerial(QStringLiteral("#")),
        withSerial(QStringLiteral("1/2")),
        withSerial(QStringLiteral("1/#")),
        withSerial(QStringLiteral("/")),
        // NUL and the other control characters.
        withSerial(QStringLiteral("1") + nul + QStringLiteral("2")),
        withSerial(QStringLiteral("12\n")),
        withSerial(QStringLiteral("1\t2")),
        withSerial(code(0x1F)),
        withSerial(code(0x7F)),
        withSerial(code(0x85)),
        withSerial(code(0x9F)),
        // Non-characters.
        withSerial(code(0xFFFE)),
        withSerial(code(0xFFFF)),
        withSerial(code(0xFDD0)),
        withSerial(code(0xFDEF)),
        withSerial(code(0x1FFFE)),
        withSerial(code(0x10FFFF)),
        // Surrogates without their pair have no UTF-8.
        withSerial(QString(QChar(0xD83D))),
        withSerial(QString(QChar(0xDE00)) + QStringLiteral("1")),
        withSerial(QString(QChar(0xDE00)) + QChar(0xD83D)),
        // One byte more than the longest topic allows.
        withSerial(longest + QStringLiteral("7")),
        withSerial(longestTwoByte + QStringLiteral("é")),
    };
    for (const QString &input : refused) {
        SCOPED_TRACE(input.left(40).toStdString());
        EXPECT_EQ(DeviceGuid::accepted(input), std::nullopt);
    }
}

} // namespace

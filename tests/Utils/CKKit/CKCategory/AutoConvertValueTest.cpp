/*
 * Checks how the value readers turn a QVariant of any type into an integer, a double or a bool,
 * and how the narrow int and float readers clamp. One table drives all three wide readers, so each
 * row shows how a single input is read three ways. Null and container inputs give zero and false.
 * Numbers and numeric text are parsed leniently. Values beyond the qint64 range saturate instead
 * of wrapping.
 */
#include "Utils/CKKit/CKCategory/AutoConvertValue.h"

#include <QJsonValue>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(AutoConvertValue, ReadsNumbersTextsAndNothingElse)
{
    struct Case { QVariant value; qint64 integer; double real; bool boolean; };
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    // Text is read from its leading number: "12abc" gives 12, "-4.5e1x" gives -45.0 as a double
    // but -4 as an integer, and "007" gives 7. The bool column does not follow the number: "YES"
    // and "true" read true while their numbers are 0, and ".5" reads 0.5 yet false. A QByteArray
    // of digits is not read as text.
    const Case cases[] = {
        {QVariant(), 0, 0.0, false},
        {QVariant::fromValue(nullptr), 0, 0.0, false},
        {QJsonValue(QJsonValue::Null).toVariant(), 0, 0.0, false},
        {QVariant(7), 7, 7.0, true},
        {QVariant(true), 1, 1.0, true},
        {QVariant(-3.9), -3, -3.9, true},
        {QVariant(1e30), max, 1e30, true},
        {QVariant(-1e30), min, -1e30, true},
        {QVariant(std::nan("")), 0, std::nan(""), true},
        {QVariant(std::numeric_limits<qulonglong>::max()), max, 18446744073709551615.0, true},
        {QVariant(QStringLiteral("12abc")), 12, 12.0, true},
        {QVariant(QStringLiteral("  -4.5e1x")), -4, -45.0, true},
        {QVariant(QStringLiteral(".5")), 0, 0.5, false},
        {QVariant(QStringLiteral("abc")), 0, 0.0, false},
        {QVariant(QStringLiteral("")), 0, 0.0, false},
        {QVariant(QStringLiteral("-")), 0, 0.0, false},
        {QVariant(QStringLiteral("99999999999999999999")), max, 1e20, true},
        {QVariant(QStringLiteral("-99999999999999999999")), min, -1e20, true},
        {QVariant(QStringLiteral("-9223372036854775808")), min, -9223372036854775808.0, true},
        {QVariant(QStringLiteral("YES")), 0, 0.0, true},
        {QVariant(QStringLiteral("true")), 0, 0.0, true},
        {QVariant(QStringLiteral("007")), 7, 7.0, true},
        {QVariant(QStringLiteral("no")), 0, 0.0, false},
        {QVariant(QVariantList{1}), 0, 0.0, false},
        {QVariant(QVariantMap{{"a", 1}}), 0, 0.0, false},
        {QVariant(QByteArray("12")), 0, 0.0, false},
    };
    int row = 0;
    for (const Case &c : cases) {
        EXPECT_EQ(integerValue(c.value), c.integer) << "row " << row;
        // NaN never compares equal to itself, so that row is checked with isnan instead.
        if (std::isnan(c.real))
            EXPECT_TRUE(std::isnan(doubleValue(c.value))) << "row " << row;
        else
            EXPECT_DOUBLE_EQ(doubleValue(c.value), c.real) << "row " << row;
        EXPECT_EQ(boolValue(c.value), c.boolean) << "row " << row;
        ++row;
    }
}

TEST(AutoConvertValue, NarrowReadingsSaturate)
{
    // 2^40 exceeds the 32-bit range, so intValue clamps to the qint32 limit on either side.
    EXPECT_EQ(intValue(QVariant(qint64(1) << 40)), std::numeric_limits<qint32>::max());
    EXPECT_EQ(intValue(QVariant(-(qint64(1) << 40))), std::numeric_limits<qint32>::min());
    EXPECT_EQ(intValue(QVariant(QStringLiteral("-12"))), -12);
    EXPECT_FLOAT_EQ(floatValue(QVariant(QStringLiteral("1.5"))), 1.5f);
}

#include "Service/DeviceGuid.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    QString input;
    std::optional<QString> expected;
};

TEST(DeviceGuidTest, AcceptsOnlyTheDocumentedShape)
{
    const QString nul(QChar(u'\0'));
    const Case cases[] = {
        {QStringLiteral("drev3433H201400000000"), QStringLiteral("drev3433H201400000000")},
        {QStringLiteral("drev3402Habc123XYZ"), QStringLiteral("drev3402Habc123XYZ")},
        {QStringLiteral("drev3461H5"), QStringLiteral("drev3461H5")},
        // A fixed-length packet field pads with NULs.
        {QStringLiteral("drev3448H123") + nul + nul + nul, QStringLiteral("drev3448H123")},
        // No serial number.
        {QStringLiteral("drev3448H"), std::nullopt},
        {QStringLiteral("drev3448H") + nul, std::nullopt},
        // Unknown model code, or one in the wrong case.
        {QStringLiteral("drev9999H123"), std::nullopt},
        {QStringLiteral("drev3433h123"), std::nullopt},
        // Another brand word.
        {QStringLiteral("xxxx3433H123"), std::nullopt},
        {QStringLiteral("DREV3433H123"), std::nullopt},
        // Topic wildcards and separators must never reach a subscription.
        {QStringLiteral("drev3433H12+"), std::nullopt},
        {QStringLiteral("drev3433H#"), std::nullopt},
        {QStringLiteral("drev3433H1/2"), std::nullopt},
        {QStringLiteral("drev3433H1/#"), std::nullopt},
        // A NUL inside, white space, non-ASCII letters and digits.
        {QStringLiteral("drev3433H1") + nul + QStringLiteral("2"), std::nullopt},
        {QStringLiteral("drev3433H 12"), std::nullopt},
        {QStringLiteral("drev3433H12\n"), std::nullopt},
        {QStringLiteral("drev3433H12é"), std::nullopt},
        {QStringLiteral("drev3433H١٢"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral(""), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(DeviceGuid::accepted(c.input), c.expected);
    }
}

} // namespace

#include "Service/RestReply.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {
QJsonValue parsed(const char *json)
{
    return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().first();
}
} // namespace

TEST(RestReply, IntegersAreSixtyFourBitAndNeverSilentlyZero)
{
    struct Case
    {
        const char *json;
        std::optional<qint64> expected;
    };
    const Case cases[] = {
        {"0", 0},
        {"1700000000123", 1700000000123},
        {"9007199254740993", 9007199254740993},   // beyond a double's exact range
        {"-5", -5},
        {"1.7e12", 1700000000000},
        {"\"1700000000123\"", 1700000000123},
        {"2.5", std::nullopt},
        {"\"abc\"", std::nullopt},
        {"null", std::nullopt},
        {"true", std::nullopt},
        {"{}", std::nullopt},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.json);
        EXPECT_EQ(RestReply::integer(parsed(test.json)), test.expected);
    }
    EXPECT_EQ(RestReply::integer(QJsonValue(QJsonValue::Undefined)), std::nullopt);
}

TEST(RestReply, RcReadsAsZeroWhenMissing)
{
    EXPECT_EQ(RestReply::rc(QJsonObject{}), 0);
    EXPECT_EQ(RestReply::rc(QJsonObject{{"rc", 1013}}), 1013);
    EXPECT_EQ(RestReply::rc(parsed(R"({"rc":-1000})").toObject()), -1000);
}

TEST(RestReply, MillisecondTimesReadAsWholeSeconds)
{
    const std::optional<QDateTime> date = RestReply::date(parsed("1700000000999"));
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(date->toMSecsSinceEpoch(), 1700000000000);
    EXPECT_FALSE(RestReply::date(parsed("null")).has_value());
}

/*
 * Unit tests of RestReply's parsing helpers on JSON values built in memory. They cover reading
 * 64-bit integers, reading rc with distinct results for a missing and a garbled value, the
 * garbled-rc text shared by both code tables, and millisecond times cut down to whole seconds.
 */
#include "Service/NetworkManager.h"
#include "Service/RestReply.h"
#include "Service/UserManager.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {
QJsonValue parsed(const char *json)
{
    // Wrapping in brackets lets a bare scalar such as 0 or "abc" parse as an array, and first()
    // takes the single element back out.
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
    // Whole numbers are accepted as JSON numbers, in exponent form or as digit strings; fractions,
    // other strings, null, booleans and objects give nullopt.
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
    // Undefined, the value of a missing key, also gives nullopt.
    EXPECT_EQ(RestReply::integer(QJsonValue(QJsonValue::Undefined)), std::nullopt);
}

// A missing "rc" is success; one that is there but no integer is a failure
// with a code of its own, never success.
TEST(RestReply, RcReadsAsZeroWhenMissingAndAsGarbledWhenNoInteger)
{
    struct Case
    {
        const char *reply;
        qint64 expected;
    };
    const Case cases[] = {
        {R"({})", 0},
        {R"({"code":"1234"})", 0},
        {R"({"rc":0})", 0},
        {R"({"rc":1013})", 1013},
        {R"({"rc":-1000})", -1000},
        {R"({"rc":"1013"})", 1013},
        {R"({"rc":null})", RestReply::GarbledRc},
        {R"({"rc":"abc"})", RestReply::GarbledRc},
        {R"({"rc":""})", RestReply::GarbledRc},
        {R"({"rc":true})", RestReply::GarbledRc},
        {R"({"rc":false})", RestReply::GarbledRc},
        {R"({"rc":2.5})", RestReply::GarbledRc},
        {R"({"rc":{}})", RestReply::GarbledRc},
        {R"({"rc":[0]})", RestReply::GarbledRc},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.reply);
        EXPECT_EQ(RestReply::rc(parsed(test.reply).toObject()), test.expected);
    }
}

TEST(RestReply, AGarbledRcHasItsOwnTextInBothCodeTables)
{
    const QString text = RestReply::garbledRcText();
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(UserManager::getRequestReturnString(RestReply::GarbledRc), text);
    EXPECT_EQ(NetworkManager().getRequestReturnString(RestReply::GarbledRc), text);
    // Codes 0, -1 and -1000 must map to texts other than the garbled one in both tables.
    for (const qint64 code : {0LL, -1LL, -1000LL}) {
        SCOPED_TRACE(code);
        EXPECT_NE(UserManager::getRequestReturnString(code), text);
        EXPECT_NE(NetworkManager().getRequestReturnString(code), text);
    }
}

TEST(RestReply, MillisecondTimesReadAsWholeSeconds)
{
    // The 999 ms are dropped, not rounded: 1700000000999 becomes 1700000000000.
    const std::optional<QDateTime> date = RestReply::date(parsed("1700000000999"));
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(date->toMSecsSinceEpoch(), 1700000000000);
    EXPECT_FALSE(RestReply::date(parsed("null")).has_value());
}

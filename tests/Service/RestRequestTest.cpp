/*
 * Checks the static helpers that RestRequest uses to build request parameters. Absent values are
 * left out rather than sent, a value and key list is cut at its first absent value, and the user
 * id is read from a replaceable source. The base address comes from environment settings, and
 * times go as epoch milliseconds. The user id source and the environment are shared by the whole
 * process, so each test that changes them resets them before it ends.
 */
#include "Service/RestRequest.h"

#include <gtest/gtest.h>

TEST(RestRequest, AbsentValuesAreAbsentKeys)
{
    QVariantMap parameters;
    // Of these three values only the invalid QVariant is expected to be dropped. Empty text and
    // zero both count as values.
    RestRequest::safetySetObjectForKey(parameters, QVariant(), "missing");
    RestRequest::safetySetObjectForKey(parameters, QString(""), "empty");
    RestRequest::safetySetObjectForKey(parameters, qint64(0), "zero");
    // QVariantMap keys come back sorted, so the expected list is in alphabetical order, not in the
    // order the keys were set.
    EXPECT_EQ(parameters.keys(), (QStringList{"empty", "zero"}));
    // Nothing absent reaches the wire as null either.
    EXPECT_FALSE(HttpClient::jsonBody(parameters).contains("missing"));
}

TEST(RestRequest, AValueKeyListStopsAtItsFirstAbsentValue)
{
    struct Case
    {
        const char *name;
        QVariantMap made;
        QStringList keys;
    };
    // In "absent in the middle" the present value under "c" is dropped too, because building stops
    // at the first absent value. In "absent first" the map ends up empty.
    const Case cases[] = {
        {"all present", RestRequest::dictionaryWithObjectsAndKeys({{1, "a"}, {"x", "b"}}), {"a", "b"}},
        {"absent in the middle", RestRequest::dictionaryWithObjectsAndKeys({{1, "a"}, {QVariant(), "b"}, {3, "c"}}),
         {"a"}},
        {"absent first", RestRequest::dictionaryWithObjectsAndKeys({{QVariant(), "a"}, {2, "b"}}), {}},
        {"empty text is a value", RestRequest::dictionaryWithObjectsAndKeys({{QString(""), "a"}, {2, "b"}}),
         {"a", "b"}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(test.made.keys(), test.keys);
    }
}

TEST(RestRequest, TheUserIdComesFromItsSourceAndIsAbsentWithoutOne)
{
    RestRequest::setCurrentUserIdSource({});
    EXPECT_FALSE(RestRequest::currentUserId().isValid());

    QVariant signedIn;
    // The lambda captures signedIn by reference, so assigning to it later changes what
    // currentUserId() returns without installing the source again.
    RestRequest::setCurrentUserIdSource([&signedIn] { return signedIn; });
    QVariantMap parameters;
    RestRequest::safetySetObjectForKey(parameters, RestRequest::currentUserId(), "userId");
    EXPECT_FALSE(parameters.contains("userId"));

    // Sent back as the service gave it: a 64-bit number stays one.
    signedIn = qint64(9007199254740993);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so the query string shows
    // whether the id was kept as an integer all the way through.
    RestRequest::safetySetObjectForKey(parameters, RestRequest::currentUserId(), "userId");
    EXPECT_EQ(HttpClient::queryString(parameters), "userId=9007199254740993");
    // The source is cleared again so that later tests see no signed-in user.
    RestRequest::setCurrentUserIdSource({});
}

TEST(RestRequest, BaseAddressComesFromTheSettings)
{
    // The full base address setting is removed first, so the address is built from the host
    // setting with port 80 and the path rest/.
    qunsetenv("KETTLE_REST_BASE_URL");
    qputenv("KETTLE_REST_HOST", "cloud.example");
    EXPECT_EQ(RestRequest::baseURL().toString(), "http://cloud.example:80/rest/");
    EXPECT_EQ(RestRequest::client("api/").baseURL().toString(), "http://cloud.example:80/rest/api/");
    // "api/tip" has no trailing slash, yet "before/get" is appended after "tip" rather than
    // replacing it, so the client path is treated as a folder.
    EXPECT_EQ(RestRequest::client("api/tip").urlForPath("before/get").toString(),
              "http://cloud.example:80/rest/api/tip/before/get");
    // When KETTLE_REST_BASE_URL is set, it replaces the host-based address, port and scheme
    // included.
    qputenv("KETTLE_REST_BASE_URL", "http://127.0.0.1:18080/rest/");
    EXPECT_EQ(RestRequest::client("api/device/").baseURL().toString(), "http://127.0.0.1:18080/rest/api/device/");
    qunsetenv("KETTLE_REST_BASE_URL");
    qunsetenv("KETTLE_REST_HOST");
}

TEST(RestRequest, TimesGoAsMillisecondsSince1970)
{
    // The trailing 123 milliseconds must survive, so the conversion may not truncate to whole
    // seconds.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
    EXPECT_EQ(RestRequest::milliseconds(date), 1700000000123);
}

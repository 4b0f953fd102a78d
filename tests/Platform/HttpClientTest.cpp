/*
 * Checks HttpClient's request helpers without any network: how paths resolve against a base URL,
 * how a parameter map becomes a query string, and how it becomes a JSON body. Each test walks a
 * table of cases, with SCOPED_TRACE naming the failing case.
 */
#include "Platform/HttpClient.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

TEST(HttpClient, ResolvesPathsAgainstABaseThatEndsInASlash)
{
    struct Case
    {
        const char *base;
        const char *path;
        const char *expected;
    };
    // A base without a trailing slash gets one, so its last segment is kept rather than replaced.
    // A path that is a full address ignores the base, even an empty one.
    const Case cases[] = {
        {"http://cloud:80/rest/", "api/appid/get", "http://cloud:80/rest/api/appid/get"},
        {"http://cloud:80/rest/api/", "appid/get", "http://cloud:80/rest/api/appid/get"},
        // The tips client's base lacks its closing "/": the client adds it.
        {"http://cloud:80/rest/api/tip", "before/get", "http://cloud:80/rest/api/tip/before/get"},
        {"http://cloud:80", "api/x", "http://cloud:80/api/x"},
        // A full address is used as it stands.
        {"http://cloud:80/rest/", "http://pictures:8080/a.png", "http://pictures:8080/a.png"},
        {"", "http://pictures:8080/a.png?x=1", "http://pictures:8080/a.png?x=1"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.path);
        const HttpClient client(QUrl(QString::fromLatin1(test.base)));
        EXPECT_EQ(client.urlForPath(QString::fromLatin1(test.path)).toString(), QString::fromLatin1(test.expected));
    }
    // baseURL reports the base with the slash added.
    EXPECT_EQ(HttpClient(QUrl("http://cloud:80/rest/api/tip")).baseURL().toString(), "http://cloud:80/rest/api/tip/");
    // A default-constructed client has an empty base.
    EXPECT_TRUE(HttpClient().baseURL().isEmpty());
}

TEST(HttpClient, QueryStringsEscapeReservedCharacters)
{
    struct Case
    {
        const char *name;
        QVariantMap parameters;
        QByteArray expected;
    };
    // Keys are sorted, reserved characters and UTF-8 bytes are percent-encoded, and booleans
    // become true or false. An invalid QVariant is dropped while an empty string stays as an empty
    // value, and no parameters gives an empty string.
    const Case cases[] = {
        {"none", {}, ""},
        {"ordered by key", {{"b", 2}, {"a", "x"}}, "a=x&b=2"},
        {"plus and spaces", {{"mobile", "+86 138"}}, "mobile=%2B86%20138"},
        {"separators", {{"q", "a&b=c;d/e?f#g"}}, "q=a%26b%3Dc%3Bd%2Fe%3Ff%23g"},
        {"escaped key", {{"a b", "1"}}, "a%20b=1"},
        {"UTF-8", {{"name", QString::fromUtf8("水壶")}}, "name=%E6%B0%B4%E5%A3%B6"},
        {"64-bit integer", {{"userId", qint64(9007199254740993)}}, "userId=9007199254740993"},
        {"boolean", {{"flag", true}}, "flag=true"},
        {"absent value left out", {{"a", QVariant()}, {"b", "1"}}, "b=1"},
        {"empty text kept", {{"a", ""}}, "a="},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(HttpClient::queryString(test.parameters), test.expected);
    }
}

TEST(HttpClient, JsonBodiesKeepTypesAndLeaveOutAbsentValues)
{
    // The body keeps false as a boolean, the list as an array, the empty string and the full
    // 64-bit id, and drops the invalid QVariant.
    const QJsonObject body = HttpClient::jsonBody({{"userId", qint64(9007199254740993)},
                                                   {"flag", false},
                                                   {"name", ""},
                                                   {"missing", QVariant()},
                                                   {"ids", QVariantList{1, 2}}});
    // QJsonObject keeps its keys sorted, so the compact text has a fixed order.
    EXPECT_EQ(QJsonDocument(body).toJson(QJsonDocument::Compact),
              R"({"flag":false,"ids":[1,2],"name":"","userId":9007199254740993})");
}

/*
 * Runs RestReply's reductions on real GET and POST round trips made through RestRequest, against
 * the CloudTest fixture's cloud, which answers each path with a set reply. The tests cover how rc
 * drives each reduction and that an rc present but not an integer counts as failure everywhere.
 * They also cover that HTTP-level failures end in an HttpClient error before any reduction runs,
 * and that userId enters a POST body only when the id source gives one.
 */
#include "Service/RestReply.h"
#include "Service/RestRequest.h"
#include "support/CloudTest.h"
#include "support/SignalRecorder.h"

#include <QJsonArray>
#include <QJsonDocument>

using devcloud::CloudReply;

namespace {

// A path relative to the client's "api/" base; the cloud is primed under the full path.
const QString kPath = QStringLiteral("appid/get");

class RestReplyCloud : public CloudTest
{
protected:
    // The app-id request of the kettle registry's client, answered with reply.
    static Signal<QJsonObject> answeredWith(const QJsonObject &reply)
    {
        // The reply is set before the request is made, and the returned signal is only observed
        // once run records it.
        cloud().replyWith("api/" + kPath, CloudReply::json(reply));
        return RestRequest::client("api/").rac_GET(kPath, {{"type", "ip"}});
    }

    template<class T>
    static SignalRecorder<T> run(const Signal<T> &signal)
    {
        // waitForEnd lets the request finish; a signal that never ends fails the expectation, but
        // the recorder is still returned.
        SignalRecorder<T> recorder(signal);
        EXPECT_TRUE(recorder.waitForEnd());
        return recorder;
    }
};

} // namespace

TEST_F(RestReplyCloud, Reductions)
{
    const QJsonObject success{{"rc", 0}, {"code", "1234"}};
    const QJsonObject refused{{"rc", 1013}, {"code", "1234"}};
    const QJsonObject empty{};

    EXPECT_EQ(run(RestReply::successFlag(answeredWith(success))).values(), QList<bool>{true});
    EXPECT_EQ(run(RestReply::successFlag(answeredWith(refused))).values(), QList<bool>{false});
    // A reply {} counts as success with an empty payload.
    EXPECT_EQ(run(RestReply::successFlag(answeredWith(empty))).values(), QList<bool>{true});

    EXPECT_EQ(run(RestReply::code(answeredWith(refused))).values(), QList<qint64>{1013});
    // code is the reply's rc, and 0 when rc is missing.
    EXPECT_EQ(run(RestReply::code(answeredWith(empty))).values(), QList<qint64>{0});

    EXPECT_EQ(run(RestReply::field(answeredWith(success), "code")).values(), QList<QJsonValue>{QJsonValue("1234")});
    // field yields Undefined when rc is not 0, even though "code" is present in the reply.
    EXPECT_EQ(run(RestReply::field(answeredWith(refused), "code")).values(),
              QList<QJsonValue>{QJsonValue(QJsonValue::Undefined)});

    // codeTested is true only when rc equals the given code.
    EXPECT_EQ(run(RestReply::codeTested(answeredWith(QJsonObject{{"rc", 1016}}), 1016)).values(), QList<bool>{true});
    EXPECT_EQ(run(RestReply::codeTested(answeredWith(success), 1016)).values(), QList<bool>{false});

    // failOnRc turns a nonzero rc into an Error made of the given domain, the rc and the given
    // text, and passes a zero-rc reply through unchanged.
    const auto failed = run(RestReply::failOnRc(answeredWith(refused), "Login", QString::fromUtf8("登录失败")));
    EXPECT_EQ(failed.error(), (Error{"Login", 1013, QString::fromUtf8("登录失败")}));
    const auto passed = run(RestReply::failOnRc(answeredWith(success), "Login", QString::fromUtf8("登录失败")));
    EXPECT_EQ(passed.values(), QList<QJsonObject>{success});

    // ignored emits one value and completes even when rc signals failure.
    const auto ignored = run(RestReply::ignored(answeredWith(refused)));
    EXPECT_EQ(ignored.values().size(), 1);
    EXPECT_TRUE(ignored.completed());
}

// Every reduction reads a present "rc" that is no integer as a failure.
TEST_F(RestReplyCloud, AGarbledRcIsAFailureInEveryReduction)
{
    const QJsonValue garbled[] = {QJsonValue::Null, "abc", true, 2.5, QJsonObject{{"a", 0}}};
    for (const QJsonValue &rc : garbled) {
        // Wrapping the value in an array lets QJsonDocument serialise scalars, such as null, for
        // the trace.
        SCOPED_TRACE(QJsonDocument(QJsonArray{rc}).toJson(QJsonDocument::Compact).toStdString());
        const QJsonObject reply{{"rc", rc}, {"code", "1234"}};
        EXPECT_EQ(run(RestReply::successFlag(answeredWith(reply))).values(), QList<bool>{false});
        EXPECT_EQ(run(RestReply::code(answeredWith(reply))).values(), QList<qint64>{RestReply::GarbledRc});
        EXPECT_EQ(run(RestReply::field(answeredWith(reply), "code")).values(),
                  QList<QJsonValue>{QJsonValue(QJsonValue::Undefined)});
        EXPECT_EQ(run(RestReply::failOnRc(answeredWith(reply), "Login", QString::fromUtf8("登录失败"))).error(),
                  (Error{"Login", RestReply::GarbledRc, RestReply::garbledRcText()}));
    }
}

TEST_F(RestReplyCloud, TransportFailuresSkipTheReduction)
{
    struct Case
    {
        const char *name;
        CloudReply reply;
    };
    // Each case is wrong in one respect only: the status, the content type, the body's syntax, or
    // an array where an object belongs.
    const Case cases[] = {
        {"status outside 2xx", {500, "application/json", R"({"rc":0})", {}}},
        {"content type", {200, "text/html", R"({"rc":0})", {}}},
        {"not JSON", {200, "application/json", "<html>", {}}},
        {"not an object", {200, "application/json", R"([{"rc":0}])", {}}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        cloud().replyWith("api/" + kPath, test.reply);
        bool reduced = false;
        const auto recorder = run(RestReply::successFlag(
            RestRequest::client("api/").rac_GET(kPath).doNext([&reduced](const QJsonObject &) { reduced = true; })));
        EXPECT_FALSE(reduced);
        EXPECT_TRUE(recorder.values().isEmpty());
        ASSERT_TRUE(recorder.error().has_value());
        EXPECT_EQ(recorder.error()->domain, HttpClient::ErrorDomain);
    }
}

TEST_F(RestReplyCloud, RequestsCarryTheUserIdOnlyWhenSomeoneIsSignedIn)
{
    QVariant signedIn;
    RestRequest::setCurrentUserIdSource([&signedIn] { return signedIn; });
    const auto post = [] {
        QVariantMap parameters;
        // Before sign-in the source gives an invalid QVariant, and the key is then left out, as
        // the first body shows.
        RestRequest::safetySetObjectForKey(parameters, RestRequest::currentUserId(), "userId");
        RestRequest::safetySetObjectForKey(parameters, "D1", "deviceTypes");
        return RestReply::successFlag(RestRequest::client().rac_POST("api/chat/send", parameters));
    };
    cloud().forceRc("api/chat/send", 0);
    run(post());
    // 4294967297 is 2^32 + 1, so the id needs more than 32 bits and must arrive as that exact JSON
    // integer.
    signedIn = qint64(4294967297);
    cloud().forceRc("api/chat/send", 0);
    run(post());
    // Resets the source, since the lambda refers to signedIn, which goes out of scope with this
    // test.
    RestRequest::setCurrentUserIdSource({});

    const auto sent = cloud().requestsTo("api/chat/send");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].body, R"({"deviceTypes":"D1"})");
    EXPECT_EQ(sent[1].body, R"({"deviceTypes":"D1","userId":4294967297})");
}

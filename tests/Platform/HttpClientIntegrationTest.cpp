/*
 * Runs HttpClient against a local cloud server supplied by CloudTest and checks, through
 * SignalRecorder, both what each request carried and how each reply ended. The fixture builds a
 * new client on the server's base URL at every use, and waitForRequests blocks until the server
 * has logged enough requests. The tests cover cold signals, main-thread delivery, disposal,
 * timeouts, how replies map to error codes and NetworkFailure texts, query and JSON encoding,
 * callback-style POST, raw data downloads, and cookies that outlive a client and a process. The
 * process test reruns this same executable filtered to HttpClientChildProcess and passes it the
 * check URL in an environment variable.
 */
#include "Platform/CookieStore.h"
#include "Platform/HttpClient.h"
#include "Platform/NetworkFailure.h"
#include "devcloud/PictureEndpoints.h"
#include "support/ChildProcess.h"
#include "support/CloudTest.h"
#include "support/EventLoop.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/SignalRecorder.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

using devcloud::CloudReply;
using devcloud::CloudRequest;

namespace {

// Path relative to the cloud's base URL; the query map goes with most GETs below.
const QString kAppId = QStringLiteral("api/appid/get");
const QVariantMap kAppIdQuery = {{"type", "ip"}, {"key", "installation-1"}};

class HttpClientCloud : public CloudTest
{
protected:
    // Returns a new HttpClient on every call, so two calls in one test use two separate client
    // objects.
    HttpClient client() const { return HttpClient(cloud().baseUrl()); }

    // Counts the server's whole request log, not only one path, and returns false if waitUntil
    // gives up first.
    bool waitForRequests(qsizetype count) const
    {
        return waitUntil([count] { return cloud().requests().size() >= count; });
    }
};

} // namespace

TEST_F(HttpClientCloud, SignalsAreColdAndSendOneRequestPerSubscription)
{
    // Building the signal must send nothing: after posted events are processed, the server log is
    // still empty.
    const Signal<QJsonObject> appId = client().rac_GET(kAppId, kAppIdQuery);
    processPostedEvents();
    EXPECT_TRUE(cloud().requests().isEmpty());

    // Each recorder subscribes on its own, so the one signal must produce two separate requests
    // and two separate values.
    const SignalRecorder<QJsonObject> first(appId);
    const SignalRecorder<QJsonObject> second(appId);
    ASSERT_TRUE(first.waitForEnd());
    ASSERT_TRUE(second.waitForEnd());
    EXPECT_EQ(cloud().requestsTo(kAppId).size(), 2);
    for (const auto *recorder : {&first, &second}) {
        ASSERT_EQ(recorder->values().size(), 1);
        EXPECT_EQ(recorder->values().first().value("rc").toInteger(), 0);
        // A successful reply has rc 0 and a 16-character appId.
        EXPECT_EQ(recorder->values().first().value("appId").toString().size(), 16);
        EXPECT_TRUE(recorder->completed());
        EXPECT_TRUE(recorder->allOnMainThread());
    }
}

TEST_F(HttpClientCloud, DeliversOnTheMainThreadWhateverThreadSubscribes)
{
    // subscribeOn moves the subscription onto a background scheduler, yet every event must still
    // reach the recorder on the main thread.
    const SignalRecorder<QJsonObject> recorder(
        client().rac_GET(kAppId, kAppIdQuery).subscribeOn(Scheduler::background()));
    ASSERT_TRUE(recorder.waitForEnd());
    EXPECT_TRUE(recorder.completed());
    EXPECT_EQ(recorder.values().size(), 1);
    EXPECT_TRUE(recorder.allOnMainThread());
}

TEST_F(HttpClientCloud, DisposalAbortsTheRequestAndNothingArrives)
{
    bool aborted = false;
    // The flag turns true only when the aborted request was to kAppId; the lambda holds a
    // reference to the local flag, and the connection is removed at the end of the test.
    QObject::connect(&cloud(), &devcloud::DevCloud::requestAborted, &cloud(),
                     [&aborted](const CloudRequest &request) { aborted = request.path == kAppId; });
    // The server holds the request without answering, so the disposal below lands while the
    // request is in flight.
    cloud().stall(kAppId);
    const SignalRecorder<QJsonObject> recorder(client().rac_GET(kAppId, kAppIdQuery));
    // Waiting until the request has arrived means the server has something to abort when the
    // subscription is disposed.
    ASSERT_TRUE(waitForRequests(1));
    recorder.subscription().dispose();
    ASSERT_TRUE(waitUntil([&aborted] { return aborted; }));
    // Any late delivery would reach the recorder here, but none may: no value, and neither
    // completion nor error.
    processPostedEvents();
    EXPECT_TRUE(cloud().requests().first().aborted);
    EXPECT_TRUE(recorder.values().isEmpty());
    EXPECT_FALSE(recorder.ended());
    QObject::disconnect(&cloud(), &devcloud::DevCloud::requestAborted, &cloud(), nullptr);
}

TEST_F(HttpClientCloud, TransferTimeOutEndsAStalledRequest)
{
    ScopedEnvironment environment;
    // Set for this test only, the 200 ms limit cuts off the stalled route below.
    environment.set("KETTLE_HTTP_TIMEOUT_MS", "200");
    cloud().stall(kAppId);
    // Captures every logging category, so a read of the aborted reply would show up as a "device
    // not open" line.
    const LogCapture log(LogCapture::everyCategory);
    const SignalRecorder<QJsonObject> recorder(client().rac_GET(kAppId, kAppIdQuery));
    ASSERT_TRUE(recorder.waitForEnd());
    // The aborted reply is not read.
    EXPECT_FALSE(log.contains(QStringLiteral("device not open"))) << log.lines().join(u'\n').toStdString();
    ASSERT_TRUE(recorder.error().has_value());
    EXPECT_EQ(recorder.error()->domain, HttpClient::ErrorDomain);
    // A timeout is a transport failure whose description is the TimedOut text, and the server then
    // sees the request aborted.
    EXPECT_EQ(recorder.error()->code, HttpClient::TransportFailed);
    EXPECT_EQ(recorder.error()->description, NetworkFailure::text(NetworkFailure::Kind::TimedOut));
    EXPECT_TRUE(waitUntil([] { return cloud().requests().first().aborted; }));
}

TEST_F(HttpClientCloud, RepliesThatAreNotAJsonObjectFail)
{
    // One reply for the server to give, with the error code expected from it.
    struct Case
    {
        const char *name;
        CloudReply reply;
        std::optional<qint64> errorCode; // none: the reply is a value
    };
    // Going by the table, the accepted types are application/json, text/json and text/javascript,
    // with parameters and in any letter case, under any 2xx status. Status is judged before
    // content type, so 404 text/html and 500 with valid JSON both end as BadStatus. An empty body
    // is NotJson, and an array, a string or a number is NotAnObject.
    const Case cases[] = {
        {"empty object", {200, "application/json", "{}", {}}, std::nullopt},
        {"text/json", {200, "text/json", R"({"rc":0})", {}}, std::nullopt},
        {"text/javascript", {200, "text/javascript", R"({"rc":0})", {}}, std::nullopt},
        {"with charset", {200, "application/json; charset=utf-8", R"({"rc":0})", {}}, std::nullopt},
        {"upper case", {200, "Application/JSON", R"({"rc":0})", {}}, std::nullopt},
        {"other 2xx", {201, "application/json", R"({"rc":0})", {}}, std::nullopt},
        {"server error", {500, "application/json", R"({"rc":0})", {}}, HttpClient::BadStatus},
        {"not found", {404, "text/html", "<p>no</p>", {}}, HttpClient::BadStatus},
        {"redirect status without a target", {300, "application/json", "{}", {}}, HttpClient::BadStatus},
        {"HTML", {200, "text/html", R"({"rc":0})", {}}, HttpClient::UnacceptableContentType},
        {"plain text", {200, "text/plain", R"({"rc":0})", {}}, HttpClient::UnacceptableContentType},
        {"not JSON", {200, "application/json", "rc=0", {}}, HttpClient::NotJson},
        {"empty body", {200, "application/json", "", {}}, HttpClient::NotJson},
        {"array", {200, "application/json", R"([{"rc":0}])", {}}, HttpClient::NotAnObject},
        {"string", {200, "application/json", R"("ok")", {}}, HttpClient::NotAnObject},
        {"number", {200, "application/json", "0", {}}, HttpClient::NotAnObject},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // replyWith replaces the reply for kAppId on every pass, so each case sees only its own
        // reply.
        cloud().replyWith(kAppId, test.reply);
        const SignalRecorder<QJsonObject> recorder(client().rac_GET(kAppId, kAppIdQuery));
        ASSERT_TRUE(recorder.waitForEnd());
        if (test.errorCode) {
            ASSERT_TRUE(recorder.error().has_value());
            EXPECT_EQ(recorder.error()->domain, HttpClient::ErrorDomain);
            EXPECT_EQ(recorder.error()->code, *test.errorCode);
            // What a screen shows: the service's refusal or its failure, in
            // Chinese, never the status line or the parser's words.
            const bool refused = test.reply.status >= 400 && test.reply.status <= 499;
            EXPECT_EQ(recorder.error()->description,
                      NetworkFailure::text(refused ? NetworkFailure::Kind::Refused : NetworkFailure::Kind::ServiceError));
            EXPECT_TRUE(recorder.values().isEmpty());
        } else {
            EXPECT_TRUE(recorder.completed());
            EXPECT_EQ(recorder.values().size(), 1);
        }
    }
}

TEST_F(HttpClientCloud, ARefusedConnectionIsATransportFailure)
{
    // Nobody listens on the port of a stand-in that was started and stopped.
    quint16 closedPort = 0;
    {
        // The server is destroyed at the end of this block, so its port has been listened on and
        // then closed.
        devcloud::DevCloud gone;
        closedPort = gone.listen();
    }
    const HttpClient nowhere(QUrl(QStringLiteral("http://127.0.0.1:%1/rest/").arg(closedPort)));
    // A refused connection is TransportFailed with the NoNetwork text; this GET passes no query.
    const SignalRecorder<QJsonObject> recorder(nowhere.rac_GET(kAppId));
    ASSERT_TRUE(recorder.waitForEnd());
    ASSERT_TRUE(recorder.error().has_value());
    EXPECT_EQ(recorder.error()->code, HttpClient::TransportFailed);
    EXPECT_EQ(recorder.error()->description, NetworkFailure::text(NetworkFailure::Kind::NoNetwork));
}

TEST_F(HttpClientCloud, GetEscapesItsQueryAndPostSendsJson)
{
    cloud().addRoute("POST", "test/echo", [](const CloudRequest &) { return CloudReply::rc(0); });
    // Holds a plus, a space and each of the separators & = / ? # %, which a query must escape.
    const QString awkward = QStringLiteral("+86 1&2=3/4?5#6%7");
    const SignalRecorder<QJsonObject> get(client().rac_GET(kAppId, {{"type", "ip"}, {"key", awkward}}));
    // A 64-bit id that a double cannot hold exactly, an empty string, and an invalid QVariant.
    const SignalRecorder<QJsonObject> post(client().rac_POST("test/echo", {{"userId", qint64(9007199254740993)},
                                                                           {"name", ""},
                                                                           {"absent", QVariant()}}));
    const SignalRecorder<QJsonObject> bare(client().rac_GET(kAppId));
    ASSERT_TRUE(get.waitForEnd() && post.waitForEnd() && bare.waitForEnd());

    const CloudRequest sentGet = cloud().requestsTo(kAppId).first();
    EXPECT_EQ(sentGet.method, "GET");
    // The keys come out sorted ("key" before "type") and every reserved character, + and %
    // included, is percent-encoded; the server decodes the value back to the original string.
    EXPECT_EQ(sentGet.rawQuery, "key=%2B86%201%262%3D3%2F4%3F5%236%257&type=ip");
    EXPECT_EQ(sentGet.queryValue("key"), awkward);
    EXPECT_TRUE(sentGet.body.isEmpty());
    // A GET without parameters has no query at all.
    EXPECT_TRUE(cloud().requestsTo(kAppId).last().rawQuery.isEmpty());

    const CloudRequest sentPost = cloud().requestsTo("test/echo").first();
    EXPECT_EQ(sentPost.method, "POST");
    EXPECT_EQ(sentPost.header("Content-Type"), "application/json");
    // Sorted keys, the empty string kept, the invalid QVariant left out entirely, and the id
    // written digit for digit.
    EXPECT_EQ(sentPost.body, R"({"name":"","userId":9007199254740993})");
    EXPECT_TRUE(sentPost.rawQuery.isEmpty());
}

TEST_F(HttpClientCloud, PlainPostAnswersThroughCallbacksWithTheResponse)
{
    // The route echoes the posted account and adds a header, so both the body and the headers of
    // the response can be checked.
    cloud().addRoute("POST", "test/login", [](const CloudRequest &request) {
        CloudReply reply = CloudReply::json({{"rc", 0}, {"echo", request.json().value("account")}});
        reply.headers.append(qMakePair(QByteArray("X-Test"), QByteArray("seen")));
        return reply;
    });
    std::optional<HttpResponse> response;
    QJsonObject reply;
    // The callback form: success receives the response and the parsed object, and this failure
    // callback must not run.
    client().POST(
        "test/login", {{"account", "a@b.c"}},
        [&](const HttpResponse &r, const QJsonObject &object) {
            response = r;
            reply = object;
        },
        [](const HttpResponse &, const Error &error) { ADD_FAILURE() << error.description.toStdString(); });
    ASSERT_TRUE(waitUntil([&] { return response.has_value(); }));
    EXPECT_EQ(response->statusCode, 200);
    // Header lookup ignores case: the server sends X-Test and the test reads x-test.
    EXPECT_EQ(response->header("x-test"), "seen");
    // The response's URL is the base resolved against the posted path.
    EXPECT_EQ(response->url, cloud().baseUrl().resolved(QUrl("test/login")));
    EXPECT_EQ(reply.value("echo").toString(), "a@b.c");

    std::optional<Error> failure;
    // A 503 with a JSON body goes to the failure callback, which still receives the response and
    // its status.
    cloud().replyWith("test/login", CloudReply{503, "application/json", "{}", {}});
    client().POST(
        "test/login", {}, [](const HttpResponse &, const QJsonObject &) { ADD_FAILURE() << "no success expected"; },
        [&](const HttpResponse &r, const Error &error) {
            EXPECT_EQ(r.statusCode, 503);
            failure = error;
        });
    ASSERT_TRUE(waitUntil([&] { return failure.has_value(); }));
    EXPECT_EQ(failure->code, HttpClient::BadStatus);
}

TEST_F(HttpClientCloud, DataDownloadsHandTheBodyOver)
{
    const QByteArray picture = devcloud::PictureEndpoints::makePng(Qt::red, 8, 8);
    const QUrl address = cloud().pictures().add("test-red.png", picture);
    // A client with no base URL; the full picture addresses are used as they stand.
    const HttpClient files;
    const SignalRecorder<QByteArray> found(files.rac_GETData(address.toString()));
    const SignalRecorder<QByteArray> missing(files.rac_GETData(cloud().pictures().url("none.png").toString()));
    ASSERT_TRUE(found.waitForEnd() && missing.waitForEnd());
    // rac_GETData hands over the body bytes unchanged, and a missing picture ends as BadStatus.
    EXPECT_EQ(found.values(), QList<QByteArray>{picture});
    ASSERT_TRUE(missing.error().has_value());
    EXPECT_EQ(missing.error()->code, HttpClient::BadStatus);
}

// Routes that set a lasting cookie and that tell which cookies a request brought.
class HttpClientCookies : public HttpClientCloud
{
protected:
    void SetUp() override
    {
        // Routes are added only once the base SetUp has finished without a fatal failure.
        ASSERT_NO_FATAL_FAILURE(HttpClientCloud::SetUp());
        cloud().addRoute("GET", "test/cookie/set", [](const CloudRequest &) {
            CloudReply reply = CloudReply::rc(0);
            // Max-Age makes the cookie last beyond the session, and Path /rest/ limits it to
            // requests under that path.
            reply.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("remember=me; Max-Age=3600; Path=/rest/")));
            return reply;
        });
        cloud().addRoute("GET", "test/cookie/check", [](const CloudRequest &) { return CloudReply::rc(0); });
    }

    // The Cookie header of the latest request to the check route.
    static QByteArray cookiesOfLastCheck() { return cloud().requestsTo("test/cookie/check").last().header("Cookie"); }
};

TEST_F(HttpClientCookies, SurviveANewClient)
{
    const SignalRecorder<QJsonObject> set(client().rac_GET("test/cookie/set"));
    ASSERT_TRUE(set.waitForEnd());
    // A second, separate client still sends the cookie, so the cookie is held in a store shared
    // across clients.
    const SignalRecorder<QJsonObject> check(HttpClient(cloud().baseUrl()).rac_GET("test/cookie/check"));
    ASSERT_TRUE(check.waitForEnd());
    EXPECT_EQ(cookiesOfLastCheck(), "remember=me");
}

TEST_F(HttpClientCookies, SurviveANewProcess)
{
    const SignalRecorder<QJsonObject> set(client().rac_GET("test/cookie/set"));
    ASSERT_TRUE(set.waitForEnd());
    // The cookie store is reached through a static on HttpClient and now holds the cookie.
    EXPECT_FALSE(HttpClient::cookieStore().allCookies().isEmpty());

    // The same program, as a new process with the same data folder, asks the
    // stand-in once; the stand-in sees which cookies it brought.
    // The stand-in answers from this thread's event loop while the child runs.
    ChildProcess child(QCoreApplication::applicationFilePath(), {"--gtest_filter=HttpClientChildProcess.*"});
    child.setEnvironmentVariable("KETTLE_TEST_COOKIE_CHECK_URL", cloud().baseUrl().resolved(QUrl("test/cookie/check")).toString());
    child.setStandardOutput(ChildProcess::Channel::Capture);
    child.setStandardError(ChildProcess::Channel::Capture);
    ASSERT_TRUE(child.start());
    // Allows up to 30 seconds; waiting here keeps this thread's event loop running, so the server
    // can answer the child.
    ASSERT_TRUE(waitUntil([&child] { return !child.isRunning(); }, 30000));
    EXPECT_EQ(child.exitStatus(), 0) << child.output().toStdString();
    // Exactly one check request, the child's, which must carry the cookie it loaded from storage.
    ASSERT_EQ(cloud().requestsTo("test/cookie/check").size(), 1);
    EXPECT_EQ(cookiesOfLastCheck(), "remember=me");
}

// The child of SurviveANewProcess; on its own it has nothing to do.
TEST(HttpClientChildProcess, SendsTheStoredCookies)
{
    const QString check = qEnvironmentVariable("KETTLE_TEST_COOKIE_CHECK_URL");
    // Without the URL there is nothing to check, so a normal test run skips this test.
    if (check.isEmpty())
        GTEST_SKIP() << "runs only as the child process of HttpClientCookies.SurviveANewProcess";
    // A client with no base URL, given the full check address.
    const SignalRecorder<QJsonObject> recorder(HttpClient().rac_GET(check));
    ASSERT_TRUE(recorder.waitForEnd());
    EXPECT_TRUE(recorder.completed());
}

/*
 * Drives a DevCloud server over real loopback HTTP and checks what it answers. The areas covered
 * are routing under /rest/, app-id issuing, picture serving, scripted and held replies, request
 * recording, and the shape and consistency of the demo data it serves. Each test gets a fresh
 * DevCloud from the fixture, which starts it listening before the test body runs. The helpers
 * resolve relative paths against its base URL and parse replies as JSON objects. Scripting calls
 * such as forceRc, replyWith and hold are made before the requests they target, and the recorded
 * request list only grows as requests arrive, so assertions on it follow the fetches.
 */
#include "devcloud/ChatEndpoints.h"
#include "devcloud/DevCloud.h"
#include "devcloud/PictureEndpoints.h"
#include "devcloud/StoreLookupEndpoints.h"
#include "support/EventLoop.h"
#include "support/PlainHttp.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

using devcloud::CloudReply;
using devcloud::DevCloud;

namespace {

// A zero from listen() fails SetUp, so no test body runs against a server that did not start
// listening.
class DevCloudTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NE(cloud.listen(), 0); }

    // Relative paths resolve under the base URL's /rest/ path, so "api/appid/get" becomes
    // .../rest/api/appid/get; a path with a leading slash would replace /rest/ instead.
    QUrl at(const QString &path) const { return cloud.baseUrl().resolved(QUrl(path)); }
    // Fetches without a body and parses the reply; a body that is not a JSON object yields an
    // empty object, whose value() lookups are undefined.
    QJsonObject json(const QString &path) const { return QJsonDocument::fromJson(httpFetch(at(path)).body).object(); }

    DevCloud cloud;
};

} // namespace

TEST_F(DevCloudTest, ListensOnLoopbackUnderRest)
{
    EXPECT_EQ(cloud.baseUrl().host(), "127.0.0.1");
    EXPECT_EQ(cloud.baseUrl().path(), "/rest/");
    // An unknown path under /rest/ gives 404, and so does a path outside /rest/. The app-id path
    // sent with a body gives 405, so routes match on method as well as on path.
    EXPECT_EQ(httpFetch(at("no/such/endpoint")).status, 404);
    // Built from the port directly so the path bypasses /rest/ entirely.
    EXPECT_EQ(httpFetch(QUrl(QStringLiteral("http://127.0.0.1:%1/other").arg(cloud.port()))).status, 404);
    EXPECT_EQ(httpFetch(at("api/appid/get"), "{}").status, 405);
}

TEST_F(DevCloudTest, IssuesOneAppIdPerInstallation)
{
    // type=ip with a key is the per-installation form: the same key must give back the same
    // 16-character id, and another key a different one.
    const QJsonObject first = json("api/appid/get?type=ip&key=uuid-1");
    EXPECT_EQ(first.value("rc").toInteger(), 0);
    const QString id = first.value("appId").toString();
    EXPECT_EQ(id.size(), 16);
    EXPECT_EQ(json("api/appid/get?type=ip&key=uuid-1").value("appId").toString(), id);
    EXPECT_NE(json("api/appid/get?type=ip&key=uuid-2").value("appId").toString(), id);
    // Without a key each request gets an id of its own.
    EXPECT_NE(json("api/appid/get?type=ip").value("appId").toString(),
              json("api/appid/get?type=ip").value("appId").toString());
    // An unknown type is refused with a nonzero rc instead of an id.
    EXPECT_NE(json("api/appid/get?type=other&key=uuid-1").value("rc").toInteger(), 0);
}

TEST_F(DevCloudTest, ServesPictures)
{
    // kettle-D3.png is present without any add() call, and its bytes must decode as a PNG, not
    // merely be labelled as one.
    const HttpAnswer demo = httpFetch(cloud.pictures().url("kettle-D3.png"));
    EXPECT_EQ(demo.status, 200);
    EXPECT_EQ(demo.contentType, "image/png");
    EXPECT_FALSE(QImage::fromData(demo.body, "PNG").isNull());

    // add() returns the URL the bytes are served at; they come back unchanged with the given
    // content type, and nothing checks that they form an image.
    const QUrl added = cloud.pictures().add("upload.jpg", "jpeg bytes", "image/jpeg");
    const HttpAnswer upload = httpFetch(added);
    EXPECT_EQ(upload.contentType, "image/jpeg");
    EXPECT_EQ(upload.body, "jpeg bytes");
    EXPECT_EQ(httpFetch(cloud.pictures().url("none.png")).status, 404);
}

TEST_F(DevCloudTest, ScriptsAnswerTheNextRequestsInOrder)
{
    // Both scripts queue on the same path and are used one per request in the order given: first
    // the forced rc in an otherwise normal reply, then the raw 502.
    cloud.forceRc("api/appid/get", 1002);
    cloud.replyWith("api/appid/get", CloudReply{502, "text/plain", "down", {}});
    EXPECT_EQ(json("api/appid/get?type=ip").value("rc").toInteger(), 1002);
    const HttpAnswer scripted = httpFetch(at("api/appid/get?type=ip"));
    EXPECT_EQ(scripted.status, 502);
    EXPECT_EQ(scripted.body, "down");
    // Scripts are used up: the endpoint answers again.
    EXPECT_EQ(json("api/appid/get?type=ip").value("rc").toInteger(), 0);
}

// A held request waits for release and is then answered by the route as it
// stands then; other paths and later requests are not held.
TEST_F(DevCloudTest, HoldsARequestUntilReleased)
{
    // The route counts its calls, so the rc shows the order in which requests reached it: the
    // later, unheld fetch gets 1 and the held one gets 2 once released.
    int answers = 0;
    cloud.addRoute("GET", "test/slow", [&answers](const devcloud::CloudRequest &) { return CloudReply::rc(++answers); });
    cloud.hold("test/slow");
    static QNetworkAccessManager manager;
    QNetworkReply *held = manager.get(QNetworkRequest(at("test/slow")));
    // Waits until the server has recorded the held request, so the hold is known to have caught it
    // before the next fetch is sent.
    ASSERT_TRUE(waitUntil([this] { return cloud.requestsTo("test/slow").size() == 1; }));
    // This blocking fetch must not queue behind the held one; its rc of 1 shows it reached the
    // route first.
    EXPECT_EQ(json("test/slow").value("rc").toInteger(), 1);
    // Releasing some other path leaves this hold in place: after 50 ms of event processing, the
    // held reply is still open.
    cloud.release("api/appid/get");
    QTest::qWait(50);
    EXPECT_FALSE(held->isFinished());

    // Only releasing the held path lets the route answer it; waitUntil keeps the event loop
    // running until the reply finishes.
    cloud.release("test/slow");
    ASSERT_TRUE(waitUntil([held] { return held->isFinished(); }));
    EXPECT_EQ(QJsonDocument::fromJson(held->readAll()).object().value("rc").toInteger(), 2);
    // The caller owns a QNetworkReply obtained from the manager, so it is deleted here.
    delete held;
}

TEST_F(DevCloudTest, RecordsTheRequestsItReceives)
{
    bool heard = false;
    // Connected before the fetches so the signal from the first request is seen; using &cloud as
    // the context ties the connection to the server's lifetime.
    QObject::connect(&cloud, &DevCloud::requestReceived, &cloud, [&heard] { heard = true; });
    // %2B stays encoded in rawQuery but decodes to '+' through queryValue, not to a space.
    httpFetch(at("api/appid/get?type=ip&key=a%2Bb"));
    cloud.addRoute("POST", "test/post", [](const devcloud::CloudRequest &) { return CloudReply::rc(0); });
    httpFetch(at("test/post"), R"({"userId":5})");
    EXPECT_TRUE(heard);

    // Records are kept in arrival order, so the GET comes before the POST.
    const auto requests = cloud.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "api/appid/get");
    EXPECT_EQ(requests[0].rawQuery, "type=ip&key=a%2Bb");
    EXPECT_EQ(requests[0].queryValue("key"), "a+b");
    // A key that is absent gives a null string, which is different from a present but empty value.
    EXPECT_TRUE(requests[0].queryValue("absent").isNull());
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].header("content-type"), "application/json");
    // json() parses the recorded body, so the posted userId comes back as the number 5.
    EXPECT_EQ(requests[1].json().value("userId").toInteger(), 5);
    EXPECT_EQ(cloud.requestsTo("test/post").size(), 1);
    // clearRequests empties the whole record, not only one path's entries.
    cloud.clearRequests();
    EXPECT_TRUE(cloud.requests().isEmpty());
}

// A user record carries every field with its type, an unset text as the
// empty text: the client's parsing is tested against what the service sends.
TEST_F(DevCloudTest, UserRecordsCarryEveryFieldWithItsType)
{
    // Streams the key into the failure message so the report names which field is not a string.
    const auto expectTexts = [](const QJsonObject &user, const QStringList &keys) {
        for (const QString &key : keys)
            EXPECT_TRUE(user.value(key).isString()) << key.toStdString();
    };
    // For user 1001 on this device the list holds two users, and no record in it carries a
    // password.
    const QJsonObject controllers =
        json("api/device/controller/get?userId=1001&deviceGuid=drev3433H200000000001");
    // toInteger(-1) makes a missing rc read as -1, so the check fails instead of seeing 0.
    ASSERT_EQ(controllers.value("rc").toInteger(-1), 0);
    const QJsonArray users = controllers.value("users").toArray();
    ASSERT_EQ(users.size(), 2);
    for (const QJsonValue &entry : users) {
        const QJsonObject user = entry.toObject();
        EXPECT_TRUE(user.value("userId").isDouble());
        expectTexts(user, {"nickname", "phone", "email", "figureUrl"});
        EXPECT_FALSE(user.contains("password")) << "others' records carry no password";
    }
    // The order of the two users is not fixed by the test, so the record with userId 1000 is
    // picked explicitly.
    const QJsonObject demo = users.at(0).toObject().value("userId").toInteger() == 1000 ? users.at(0).toObject()
                                                                                       : users.at(1).toObject();
    EXPECT_EQ(demo.value("nickname"), QJsonValue("演示用户"));
    EXPECT_EQ(demo.value("phone"), QJsonValue("13800138000"));
    EXPECT_EQ(demo.value("email"), QJsonValue(""));

    // The login sends the lowercase hex MD5 digest of the password as the password field, not the
    // text itself.
    const QByteArray digest = QCryptographicHash::hash("kettle2024", QCryptographicHash::Md5).toHex();
    const QJsonObject login = QJsonDocument::fromJson(
        httpFetch(at("casAuth/loginFromApp"),
              QJsonDocument(QJsonObject{{"account", "13800138000"}, {"password", QString::fromLatin1(digest)}}).toJson())
            .body).object();
    ASSERT_EQ(login.value("rc").toInteger(-1), 0);
    // The logged-in user's own record adds gender and password to the fields others see, and
    // carries thirdBind as an object.
    const QJsonObject self = login.value("user").toObject();
    EXPECT_EQ(self.value("userId").toInteger(), 1000);
    expectTexts(self, {"nickname", "gender", "phone", "email", "figureUrl", "password"});
    EXPECT_EQ(self.value("email"), QJsonValue(""));
    EXPECT_TRUE(self.value("thirdBind").isObject());
}

// A start command carries the mode code in four unsigned bytes: every code
// the stand-in hands out, public or own, seeded or new, fits them, and no
// two modes share one.
TEST_F(DevCloudTest, EveryModeCodeFitsTheWire)
{
    QList<qint64> codes;
    // Each reply must have rc 0; every mode's code is appended, duplicates included, so the
    // uniqueness check below sees all of them.
    const auto collect = [&codes](const QJsonObject &reply) {
        EXPECT_EQ(reply.value("rc").toInteger(-1), 0);
        for (const QJsonValue &mode : reply.value("modes").toArray())
            codes.append(mode.toObject().value("code").toInteger());
    };
    // For each of five device types: the public modes, then the own modes of users 1000 and 1001.
    for (const char *type : {"3402H", "3461H", "3433H", "3448H", "3417H"}) {
        collect(json(QStringLiteral("api/mode/public/get?deviceType=%1").arg(type)));
        for (const int user : {1000, 1001})
            collect(json(QStringLiteral("api/mode/private/get?deviceType=%1&userId=%2").arg(type).arg(user)));
    }
    // Three new own modes on 3433H, alternating between users 1000 and 1001 through i % 2; each
    // reply's modeCode joins the list last.
    for (int i = 0; i < 3; ++i) {
        const QJsonObject added = QJsonDocument::fromJson(
            httpFetch(at("api/mode/private/add"),
                  QJsonDocument(QJsonObject{{"userId", 1000 + i % 2}, {"deviceType", "3433H"},
                                            {"name", QStringLiteral("新模式%1").arg(i)}})
                      .toJson())
                .body).object();
        ASSERT_EQ(added.value("rc").toInteger(-1), 0);
        codes.append(added.value("modeCode").toInteger());
    }
    // 31 public modes, 4 seeded own ones and the 3 new ones.
    ASSERT_EQ(codes.size(), 38);
    // Every code must lie in 1..4294967295, the unsigned 32-bit range.
    for (const qint64 code : codes) {
        EXPECT_GT(code, 0);
        EXPECT_LE(code, qint64(UINT32_MAX));
    }
    // A set exactly as large as the list means no code repeats, across types and users.
    EXPECT_EQ(QSet<qint64>(codes.cbegin(), codes.cend()).size(), codes.size());
    // Own modes lie past the signed range, where a signed 32-bit code would turn negative.
    EXPECT_GT(codes.last(), qint64(INT32_MAX));
}

// Every web page the replies link to (tips, goods, banners, adverts, buy
// pages, the store entry) is served by the stand-in itself as a Chinese HTML
// page, and so is every page those link on to; every picture the replies and
// pages show is a drawing, not a block of one colour.
TEST_F(DevCloudTest, EveryPageAndPictureItHandsOutIsServed)
{
    QStringList pages;
    QStringList pictures;
    // Skips empty addresses and keeps the first-seen order without duplicates, which lets the page
    // walk below grow the list while it reads it.
    const auto addTo = [](QStringList &list, const QString &address) {
        if (!address.isEmpty() && !list.contains(address))
            list.append(address);
    };
    for (const QJsonValue &tip : json("api/tip/before/get?time=9999999999999&maxCount=100").value("tips").toArray()) {
        addTo(pages, tip.toObject().value("webUrl").toString());
        addTo(pictures, tip.toObject().value("imageName").toString());
    }
    // Goods and banners share the webUrl and imgUrl fields but sit under different array keys.
    for (const auto &[path, key] : {std::pair{"api/mall/goods/get", "goodses"}, std::pair{"api/mall/image/get", "images"}}) {
        for (const QJsonValue &entry : json(path).value(QLatin1String(key)).toArray()) {
            addTo(pages, entry.toObject().value("webUrl").toString());
            addTo(pictures, entry.toObject().value("imgUrl").toString());
        }
    }
    for (const QJsonValue &start : json("api/app-image/start/get").value("images").toArray())
        addTo(pictures, start.toString());
    for (const char *type : {"3402H", "3461H", "3433H", "3448H", "3417H"}) {
        for (const QJsonValue &advert :
             json(QStringLiteral("api/app-image/advert/get?deviceType=%1").arg(type)).value("images").toArray()) {
            // Only an advert of type 1 names a page in content; the content of other types is not
            // collected here.
            if (advert.toObject().value("type").toInt() == 1)
                addTo(pages, advert.toObject().value("content").toString());
            addTo(pictures, advert.toObject().value("url").toString());
        }
        for (const QJsonValue &mode :
             json(QStringLiteral("api/mode/public/get?deviceType=%1").arg(type)).value("modes").toArray()) {
            addTo(pages, mode.toObject().value("buyUrl").toString());
            for (const char *key : {"smallIconUrl", "mediumIconUrl", "largeIconUrl"})
                addTo(pictures, mode.toObject().value(QLatin1String(key)).toString());
        }
        for (const QJsonValue &tag : json(QStringLiteral("api/mode/tag/get?deviceType=%1").arg(type)).value("modeTags").toArray())
            addTo(pictures, tag.toObject().value("iconUrl").toString());
    }
    // The store lookup is read through HttpAnswer::json(), and it must return exactly one result,
    // whose trackViewUrl joins the pages.
    const QJsonArray store =
        httpFetch(at(QStringLiteral("store/lookup?id=%1").arg(QLatin1String(devcloud::StoreLookupEndpoints::AppId))), "")
            .json()
            .value("results")
            .toArray();
    ASSERT_EQ(store.size(), 1);
    addTo(pages, store.at(0).toObject().value("trackViewUrl").toString());
    // At least 12 distinct pages must come from the replies alone, before any links are followed.
    ASSERT_GE(pages.size(), 12);

    // Pages, and the pages they link to, in turn.
    static const QRegularExpression picture(QStringLiteral("<img src=\"([^\"]+)\""));
    static const QRegularExpression link(QStringLiteral("<a [^>]*href=\"([^\"]+)\""));
    // pages.size() is read again on each pass, so links appended by earlier pages are visited too;
    // the walk ends because addTo never adds an address twice.
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QUrl address(pages.at(i));
        SCOPED_TRACE(address.toString().toStdString());
        // Each page must be on this server's host and port, not on an outside site.
        EXPECT_EQ(address.host(), "127.0.0.1");
        EXPECT_EQ(address.port(), cloud.port());
        const HttpAnswer page = httpFetch(address);
        EXPECT_EQ(page.status, 200);
        EXPECT_TRUE(page.contentType.startsWith("text/html")) << page.contentType.toStdString();
        const QString html = QString::fromUtf8(page.body);
        EXPECT_TRUE(html.contains(QLatin1String("<html lang=\"zh-CN\">")) && html.contains(QLatin1String("</html>")));
        // \p{Han} needs at least one Han character inside the h1, before any nested tag.
        EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<h1>[^<]*\\p{Han}")))) << "a Chinese title";
        EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<title>[^<]*\\p{Han}[^<]*</title>"))))
            << "a title the page screen can show";
        for (const QRegularExpressionMatch &match : picture.globalMatch(html))
            addTo(pictures, match.captured(1));
        for (const QRegularExpressionMatch &match : link.globalMatch(html))
            addTo(pages, match.captured(1));
    }

    // Pictures come from the replies and from the img tags of every visited page.
    ASSERT_GE(pictures.size(), 30);
    for (const QString &address : std::as_const(pictures)) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_EQ(QUrl(address).port(), cloud.port());
        const HttpAnswer answer = httpFetch(QUrl(address));
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.contentType, "image/png");
        const QImage image = QImage::fromData(answer.body, "PNG");
        ASSERT_FALSE(image.isNull());
        QSet<QRgb> colours;
        // Samples every other pixel in both directions, so a 64x64 picture gives 32x32 = 1024
        // samples; 16 distinct colours among them rule out a flat fill.
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2)
                colours.insert(image.pixel(x, y));
        }
        EXPECT_GE(colours.size(), 16) << "a drawing, not a flat block";
    }
}

// Every advert of a model starts a mode that model has or opens a page that
// shows the advert's own picture, and so does every store banner: what the
// user taps is what opens. The product site the run command names is a page
// of the stand-in with a title.
TEST_F(DevCloudTest, AdvertsAndBannersLeadWhereTheirPicturesSay)
{
    // Returns the title text (empty when there is no title tag) together with the whole body, so
    // callers can check both from one fetch.
    const auto pageTitle = [](const QString &address) {
        const HttpAnswer page = httpFetch(QUrl(address));
        EXPECT_EQ(page.status, 200) << address.toStdString();
        static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"));
        return std::pair{title.match(QString::fromUtf8(page.body)).captured(1), QString::fromUtf8(page.body)};
    };
    // A linked page must be local, must have a title that is not blank, and must contain an img
    // tag whose src is exactly the picture's address.
    const auto expectPageShows = [&](const QString &address, const QString &picture) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_EQ(QUrl(address).host(), "127.0.0.1");
        const auto [title, html] = pageTitle(address);
        EXPECT_FALSE(title.trimmed().isEmpty());
        EXPECT_TRUE(html.contains(QStringLiteral("<img src=\"%1\"").arg(picture))) << "shows " << picture.toStdString();
    };

    int adverts = 0;
    for (const char *type : {"3402H", "3461H", "3433H", "3448H", "3417H"}) {
        SCOPED_TRACE(type);
        // The public mode codes of this type only, so an advert pointing at another type's mode
        // fails.
        QSet<qint64> codes;
        for (const QJsonValue &mode :
             json(QStringLiteral("api/mode/public/get?deviceType=%1").arg(type)).value("modes").toArray())
            codes.insert(mode.toObject().value("code").toInteger());
        for (const QJsonValue &entry :
             json(QStringLiteral("api/app-image/advert/get?deviceType=%1").arg(type)).value("images").toArray()) {
            const QJsonObject advert = entry.toObject();
            ++adverts;
            if (advert.value("type").toInt() == 1) {
                expectPageShows(advert.value("content").toString(), advert.value("url").toString());
                continue;
            }
            // Any other advert must hold a decimal mode code as text: "abc" fails the number
            // check, and a code missing from this type's modes fails contains.
            bool number = false;
            const qint64 code = advert.value("content").toString().toLongLong(&number);
            EXPECT_TRUE(number && codes.contains(code)) << "mode " << advert.value("content").toString().toStdString();
        }
    }
    // Counts adverts across all types, so the loop cannot pass vacuously on empty lists.
    EXPECT_GE(adverts, 2);
    const QJsonArray banners = json("api/mall/image/get").value("images").toArray();
    ASSERT_FALSE(banners.isEmpty());
    for (const QJsonValue &banner : banners)
        expectPageShows(banner.toObject().value("webUrl").toString(), banner.toObject().value("imgUrl").toString());

    // KETTLE_SOURCE_DIR is a string macro pasted before the script path at compile time.
    QFile runApp(QStringLiteral(KETTLE_SOURCE_DIR "/tools/run-app.sh"));
    ASSERT_TRUE(runApp.open(QIODevice::ReadOnly));
    // Matches the shell default of KETTLE_PRODUCT_WEB_SITE and captures the path after /rest/,
    // which at() then resolves against this server's own base URL.
    static const QRegularExpression site(QStringLiteral("KETTLE_PRODUCT_WEB_SITE:-\"http://127\\.0\\.0\\.1:\\$port/rest/([^\"]+)\""));
    const QRegularExpressionMatch named = site.match(QString::fromUtf8(runApp.readAll()));
    ASSERT_TRUE(named.hasMatch()) << "the run command points the product site at the stand-in";
    EXPECT_FALSE(pageTitle(at(named.captured(1)).toString()).first.trimmed().isEmpty());
}

// The demo conversation reads as one: the user asks first, each question
// gets its answer next, and thanks are answered as thanks.
TEST_F(DevCloudTest, TheDemoChatReadsInOrder)
{
    // The conversation is read straight from the chat endpoints object, not over HTTP.
    const QList<devcloud::ChatEndpoints::Message> messages = cloud.chat().conversation("5150");
    // At least 10 messages, and the first must come from the user side (userType 0).
    ASSERT_GE(messages.size(), 10);
    EXPECT_EQ(messages.first().userType, 0);
    // Pairs each message with the one after it; post times must strictly increase along the whole
    // conversation.
    for (qsizetype i = 0; i + 1 < messages.size(); ++i) {
        const devcloud::ChatEndpoints::Message &message = messages.at(i);
        const devcloud::ChatEndpoints::Message &next = messages.at(i + 1);
        SCOPED_TRACE(message.message.toStdString());
        EXPECT_LT(message.postTime, next.postTime);
        // Only the user's messages are checked for what follows them.
        if (message.userType != 0)
            continue;
        // The question mark is the full-width one used in Chinese text.
        if (message.message.endsWith(QStringLiteral("？"))) {
            EXPECT_EQ(next.userType, 1);
            EXPECT_FALSE(next.message.endsWith(QStringLiteral("？"))) << "a question is answered, not asked back";
        }
        if (message.message.contains(QStringLiteral("谢谢"))) {
            EXPECT_EQ(next.userType, 1);
            EXPECT_TRUE(next.message.contains(QStringLiteral("不客气"))) << next.message.toStdString();
        }
    }
}

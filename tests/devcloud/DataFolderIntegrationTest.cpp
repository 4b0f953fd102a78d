// The stand-in's data folder: what users change outlives a restart, --reset
// starts afresh, and a database the stand-in does not know is refused.
#include "devcloud/ChatEndpoints.h"
#include "devcloud/CloudDatabase.h"
#include "devcloud/DevCloud.h"
#include "devcloud/DeviceEndpoints.h"
#include "devcloud/KettleWire.h"
#include "devcloud/PictureEndpoints.h"
#include "devcloud/SimulatedKettle.h"
#include "support/ChildProcess.h"
#include "support/EventLoop.h"
#include "support/MosquittoBroker.h"
#include "support/MqttTestClient.h"
#include "support/PlainHttp.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using devcloud::CloudDatabase;
using devcloud::DevCloud;

namespace {

// Passwords go to the server as lowercase MD5 hex digests, so every login and registration goes
// through this.
QString md5(const char *password)
{
    return QString::fromLatin1(QCryptographicHash::hash(password, QCryptographicHash::Md5).toHex());
}

// An account and a kettle identifier that the tests create themselves, so finding them later shows
// what was kept.
const QString newAccount = QStringLiteral("keeper@example.com");
const QString newGuid = QStringLiteral("drev3433H300000000009");

// Owns a temporary folder that every DevCloud in a test opens in turn, so a test can stop one
// server and start another on the same data.
class DataFolder : public ::testing::Test
{
protected:
    // A stand-in on the folder, listening; none when the folder is refused.
    std::unique_ptr<DevCloud> start(bool reset = false)
    {
        QString error;
        // On a database it does not know, open fills error and returns null; reset set to true
        // starts from the demo data instead.
        std::unique_ptr<CloudDatabase> database = CloudDatabase::open(folder.path(), reset, &error);
        if (!database) {
            ADD_FAILURE() << error.toStdString();
            return nullptr;
        }
        auto cloud = std::make_unique<DevCloud>(std::move(database));
        // A listen result of 0 counts as failure.
        EXPECT_NE(cloud->listen(), 0);
        return cloud;
    }

    static QJsonObject post(const DevCloud &cloud, const QString &path, const QJsonObject &body)
    {
        // The paths are relative, so resolving them keeps the server's base URL with its port.
        return httpPost(cloud.baseUrl().resolved(QUrl(path)), body).json();
    }
    static QJsonObject get(const DevCloud &cloud, const QString &pathAndQuery)
    {
        return httpFetch(cloud.baseUrl().resolved(QUrl(pathAndQuery))).json();
    }
    static QJsonObject login(const DevCloud &cloud, const QString &account, const char *password)
    {
        return post(cloud, "casAuth/loginFromApp", {{"account", account}, {"password", md5(password)}});
    }

    // Writes a database file into the folder with the statements.
    void writeDatabase(const QStringList &statements)
    {
        {
            // A named connection of its own leaves the default connection alone. The inner block
            // ends the QSqlDatabase handle before removeDatabase, because Qt warns when it removes
            // a connection that is still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test-writer"));
            // This is the file name CloudDatabase opens, so these statements shape what the next
            // open finds.
            db.setDatabaseName(QDir(folder.path()).filePath(QLatin1String(CloudDatabase::fileName)));
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            for (const QString &statement : statements)
                ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("test-writer"));
    }

    QTemporaryDir folder;
};

// Collects integers from a JSON array: the elements themselves, or, when key is given, that field
// of each object.
QList<qint64> integers(const QJsonArray &array, const char *key = nullptr)
{
    QList<qint64> values;
    for (const QJsonValue &value : array)
        values.append(key ? value.toObject().value(QLatin1String(key)).toInteger() : value.toInteger());
    return values;
}

} // namespace

TEST_F(DataFolder, WhatUsersChangeOutlivesARestart)
{
    // Values from the first run, compared after the restart.
    qint64 userId = 0;
    qint64 ownCode = 0;
    QString shareCode;
    QString appId;
    {
        // The first server lives only in this block, so it is destroyed before the second opens
        // the same folder.
        const std::unique_ptr<DevCloud> cloud = start();
        ASSERT_TRUE(cloud);
        // A solid colour, so one pixel after the restart shows that the stored picture survived.
        const QByteArray png = devcloud::PictureEndpoints::makePng(Qt::darkGreen, 8, 8);
        ASSERT_EQ(post(*cloud, "casAuth/register",
                       {{"account", newAccount}, {"password", md5("secret-1")}, {"nickname", "留存"},
                        {"figure", QString::fromLatin1(png.toBase64())}})
                      .value("rc").toInteger(-1),
                  0);
        const QJsonObject signedIn = login(*cloud, newAccount, "secret-1");
        ASSERT_EQ(signedIn.value("rc").toInteger(-1), 0);
        userId = signedIn.value("user").toObject().value("userId").toInteger();

        const QJsonObject added =
            post(*cloud, "api/mode/private/add", {{"userId", userId}, {"deviceType", "3433H"}, {"name", "留存的茶"}});
        ownCode = added.value("modeCode").toInteger();
        // The favourites list takes both the user's own mode and built-in codes.
        ASSERT_EQ(post(*cloud, "api/mode/collect/add", {{"userId", userId}, {"modeCode", ownCode}}).value("rc"), 0);
        ASSERT_EQ(post(*cloud, "api/mode/collect/add", {{"userId", userId}, {"modeCode", 34}}).value("rc"), 0);
        ASSERT_EQ(post(*cloud, "api/mode/common-use/add", {{"userId", userId}, {"modeCode", 301}}).value("rc"), 0);
        ASSERT_EQ(post(*cloud, "api/device/add",
                       {{"userId", userId}, {"deviceGuid", newGuid}, {"isOwner", true}, {"deviceName", "新壶"}})
                      .value("rc"),
                  0);
        // Sharing hands back a code, sn, which get-by-sn later resolves to the kettle.
        shareCode = post(*cloud, "api/device/share", {{"userId", userId}, {"deviceGuid", newGuid}}).value("sn").toString();
        ASSERT_FALSE(shareCode.isEmpty());
        // The demo user takes the shared kettle and drops one of their own.
        ASSERT_EQ(post(*cloud, "api/device/add",
                       {{"userId", devcloud::DeviceEndpoints::demoUser}, {"deviceGuid", newGuid}, {"isOwner", false}})
                      .value("rc"),
                  0);
        // A deleted kettle stays in the list flagged as delete; the count after the restart
        // depends on that.
        ASSERT_EQ(post(*cloud, "api/device/delete",
                       {{"userId", devcloud::DeviceEndpoints::demoUser}, {"deviceGuid", "drev3417H100000000004"}})
                      .value("rc"),
                  0);
        ASSERT_EQ(post(*cloud, "api/chat/send", {{"userId", userId}, {"message", "还在吗"}}).value("rc"), 0);
        // The appId given for this key must come back unchanged after the restart.
        appId = get(*cloud, "api/appid/get?type=ip&key=install-1").value("appId").toString();
    }

    // A second server on the same folder, so everything below is read back from the stored data.
    const std::unique_ptr<DevCloud> cloud = start();
    ASSERT_TRUE(cloud);
    const QJsonObject again = login(*cloud, newAccount, "secret-1");
    ASSERT_EQ(again.value("rc").toInteger(-1), 0);
    const QJsonObject user = again.value("user").toObject();
    EXPECT_EQ(user.value("userId").toInteger(), userId);
    EXPECT_EQ(user.value("nickname").toString(), "留存");
    // figureUrl points at the server itself, so fetching it reads the stored image.
    const HttpAnswer figure = httpFetch(QUrl(user.value("figureUrl").toString()));
    EXPECT_EQ(figure.status, 200);
    EXPECT_EQ(QImage::fromData(figure.body).pixelColor(3, 3), QColor(Qt::darkGreen));

    const QJsonArray own = get(*cloud, QStringLiteral("api/mode/private/get?userId=%1&deviceType=3433H").arg(userId))
                               .value("modes").toArray();
    ASSERT_EQ(own.size(), 1);
    EXPECT_EQ(own.at(0).toObject().value("code").toInteger(), ownCode);
    EXPECT_EQ(own.at(0).toObject().value("name").toString(), "留存的茶");
    // The order is kept as added: the user's own mode first, then 34.
    EXPECT_EQ(integers(get(*cloud, QStringLiteral("api/mode/collect/get?userId=%1&deviceType=3433H").arg(userId))
                           .value("modes").toArray()),
              (QList<qint64>{ownCode, 34}));
    EXPECT_EQ(integers(get(*cloud, QStringLiteral("api/mode/common-use/get?userId=%1&deviceType=3433H").arg(userId))
                           .value("modes").toArray()),
              (QList<qint64>{301}));

    const QJsonArray kettles =
        get(*cloud, QStringLiteral("api/device/get?userId=%1").arg(userId)).value("devices").toArray();
    ASSERT_EQ(kettles.size(), 1);
    EXPECT_EQ(kettles.at(0).toObject().value("deviceName").toString(), "新壶");
    EXPECT_EQ(get(*cloud, "api/device/get-by-sn?sn=" + shareCode).value("deviceInfo").toObject().value("deviceGuid"),
              newGuid);
    // The demo kettles were seeded once: six, one dropped, and the shared one.
    QStringList demoKettles;
    // Kettles flagged as delete are still listed, so they are skipped here.
    for (const QJsonValue &kettle : get(*cloud, "api/device/get?userId=1000").value("devices").toArray()) {
        if (!kettle.toObject().value("delete").toBool())
            demoKettles.append(kettle.toObject().value("deviceGuid").toString());
    }
    EXPECT_EQ(demoKettles.size(), 6);
    EXPECT_FALSE(demoKettles.contains("drev3417H100000000004"));
    EXPECT_TRUE(demoKettles.contains(newGuid));
    // devices() holds kettles of every user, not only this user's list.
    EXPECT_EQ(cloud->devices().devices().size(), 11) << "ten demo kettles and the new one";

    bool heard = false;
    // The conversation is looked up by the user's id in text form.
    for (const auto &message : cloud->chat().conversation(QString::number(userId)))
        heard = heard || message.message == QStringLiteral("还在吗");
    EXPECT_TRUE(heard);
    EXPECT_EQ(get(*cloud, "api/appid/get?type=ip&key=install-1").value("appId").toString(), appId);

    // Numbers go on from where they were: none is handed out twice.
    const qint64 nextCode =
        post(*cloud, "api/mode/private/add", {{"userId", userId}, {"deviceType", "3433H"}, {"name", "再一个"}})
            .value("modeCode").toInteger();
    // The next private mode code follows on from the stored one instead of starting over.
    EXPECT_EQ(nextCode, ownCode + 1);
    ASSERT_EQ(post(*cloud, "casAuth/register", {{"account", "second@example.com"}, {"password", md5("x")}})
                  .value("rc").toInteger(-1),
              0);
    // A new account takes the user id right after the one registered before the restart.
    EXPECT_EQ(login(*cloud, "second@example.com", "x").value("user").toObject().value("userId").toInteger(), userId + 1);
}

TEST_F(DataFolder, ResetStartsAfreshWithTheDemoData)
{
    {
        const std::unique_ptr<DevCloud> cloud = start();
        ASSERT_TRUE(cloud);
        ASSERT_EQ(post(*cloud, "casAuth/register", {{"account", newAccount}, {"password", md5("secret-1")}})
                      .value("rc").toInteger(-1),
                  0);
        ASSERT_EQ(post(*cloud, "api/device/delete", {{"userId", 1000}, {"deviceGuid", "drev3417H100000000004"}})
                      .value("rc"),
                  0);
    }
    // reset set to true throws away both the new account and the deletion.
    const std::unique_ptr<DevCloud> cloud = start(true);
    ASSERT_TRUE(cloud);
    EXPECT_NE(login(*cloud, newAccount, "secret-1").value("rc").toInteger(), 0);
    EXPECT_EQ(login(*cloud, "13800138000", "kettle2024").value("rc").toInteger(-1), 0);
    const QJsonArray kettles = get(*cloud, "api/device/get?userId=1000").value("devices").toArray();
    // All six demo kettles are back, and none is flagged as delete.
    ASSERT_EQ(kettles.size(), 6);
    for (const QJsonValue &kettle : kettles)
        EXPECT_FALSE(kettle.toObject().value("delete").toBool());
}

// A file the stand-in cannot read as its own is refused with a reason, and
// left as it is; --reset replaces it.
TEST_F(DataFolder, RefusesADatabaseItDoesNotKnow)
{
    // write puts an unknown file in place; reason is a fragment the error text must contain.
    struct Case
    {
        const char *name;
        std::function<void()> write;
        const char *reason;
    };
    const QString path = QDir(folder.path()).filePath(QLatin1String(CloudDatabase::fileName));
    const QList<Case> cases{
        {"written by a newer stand-in",
         [this] {
             // A schema version one above what this build knows, so the file must be refused as
             // newer.
             writeDatabase({"CREATE TABLE accounts (user_id INTEGER PRIMARY KEY)",
                            QStringLiteral("PRAGMA user_version = %1").arg(CloudDatabase::schemaVersion + 1)});
         },
         "newer"},
        {"another program's tables", [this] { writeDatabase({"CREATE TABLE notes (text TEXT)"}); }, "another program"},
        {"no database at all",
         [&path] {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // 4096 bytes of x do not start with SQLite's file header, so it cannot be opened as a
             // database.
             file.write(QByteArray(4096, 'x'));
         },
         "not a database"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no file, so no case's file reaches the next.
        QFile::remove(path);
        c.write();
        // The bytes before open, to show that refusing the file leaves it untouched.
        const QByteArray before = [&path] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        QString error;
        // Without reset, open must refuse the file rather than overwrite it.
        EXPECT_FALSE(CloudDatabase::open(folder.path(), false, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        file.close();

        // With reset, the refused file is replaced and the demo login works again.
        const std::unique_ptr<DevCloud> cloud = start(true);
        ASSERT_TRUE(cloud);
        EXPECT_EQ(login(*cloud, "13800138000", "kettle2024").value("rc").toInteger(-1), 0);
    }
}

// The program as the run command starts it: --data keeps the folder from one
// run to the next, --reset empties it, a folder it cannot use stops it.
TEST_F(DataFolder, TheProgramKeepsItsDataFolder)
{
    const auto run = [this](QStringList extra) {
        // Port 0 lets the system pick a free port, and the fixture's folder is passed as --data;
        // output is captured so readLine and the failure messages can read it.
        auto server = std::make_unique<ChildProcess>(QStringLiteral(DEVCLOUD_SERVER),
                                                     QStringList{"--port", "0", "--data", folder.path()} + extra);
        server->setStandardOutput(ChildProcess::Channel::Capture);
        server->setStandardError(ChildProcess::Channel::Capture);
        EXPECT_TRUE(server->start());
        return server;
    };
    const auto baseOf = [](ChildProcess &server) {
        // The first output line announces the base URL; waiting up to 10000 ms for it also waits
        // until the server listens.
        const QByteArray line = server.readLine(10000);
        const QByteArray prefix = "devcloud listening on ";
        EXPECT_TRUE(line.startsWith(prefix)) << line.toStdString() << server.output().toStdString();
        return QUrl(QString::fromLatin1(line.mid(prefix.size())));
    };
    const auto signIn = [](const QUrl &base, const QString &account, const char *password) {
        return httpPost(base.resolved(QUrl("casAuth/loginFromApp")), {{"account", account}, {"password", md5(password)}})
            .json()
            .value("rc")
            .toInteger(-1);
    };

    std::unique_ptr<ChildProcess> server = run({});
    QUrl base = baseOf(*server);
    ASSERT_EQ(httpPost(base.resolved(QUrl("casAuth/register")), {{"account", newAccount}, {"password", md5("p")}})
                  .json()
                  .value("rc")
                  .toInteger(-1),
              0);
    // Each server is stopped before the next one starts on the same folder.
    server->stop(5000);

    server = run({});
    base = baseOf(*server);
    EXPECT_EQ(signIn(base, newAccount, "p"), 0);
    server->stop(5000);

    server = run({"--reset"});
    base = baseOf(*server);
    EXPECT_NE(signIn(base, newAccount, "p"), 0);
    EXPECT_EQ(signIn(base, "13800138000", "kettle2024"), 0);
    server->stop(5000);

    // Only the version is raised, so the newer-version check alone must stop the next run.
    writeDatabase({QStringLiteral("PRAGMA user_version = %1").arg(CloudDatabase::schemaVersion + 1)});
    server = run({});
    // The program must exit by itself, with a nonzero status and the reason in its output.
    ASSERT_TRUE(waitUntil([&server] { return !server->isRunning(); }));
    EXPECT_NE(server->exitStatus(), 0);
    EXPECT_TRUE(server->output().contains("newer stand-in")) << server->output().toStdString();
}

// The program's simulated kettles keep their settings in the data folder, as
// a kettle keeps them when switched off: what an app set is still set after a
// restart on the same folder.
TEST_F(DataFolder, TheSimulatedKettlesKeepTheirSettings)
{
    // The simulated kettles talk over MQTT, so a local broker runs for the whole test, and its
    // address reaches the program through environment variables.
    MosquittoBroker broker;
    ASSERT_TRUE(broker.start());
    const auto run = [&] {
        auto server = std::make_unique<ChildProcess>(QStringLiteral(DEVCLOUD_SERVER),
                                                     QStringList{"--port", "0", "--kettles", "--data", folder.path()});
        server->setEnvironmentVariable(QStringLiteral("KETTLE_BROKER_HOST"), broker.host());
        server->setEnvironmentVariable(QStringLiteral("KETTLE_BROKER_PORT"), QString::number(broker.port()));
        server->setEnvironmentVariable(QStringLiteral("KETTLE_BROKER_USER"), broker.userName());
        server->setEnvironmentVariable(QStringLiteral("KETTLE_BROKER_PASSWORD"), broker.password());
        server->setStandardOutput(ChildProcess::Channel::Capture);
        server->setStandardError(ChildProcess::Channel::Capture);
        EXPECT_TRUE(server->start());
        const QByteArray line = server->readLine(10000);
        EXPECT_TRUE(line.startsWith("devcloud listening on ")) << line.toStdString() << server->output().toStdString();
        return server;
    };
    // The demo user's 3433H, as an app on the broker talks to it.
    const QString appId = QStringLiteral("app-keeps");
    // Requests go to the kettle's topic; answers come back on a topic ending in the app's id,
    // which the app subscribes to before asking.
    const QString requests = QStringLiteral("/q/D3/100000000002");
    MqttTestClient app(broker, MqttTestClient::uniqueClientId(QStringLiteral("app")));
    ASSERT_TRUE(app.connect());
    ASSERT_TRUE(app.subscribe(QStringLiteral("/p/D3/100000000002/A1/") + appId));
    // The reply's values. The kettle subscribes only after the program says
    // it listens, so the request goes again until the answer comes (each of
    // these requests may come twice).
    const auto ask = [&](int cmd, const QVariantList &fields) {
        // Every request carries A1 and the app id ahead of its own fields.
        const std::optional<QByteArray> payload = devcloud::KettleWire::encode(cmd, QVariantList{"A1", appId} + fields);
        QVariantList values;
        if (!payload) {
            ADD_FAILURE() << "no request " << cmd;
            return values;
        }
        const bool answered = waitUntil(
            [&] {
                // Publishing inside the wait loop sends the request again on each pass until an
                // answer arrives, with each pass waiting up to 500 ms.
                app.publish(requests, *payload);
                const auto message = app.waitForMessage(std::chrono::milliseconds(500));
                const auto packet = message ? devcloud::KettleWire::decode(message->payload) : std::nullopt;
                // An answer's code is the request's plus 100, for example 151 for 51; other
                // messages are ignored.
                if (packet && packet->code == cmd + 100)
                    values = packet->values;
                return !values.isEmpty();
            },
            60000);
        EXPECT_TRUE(answered) << "the kettle did not answer " << cmd;
        return values;
    };

    std::unique_ptr<ChildProcess> server = run();
    // Mode 36 followed by fourteen zeros makes the fifteen values that command 51 carries here.
    QVariantList preferred{36};
    preferred.append(QVariantList(14, 0)); // the rest of the programme
    const struct
    {
        const char *name;
        int cmd;
        QVariantList fields;
    } settings[] = {
        {"preferred mode", 51, preferred},
        {"light", 52, {0}},
        {"key sound", 53, {2}},
        {"prompt sound", 54, {0}},
        {"keep-warm temperature", 58, {70}},
    };
    for (const auto &setting : settings)
        EXPECT_EQ(ask(setting.cmd, setting.fields), QVariantList{0}) << setting.name;
    server->stop(5000);

    server = run();
    // Firmware, preferred mode, keep-warm temperature, owner.
    const QVariantList information = ask(1, {});
    ASSERT_EQ(information.size(), 4);
    // 36 and 70 are the values sent with commands 51 and 58 in the first run.
    EXPECT_EQ(information.at(1).toLongLong(), 36);
    EXPECT_EQ(information.at(2).toInt(), 70);
    // Light, key sound, prompt sound.
    EXPECT_EQ(ask(2, {}), (QVariantList{0, 2, 0}));
    server->stop(5000);
}

// A data folder written before the stand-in kept its kettles' settings
// (schema 1) is brought up to date and keeps what it held; from then on a
// change made on a kettle's own panel is kept too.
TEST_F(DataFolder, AFolderOfTheSchemaBeforeIsBroughtUpToDate)
{
    {
        const std::unique_ptr<DevCloud> cloud = start();
        ASSERT_TRUE(cloud);
        ASSERT_EQ(post(*cloud, "casAuth/register", {{"account", newAccount}, {"password", md5("secret-1")}})
                      .value("rc").toInteger(-1),
                  0);
    }
    // Dropping the table and setting version 1 gives the file the older layout while the
    // registered account stays in it.
    writeDatabase({"DROP TABLE kettle_settings", "PRAGMA user_version = 1"});

    const QString guid = QStringLiteral("drev3433H100000000002");
    {
        const std::unique_ptr<DevCloud> cloud = start();
        ASSERT_TRUE(cloud);
        EXPECT_EQ(login(*cloud, newAccount, "secret-1").value("rc").toInteger(-1), 0);
        devcloud::SimulatedKettle kettle(guid, QStringLiteral("D3"), devcloud::DeviceEndpoints::demoUser);
        // keepSettingsOf loads any stored settings into the kettle; with none stored yet, the
        // model's own preferred mode shows.
        cloud->devices().keepSettingsOf(kettle);
        EXPECT_EQ(kettle.defaultMode(), 34) << "nothing kept yet: the model's preferred mode";
        // Changed on the kettle itself and not by an app request; this change must still reach the
        // folder.
        kettle.changeDefaultMode(36);
    }
    const std::unique_ptr<DevCloud> cloud = start();
    ASSERT_TRUE(cloud);
    devcloud::SimulatedKettle kettle(guid, QStringLiteral("D3"), devcloud::DeviceEndpoints::demoUser);
    cloud->devices().keepSettingsOf(kettle);
    // The change survives the restart, and keep-warm, which was never set, reads 50.
    EXPECT_EQ(kettle.defaultMode(), 36);
    EXPECT_EQ(kettle.keepWarmTemp(), 50);
}

// Requests that arrive together (the client keeps several connections open)
// each get a number of their own, and each is kept.
TEST_F(DataFolder, RequestsThatArriveTogetherAreAllKept)
{
    const std::unique_ptr<DevCloud> cloud = start();
    ASSERT_TRUE(cloud);
    QNetworkAccessManager manager;
    QList<QNetworkReply *> replies;
    // 24 posts are started before any reply is read, so several are in flight at once.
    constexpr int count = 24;
    for (int i = 0; i < count; ++i) {
        QNetworkRequest request(cloud->baseUrl().resolved(QUrl("api/mode/private/add")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        const QJsonObject body{{"userId", 1000}, {"deviceType", "3448H"}, {"name", QStringLiteral("同时%1").arg(i)}};
        replies.append(manager.post(request, QJsonDocument(body).toJson()));
    }
    // Keeps the event loop running until every reply has finished.
    ASSERT_TRUE(waitUntil([&replies] {
        return std::all_of(replies.cbegin(), replies.cend(), [](QNetworkReply *reply) { return reply->isFinished(); });
    }));
    QSet<qint64> codes;
    for (QNetworkReply *reply : std::as_const(replies)) {
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        EXPECT_EQ(answer.value("rc").toInteger(-1), 0);
        codes.insert(answer.value("modeCode").toInteger());
        // The manager still holds each reply, so each one is freed once the event loop runs again.
        reply->deleteLater();
    }
    // 24 distinct codes show that no number was handed out twice.
    EXPECT_EQ(codes.size(), count);
    const QJsonArray kept = get(*cloud, "api/mode/private/get?userId=1000&deviceType=3448H").value("modes").toArray();
    // Every one of the 24 modes was also stored.
    EXPECT_EQ(kept.size(), count);
}

// The store version check against the stand-in's lookup service. Each test
// has a manager of its own, so each starts with no newer version known.
#include "Service/VersionManager.h"

#include "Platform/BuildVersion.h"
#include "Platform/HttpClient.h"
#include "devcloud/StoreLookupEndpoints.h"
#include "support/CloudTest.h"
#include "support/EventLoop.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {

// Takes the place of the desktop's browser: records what it is asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // URLs handed to the recorder, in order; tests compare this list with what the manager asked
    // the desktop to open.
    QList<QUrl> opened;
public slots:
    // The slot's name must match the "open" string given to setUrlHandler, which invokes it by
    // name.
    void open(const QUrl &url) { opened.append(url); }
};

class VersionManagerTest : public CloudTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CloudTest::SetUp());
        // Points the manager's store lookup at the test cloud's base URL plus a store path, so its
        // requests arrive at the store/lookup route the tests script.
        environment.set("KETTLE_STORE_LOOKUP_URL", (cloud().baseUrl().toString() + "store").toUtf8());
        environment.set("KETTLE_STORE_APP_ID", devcloud::StoreLookupEndpoints::AppId);
        // All three schemes go to the recorder, so no real browser opens and a URL the manager
        // refuses shows up as an empty list.
        for (const QString &scheme : {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file")})
            QDesktopServices::setUrlHandler(scheme, &browser, "open");
    }
    void TearDown() override
    {
        // Handlers are removed before the fixture and its recorder are destroyed, because
        // QDesktopServices keeps only a pointer to the receiver.
        for (const QString &scheme : {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file")})
            QDesktopServices::unsetUrlHandler(scheme);
        // Some cases run as another version.
        BuildVersion::apply();
        CloudTest::TearDown();
    }

    struct Outcome
    {
        bool hasNewVersion = false;
        std::optional<Error> error;
    };
    // Runs one check on the shared manager and waits for its callback; if the wait runs out, the
    // failure is recorded and a default outcome with no new version and no error is returned.
    static Outcome check()
    {
        // Shared with the callback: one that comes after the wait ran out
        // still has somewhere to write.
        const auto outcome = std::make_shared<std::optional<Outcome>>();
        VersionManager::defaultInstance().checkVersion(
            [outcome](bool hasNewVersion, const std::optional<Error> &error) { *outcome = Outcome{hasNewVersion, error}; });
        EXPECT_TRUE(waitUntil([&outcome] { return outcome->has_value(); }));
        return outcome->value_or(Outcome{});
    }

    // The next lookup answers with these entries.
    void answer(const QJsonArray &results)
    {
        // Scripts the next reply as a 200 response served as text/javascript, with resultCount set
        // to the array's size.
        cloud().replyWith("store/lookup", {200, "text/javascript",
                                           QJsonDocument(QJsonObject{{"resultCount", results.size()},
                                                                     {"results", results}})
                                               .toJson(),
                                           {}});
    }

    ScopedEnvironment environment;
    UrlRecorder browser;
};

TEST_F(VersionManagerTest, TheLookupIsAnEmptyJsonPostForTheAppsStoreId)
{
    // The test program sets the running version as start-up does.
    EXPECT_EQ(QCoreApplication::applicationVersion(), BuildVersion::projectVersion());
    ASSERT_FALSE(BuildVersion::projectVersion().isEmpty());
    const Outcome outcome = check();
    EXPECT_FALSE(outcome.error);
    EXPECT_FALSE(outcome.hasNewVersion) << "the stand-in's store holds the running version";
    const QList<devcloud::CloudRequest> requests = cloud().requestsTo("store/lookup");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().method, "POST");
    // The store id travels in the query string, while the body is an empty JSON object.
    EXPECT_EQ(requests.first().rawQuery, "id=1000000001");
    EXPECT_EQ(requests.first().header("Content-Type"), "application/json");
    EXPECT_EQ(requests.first().json(), QJsonObject{});
}

TEST_F(VersionManagerTest, AStoreVersionIsNewerByItsNumericParts)
{
    struct Case
    {
        QString store;
        QString running;
        bool newer;
    };
    // Each row pairs a store version with a running one; parts compare numerically, so 1.10 beats
    // 1.9, and missing parts count as zero, so 1.0 equals 1.0.0.
    const QList<Case> cases{
        {"1.2.1", "1.2.0", true},
        {"1.10", "1.9", true},
        {"2.0", "1.9.9", true},
        {"1.0.0", "1.0.0", false},
        // Trailing zeros name the same version.
        {"1.0", "1.0.0", false},
        {"1.0.0", "1.0", false},
        {"1.0.1", "1.0", true},
        {"1.9", "1.10", false},
        {"1.0", "1.0.1", false},
    };
    for (const Case &c : cases) {
        // Setting the application version per case makes that string the running version the
        // manager compares against; TearDown restores the build version.
        QCoreApplication::setApplicationVersion(c.running);
        answer({QJsonObject{{"version", c.store}}});
        EXPECT_EQ(check().hasNewVersion, c.newer) << c.store.toStdString() << " against " << c.running.toStdString();
        // The flag the manager keeps must agree with what its callback reported.
        EXPECT_EQ(VersionManager::defaultInstance().hasNewVersion(), c.newer);
    }
}

TEST_F(VersionManagerTest, ANewerVersionKeepsItsNotesAndPageUntilTheNextNewerOne)
{
    VersionManager &manager = VersionManager::defaultInstance();
    manager.StartUpdate();
    EXPECT_TRUE(browser.opened.isEmpty()) << "no store page known yet";

    // Only the first result is used: the second entry's higher version and its notes are ignored.
    answer({QJsonObject{{"version", "1.1.0"}, {"releaseNotes", "修复"}, {"trackViewUrl", "http://127.0.0.1/app/11"}},
            QJsonObject{{"version", "9.0"}, {"releaseNotes", "ignored"}}});
    EXPECT_TRUE(check().hasNewVersion);
    EXPECT_EQ(manager.releaseNotes(), "修复");
    EXPECT_EQ(manager.trackViewUrl(), "http://127.0.0.1/app/11");
    manager.StartUpdate();
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl("http://127.0.0.1/app/11")});

    // No entry: the earlier answer stands and is reported again.
    answer({});
    EXPECT_TRUE(check().hasNewVersion);
    EXPECT_EQ(manager.releaseNotes(), "修复");

    // Not newer: notes and page stay, the flag goes.
    answer({QJsonObject{{"version", "1.0.0"}, {"releaseNotes", "old"}, {"trackViewUrl", "http://127.0.0.1/app/10"}}});
    EXPECT_FALSE(check().hasNewVersion);
    EXPECT_EQ(manager.releaseNotes(), "修复");
    EXPECT_EQ(manager.trackViewUrl(), "http://127.0.0.1/app/11");

    // A newer entry without a page leaves none.
    answer({QJsonObject{{"version", "1.2"}}});
    EXPECT_TRUE(check().hasNewVersion);
    EXPECT_FALSE(manager.releaseNotes());
    EXPECT_FALSE(manager.trackViewUrl());
}

TEST_F(VersionManagerTest, OnlyAWebPageIsOpened)
{
    // A newer version whose page is a file URL: the flag is still set, but starting the update
    // must not pass that URL to the desktop.
    answer({QJsonObject{{"version", "3.0"}, {"trackViewUrl", "file:///etc/passwd"}}});
    EXPECT_TRUE(check().hasNewVersion);
    VersionManager::defaultInstance().StartUpdate();
    EXPECT_TRUE(browser.opened.isEmpty());
}

TEST_F(VersionManagerTest, AFailedLookupIsLoggedAndReportsTheUnchangedFlag)
{
    answer({QJsonObject{{"version", "1.5"}}});
    ASSERT_TRUE(check().hasNewVersion);

    LogCapture log(QStringLiteral("kettle.version"));
    // A 404 from the lookup surfaces as an HTTP client bad-status error, while the flag from the
    // earlier successful check is reported unchanged.
    cloud().replyWith("store/lookup", {404, "text/plain", "no such app", {}});
    const Outcome failed = check();
    EXPECT_TRUE(failed.hasNewVersion);
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->domain, HttpClient::ErrorDomain);
    EXPECT_EQ(failed.error->code, HttpClient::BadStatus);
    // The logged line is the fixed prefix followed by the error's description, captured under the
    // kettle.version category.
    EXPECT_TRUE(log.contains("check version. error:" + failed.error->description));

    // Without a callback the check still runs.
    VersionManager::defaultInstance().checkVersion({});
    // Three requests in all: the two checks above plus this callback-less one.
    EXPECT_TRUE(waitUntil([this] { return cloud().requestsTo("store/lookup").size() == 3; }));
}

} // namespace

#include "VersionManagerIntegrationTest.moc"

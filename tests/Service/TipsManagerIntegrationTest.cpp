// The tips feed against the REST stand-in. Most tests take the kettle models
// from a source of their own; the last one asks the real registry, which
// needs a broker. Each test has services of its own.
#include "Service/TipsManager.h"

#include "Platform/HttpClient.h"
#include "Service/KettleManager.h"
#include "Service/RestRequest.h"
#include "devcloud/PageEndpoints.h"
#include "devcloud/PictureEndpoints.h"
#include "support/BrokerCloudTest.h"
#include "support/EventLoop.h"

#include <QUrlQuery>

namespace {

// The arithmetic is done in 64 bits from the start, so multiples of a day can never overflow an
// int.
const qint64 day = 24LL * 3600 * 1000;
// Publication times of the stand-in's demo tips 101..105.
const qint64 firstTip = 1709280000000LL;
// The last tip comes four days after the first and carries an extra 999 milliseconds, so the
// expected date can check that sub-second parts are dropped.
const qint64 lastTip = firstTip + 4 * day + 999;
// One minute after the last tip, so a "before" read at this time covers every demo tip.
const QDateTime afterAll = QDateTime::fromMSecsSinceEpoch(lastTip + 60000);

class TipsManagerTest : public CloudTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CloudTest::SetUp());
        // Every request in these tests carries userId 4242 unless a test replaces the source.
        RestRequest::setCurrentUserIdSource([] { return QVariant(qint64(4242)); });
        useModels({QStringLiteral("3433H"), QStringLiteral("3402H")});
    }
    void TearDown() override
    {
        // The source is static, so it is cleared to keep it from leaking into other tests.
        RestRequest::setCurrentUserIdSource({});
        CloudTest::TearDown();
    }

    // Replaces TipsManager's model source with names looked up through KettleType, so no kettle
    // registry or broker is needed.
    static void useModels(const QStringList &names)
    {
        TipsManager::defaultInstance().setKettleTypesSource([names] {
            QList<KettleTypePtr> types;
            for (const QString &name : names)
                types.append(KettleType::kettleTypeByName(name));
            return types;
        });
    }

    // A tip without an aid maps to -1, so lists of any content stay comparable.
    static QList<qint64> ids(const QList<Tips> &tips)
    {
        QList<qint64> ids;
        for (const Tips &tip : tips)
            ids.append(tip.aid().value_or(-1));
        return ids;
    }
};

TEST_F(TipsManagerTest, APageBeforeADateAsksForTheUsersModelsAndKeepsTheRepliesOrder)
{
    const auto page = run(TipsManager::defaultInstance().rac_readTipsBeforeDateMaxCount(afterAll, 3));
    ASSERT_EQ(page.values().size(), 1);
    EXPECT_TRUE(page.allOnMainThread());
    EXPECT_EQ(ids(page.values().first()), (QList<qint64>{105, 103, 102}));

    const QList<devcloud::CloudRequest> requests = cloud().requestsTo("api/tip/before/get");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().method, "GET");
    // Parameters appear in alphabetical order. The comma between the two models is percent-encoded
    // as %2C, and time is the date in epoch milliseconds.
    EXPECT_EQ(requests.first().rawQuery,
              "deviceTypes=3433H%2C3402H&maxCount=3&time=" + QByteArray::number(lastTip + 60000) + "&userId=4242");

    const Tips newest = page.values().first().first();
    EXPECT_EQ(newest.title(), "红枣枸杞茶");
    EXPECT_EQ(newest.summary(), "慢炖一小时");
    EXPECT_EQ(newest.imgUrl(), cloud().pictures().url("date-tea-large.png").toString());
    // The 999 milliseconds are dropped, not rounded.
    EXPECT_EQ(newest.date(), QDateTime::fromSecsSinceEpoch((lastTip - 999) / 1000));
    EXPECT_TRUE(newest.webUrl().isEmpty());
    // A tip without a web page gets a detail address built from the base address plus
    // api/tip/detail?id= and its id. Tip 103, checked next, has a page of its own.
    EXPECT_EQ(newest.detailUrl(), cloud().baseUrl().toString() + "api/tip/detail?id=105");
    const Tips withPage = page.values().first().at(1);
    EXPECT_EQ(withPage.detailUrl(), cloud().pages().url("tips/103.html").toString());
}

TEST_F(TipsManagerTest, TheTimeSentIsTheDatesMillisecondsAndPagesGoBackwards)
{
    const QDateTime before103 = QDateTime::fromMSecsSinceEpoch(firstTip + 2 * day);
    // A limit of 10 still yields only 102 and 101, newest first, so the page holds only tips older
    // than the given time.
    const auto page = run(TipsManager::defaultInstance().rac_readTipsBeforeDateMaxCount(before103, 10));
    EXPECT_EQ(ids(page.values().value(0)), (QList<qint64>{102, 101}));
    EXPECT_EQ(cloud().requestsTo("api/tip/before/get").value(0).queryValue("time"),
              QString::number(firstTip + 2 * day));
}

TEST_F(TipsManagerTest, WithoutKettlesOrUserTheModelsAreAnEmptyTextAndTheUserIdIsLeftOut)
{
    // With no models and no user, deviceTypes is still sent as empty text, while userId is left
    // out entirely.
    useModels({});
    RestRequest::setCurrentUserIdSource([] { return QVariant(); });
    run(TipsManager::defaultInstance().rac_readTipsBeforeDateMaxCount(afterAll, 2));
    run(TipsManager::defaultInstance().rac_hasNewTipsAfterDate(afterAll));
    for (const QString &path : {QStringLiteral("api/tip/before/get"), QStringLiteral("api/tip/hasnew")}) {
        const QUrlQuery query = cloud().requestsTo(path).value(0).query;
        EXPECT_TRUE(query.hasQueryItem("deviceTypes")) << path.toStdString();
        EXPECT_EQ(query.queryItemValue("deviceTypes"), "") << path.toStdString();
        EXPECT_FALSE(query.hasQueryItem("userId")) << path.toStdString();
    }
}

TEST_F(TipsManagerTest, TipsAfterADateAskForAHundredOfAllModels)
{
    // One millisecond before the fourth day's mark. The after-read returns 105 and 104, newest
    // first.
    const QDateTime before104 = QDateTime::fromMSecsSinceEpoch(firstTip + 3 * day - 1);
    const auto page = run(TipsManager::defaultInstance().rac_readTipsAfterDate(before104));
    EXPECT_EQ(ids(page.values().value(0)), (QList<qint64>{105, 104}));
    // The after-read always asks for 100 tips and sends deviceTypes empty, although SetUp set two
    // models.
    EXPECT_EQ(cloud().requestsTo("api/tip/after/get").value(0).rawQuery,
              "deviceTypes=&maxCount=100&time=" + QByteArray::number(firstTip + 3 * day - 1) + "&userId=4242");
}

TEST_F(TipsManagerTest, TheNewTipsCheckIsTrueOnlyForAnAcceptedReplySayingSo)
{
    // One millisecond before the last tip, so there is something newer.
    const QDateTime beforeLast = QDateTime::fromMSecsSinceEpoch(lastTip - 1);
    EXPECT_EQ(run(TipsManager::defaultInstance().rac_hasNewTipsAfterDate(beforeLast)).values(), QList<bool>{true});
    EXPECT_EQ(run(TipsManager::defaultInstance().rac_hasNewTipsAfterDate(afterAll)).values(), QList<bool>{false});
    EXPECT_EQ(cloud().requestsTo("api/tip/hasnew").value(0).rawQuery,
              "deviceTypes=3433H%2C3402H&time=" + QByteArray::number(lastTip - 1) + "&userId=4242");

    struct Case
    {
        QByteArray body;
        bool expected;
    };
    // Only hasNew true with rc 0 or with no rc yields true. Any other rc, or a missing hasNew,
    // yields false.
    const QList<Case> cases{
        {R"({"rc":0,"hasNew":true})", true},
        {R"({"hasNew":true})", true},
        {R"({"rc":3,"hasNew":true})", false},
        {R"({"rc":0})", false},
    };
    for (const Case &c : cases) {
        cloud().replyWith("api/tip/hasnew", {200, "application/json", c.body, {}});
        EXPECT_EQ(run(TipsManager::defaultInstance().rac_hasNewTipsAfterDate(afterAll)).values(),
                  QList<bool>{c.expected})
            << c.body.toStdString();
    }
}

TEST_F(TipsManagerTest, ARefusedReadIsAnEmptyPageAndATransportFailureAnError)
{
    // A refusal still completes normally, with one empty page and no error.
    cloud().forceRc("api/tip/before/get", 1001);
    const auto refused = run(TipsManager::defaultInstance().rac_readTipsBeforeDateMaxCount(afterAll, 5));
    ASSERT_EQ(refused.values().size(), 1);
    EXPECT_TRUE(refused.values().first().isEmpty());
    EXPECT_TRUE(refused.completed());

    // A transport failure sends no page and ends with the client's BadStatus error.
    cloud().replyWith("api/tip/before/get", {500, "text/plain", "down", {}});
    const auto failed = run(TipsManager::defaultInstance().rac_readTipsBeforeDateMaxCount(afterAll, 5));
    EXPECT_TRUE(failed.values().isEmpty());
    ASSERT_TRUE(failed.error());
    EXPECT_EQ(failed.error()->domain, HttpClient::ErrorDomain);
    EXPECT_EQ(failed.error()->code, HttpClient::BadStatus);
}

// This fixture also starts a broker, so the real kettle registry can run. No model source is
// installed, so TipsManager asks the registry.
class TipsRegistryTest : public BrokerCloudTest
{
protected:
    // A kettle known only by its guid. The expected model list shows that the model is taken from
    // within the guid.
    static KettlePtr kettle(const QString &guid)
    {
        auto kettle = std::make_shared<Kettle>();
        kettle->setGuid(guid);
        return kettle;
    }
};

TEST_F(TipsRegistryTest, TheModelsAreThoseTheRegistryHasMetInItsOrder)
{
    KettleManager &registry = services().kettles();
    registry.start();
    // The registry's channel must be open before kettles are added.
    ASSERT_TRUE(waitUntil([&] { return registry.isChannelOpen(); }));
    // Checked before any kettle is known, so this first request sends deviceTypes as empty text.
    run(TipsManager::defaultInstance().rac_hasNewTipsAfterDate(afterAll));
    registry.addKettle(kettle(QStringLiteral("drev3433H100000000002")));
    registry.addKettle(kettle(QStringLiteral("drev3402H100000000005")));
    // A second kettle of model 3433H adds nothing. Each model is listed once, in the order it was
    // first met.
    registry.addKettle(kettle(QStringLiteral("drev3433H100000000009")));
    run(TipsManager::defaultInstance().rac_hasNewTipsAfterDate(afterAll));

    const QList<devcloud::CloudRequest> requests = cloud().requestsTo("api/tip/hasnew");
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[0].query.hasQueryItem("deviceTypes"));
    EXPECT_EQ(requests[0].queryValue("deviceTypes"), "");
    EXPECT_EQ(requests[1].queryValue("deviceTypes"), "3433H,3402H");
    // The registry is emptied so that no kettle leaks into other tests.
    registry.removeAllKettle();
}

} // namespace

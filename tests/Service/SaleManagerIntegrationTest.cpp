// The store service against the REST stand-in. Each test has a manager of
// its own, so each starts with empty lists and no advert banners kept.
#include "Service/SaleManager.h"

#include "Platform/HttpClient.h"
#include "devcloud/PageEndpoints.h"
#include "devcloud/PictureEndpoints.h"
#include "support/CloudTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class SaleManagerTest : public CloudTest
{
protected:
    // A goods without an id maps to -1, which keeps positions aligned when the id lists are
    // compared.
    static QList<qint64> goodsIds(const QList<Goods> &goods)
    {
        QList<qint64> ids;
        for (const Goods &item : goods)
            ids.append(item.goodsId().value_or(-1));
        return ids;
    }

    using Banners = std::optional<QList<BannerImage>>;
    // The one value sent: -1 for none, otherwise the number of banners.
    static qsizetype bannerCount(const SignalRecorder<Banners> &recorder)
    {
        // This fails the test unless exactly one value was sent. If no value was sent, value(0)
        // yields an empty optional, so -1 is returned as well.
        EXPECT_EQ(recorder.values().size(), 1);
        const Banners banners = recorder.values().value(0);
        return banners ? banners->size() : -1;
    }

    static SaleManager &sale() { return SaleManager::defaultInstance(); }
};

TEST_F(SaleManagerTest, GoodsAreReadInTheRepliesOrderWithTheirCouponFlag)
{
    // run drives the signal to its end and records it. A successful read is expected to send
    // exactly one list.
    const auto read = run(sale().rac_readGoods());
    ASSERT_EQ(read.values().size(), 1);
    EXPECT_TRUE(read.allOnMainThread());
    const QList<Goods> goods = read.values().first();
    EXPECT_EQ(goodsIds(goods), (QList<qint64>{3001, 3002, 3003}));
    EXPECT_EQ(goods[0].title(), "Tirro养生壶");
    EXPECT_EQ(goods[0].desc(), "十二种养生模式");
    EXPECT_EQ(goods[0].imageUrl(), cloud().pictures().url("goods-1.png").toString());
    EXPECT_EQ(goods[0].webUrl(), cloud().pages().url("mall/3001.html").toString());
    // true, the number 0 and the number 1.
    EXPECT_EQ((QList<bool>{goods[0].hasCoupon(), goods[1].hasCoupon(), goods[2].hasCoupon()}),
              (QList<bool>{true, false, true}));
    // The read also keeps the list, so goodses() afterwards holds the same goods that were sent.
    EXPECT_EQ(goodsIds(sale().goodses()), goodsIds(goods));

    // The goods read sends a GET request with no query parameters at all.
    const devcloud::CloudRequest request = cloud().requestsTo("api/mall/goods/get").value(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_TRUE(request.rawQuery.isEmpty());
}

TEST_F(SaleManagerTest, TheCouponFlagIsReadAsABooleanValueWhateverItsForm)
{
    // JSON booleans and numbers, nothing, and texts read by their first sign.
    const QList<std::pair<QJsonValue, bool>> cases{
        {true, true},  {false, false}, {1, true},      {0, false},   {2, true},         {0.5, true},
        {QJsonValue(), false},         {QJsonArray(), false},
        {"yes", true}, {"YES", true},  {"true", true}, {"1", true},
        {"no", false}, {"n", false},   {"off", false}, {"false", false}, {"0", false}, {"", false},
    };
    // Each case becomes one goods entry whose id is its index, so goods[i] is checked against
    // cases[i] after the read.
    QJsonArray goodses;
    for (qsizetype i = 0; i < cases.size(); ++i)
        goodses.append(QJsonObject{{"id", i}, {"hasCoupon", cases[i].first}});
    cloud().replyWith("api/mall/goods/get", devcloud::CloudReply::json({{"rc", 0}, {"goodses", goodses}}));

    const QList<Goods> goods = run(sale().rac_readGoods()).values().value(0);
    ASSERT_EQ(goods.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i)
        EXPECT_EQ(goods[i].hasCoupon(), cases[i].second)
            << "hasCoupon: " << QJsonDocument(QJsonArray{cases[i].first}).toJson(QJsonDocument::Compact).toStdString();
}

TEST_F(SaleManagerTest, ARefusedGoodsReadSendsTheEarlierListAndAnEmptyOneEmptiesIt)
{
    // A forced rc of 1001 is a refusal. Before any successful read, the kept list is empty, so one
    // empty list is sent rather than an error.
    cloud().forceRc("api/mall/goods/get", 1001);
    const auto beforeAny = run(sale().rac_readGoods());
    EXPECT_EQ(beforeAny.values().size(), 1);
    EXPECT_TRUE(beforeAny.values().value(0).isEmpty());

    // This read with the default reply fills the kept list with three goods, which the next
    // refused read sends back.
    run(sale().rac_readGoods());
    cloud().forceRc("api/mall/goods/get", 1001);
    EXPECT_EQ(goodsIds(run(sale().rac_readGoods()).values().value(0)), (QList<qint64>{3001, 3002, 3003}));

    // An accepted reply with an empty list replaces the kept list, unlike a refused reply.
    cloud().replyWith("api/mall/goods/get", {200, "application/json", R"({"rc":0,"goodses":[]})", {}});
    const auto emptied = run(sale().rac_readGoods());
    EXPECT_EQ(emptied.values().size(), 1);
    EXPECT_TRUE(emptied.values().value(0).isEmpty());
    EXPECT_TRUE(sale().goodses().isEmpty());
}

TEST_F(SaleManagerTest, AFailedReadChangesNothingAndFailsWithTheClientsError)
{
    // Both kept lists are filled first, so the failures below can be shown to leave three goods
    // and two images in place.
    run(sale().rac_readGoods());
    run(sale().rac_readMallImages());
    // A 200 reply with an HTML content type fails in the client with UnacceptableContentType. The
    // 502 reply fails with BadStatus.
    cloud().replyWith("api/mall/goods/get", {200, "text/html", "<html/>", {}});
    cloud().replyWith("api/mall/image/get", {502, "application/json", "{}", {}});
    const auto goods = run(sale().rac_readGoods());
    const auto images = run(sale().rac_readMallImages());
    // value_or(Error{}) lets the comparison run and report a mismatch even when no error arrived.
    EXPECT_EQ(goods.error().value_or(Error{}).code, HttpClient::UnacceptableContentType);
    EXPECT_EQ(images.error().value_or(Error{}).code, HttpClient::BadStatus);
    EXPECT_TRUE(goods.values().isEmpty());
    EXPECT_EQ(sale().goodses().size(), 3);
    EXPECT_EQ(sale().mallImages().size(), 2);
}

TEST_F(SaleManagerTest, StoreBannersAreKeptLikeTheGoods)
{
    const auto read = run(sale().rac_readMallImages());
    const QList<MallImage> images = read.values().value(0);
    ASSERT_EQ(images.size(), 2);
    EXPECT_EQ(images[0].imageUrl(), cloud().pictures().url("banner-1.png").toString());
    EXPECT_EQ(images[0].webUrl(), cloud().pages().url("mall/spring.html").toString());
    EXPECT_EQ(images[1].imageUrl(), cloud().pictures().url("banner-2.png").toString());

    // A refused image read with rc 7 sends back the two kept images.
    cloud().forceRc("api/mall/image/get", 7);
    EXPECT_EQ(run(sale().rac_readMallImages()).values().value(0).size(), 2);
    // This body has no rc field, yet it is accepted and empties the list, so a missing rc counts
    // as acceptance.
    cloud().replyWith("api/mall/image/get", {200, "application/json", R"({"images":[]})", {}});
    EXPECT_TRUE(run(sale().rac_readMallImages()).values().value(0).isEmpty());
}

TEST_F(SaleManagerTest, AdvertBannersAreReadOncePerModelEvenWhenThereAreNone)
{
    const auto first = run(sale().rac_readBannerImagesWithKettleType(QStringLiteral("3433H")));
    ASSERT_EQ(first.values().size(), 1);
    const QList<BannerImage> banners = first.values().first().value();
    ASSERT_EQ(banners.size(), 2);
    EXPECT_EQ(banners[0].type(), BannerImage::WebPage);
    EXPECT_EQ(banners[0].content(), cloud().pages().url("mall/spring.html").toString());
    EXPECT_EQ(banners[0].imageUrl(), cloud().pictures().url("banner-1.png").toString());
    EXPECT_EQ(banners[0].kettleType(), "3433H");
    // The second banner's type is compared as the raw number 2, and its content is the text "36".
    EXPECT_EQ(banners[1].type(), 2u);
    EXPECT_EQ(banners[1].content(), "36");
    // The model is sent as the deviceType query parameter.
    EXPECT_EQ(cloud().requestsTo("api/app-image/advert/get").value(0).rawQuery, "deviceType=3433H");

    const auto none = run(sale().rac_readBannerImagesWithKettleType(QStringLiteral("3402H")));
    // An accepted answer with no banners is sent as an empty list, counted 0. It is not the -1 of
    // "nothing".
    EXPECT_EQ(bannerCount(none), 0);

    // Kept for the process: no further request, whatever the service says now.
    cloud().forceRc("api/app-image/advert/get", 1);
    const auto again = run(sale().rac_readBannerImagesWithKettleType(QStringLiteral("3433H")));
    const auto stillNone = run(sale().rac_readBannerImagesWithKettleType(QStringLiteral("3402H")));
    EXPECT_EQ(bannerCount(again), 2);
    EXPECT_EQ(bannerCount(stillNone), 0);
    // Only two requests in total, one for each model's first read. The forced rc 1 never reaches
    // the manager.
    EXPECT_EQ(cloud().requestsTo("api/app-image/advert/get").size(), 2);
}

TEST_F(SaleManagerTest, ARefusedOrFailedAdvertReadKeepsNothingAndIsTriedAgain)
{
    // Going by the expectations below, the forced rc answers the first read and the 500 reply the
    // second. The third read gets the default reply.
    cloud().forceRc("api/app-image/advert/get", 1013);
    cloud().replyWith("api/app-image/advert/get", {500, "text/plain", "", {}});
    const auto refused = run(sale().rac_readBannerImagesWithKettleType(QStringLiteral("3433H")));
    // A refusal sends an empty optional (-1), not an empty list, so a caller can tell "refused"
    // from "no banners".
    EXPECT_EQ(bannerCount(refused), -1);
    const auto failed = run(sale().rac_readBannerImagesWithKettleType(QStringLiteral("3433H")));
    EXPECT_TRUE(failed.values().isEmpty());
    EXPECT_EQ(failed.error().value_or(Error{}).code, HttpClient::BadStatus);
    const auto read = run(sale().rac_readBannerImagesWithKettleType(QStringLiteral("3433H")));
    EXPECT_EQ(bannerCount(read), 2);
    // Three requests means neither the refusal nor the failure was kept in place of a real answer.
    EXPECT_EQ(cloud().requestsTo("api/app-image/advert/get").size(), 3);
}

TEST_F(SaleManagerTest, AnAdvertReadWithoutModelSendsNoParameterAndKeepsNothing)
{
    // Even an accepted answer has no name to be kept under.
    cloud().replyWith("api/app-image/advert/get", {200, "application/json", R"({"rc":0,"images":[]})", {}});
    const auto read = run(sale().rac_readBannerImagesWithKettleType(std::nullopt));
    // Even though the answer was accepted, the banners are sent as an empty optional when no model
    // was given.
    EXPECT_EQ(bannerCount(read), -1);
    EXPECT_TRUE(cloud().requestsTo("api/app-image/advert/get").value(0).rawQuery.isEmpty());
    run(sale().rac_readBannerImagesWithKettleType(std::nullopt));
    // The second read without a model makes a new request, because nothing was kept.
    EXPECT_EQ(cloud().requestsTo("api/app-image/advert/get").size(), 2);
}

TEST_F(SaleManagerTest, ACouponIsTheFieldOfAnAcceptedReply)
{
    struct Case
    {
        std::optional<qint64> goodsId;
        QByteArray query;
        std::optional<QString> coupon;
    };
    const QList<Case> cases{
        {3001, "goodsId=3001", QStringLiteral("TIRRO-30-OFF")},
        {3002, "goodsId=3002", std::nullopt},
        {std::nullopt, "", std::nullopt},
    };
    for (const Case &c : cases) {
        // Requests are cleared for each case, so value(0) is the request of this case.
        cloud().clearRequests();
        EXPECT_EQ(run(sale().rac_readGoodsCoupons(c.goodsId)).values(), QList<std::optional<QString>>{c.coupon})
            << c.query.toStdString();
        EXPECT_EQ(cloud().requestsTo("api/mall/coupon/get").value(0).rawQuery, c.query);
    }
    cloud().replyWith("api/mall/coupon/get", {200, "application/json", R"({"rc":0})", {}});
    // An accepted reply without the coupon field sends an empty optional, not an error.
    EXPECT_EQ(run(sale().rac_readGoodsCoupons(3001)).values(), QList<std::optional<QString>>{std::nullopt});
}

TEST(BannerImageTest, AGivenPictureIsTheOneReturned)
{
    BannerImage banner;
    banner.setImageUrl(QStringLiteral("ftp://127.0.0.1/none.png"));
    // No picture has been given yet, so image() starts out null.
    EXPECT_TRUE(banner.image().isNull());
    SignalRecorder<QImage> none(banner.rac_image());
    // The signal must still reach its end when no picture can be fetched.
    ASSERT_TRUE(none.waitForEnd());
    EXPECT_TRUE(none.values().value(0).isNull()) << "no picture for an address that is not http";
    EXPECT_TRUE(none.allOnMainThread());

    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Once a picture is set, rac_image sends that same picture.
    banner.setImage(picture);
    EXPECT_EQ(banner.image(), picture);
    SignalRecorder<QImage> given(banner.rac_image());
    ASSERT_TRUE(given.waitForEnd());
    EXPECT_EQ(given.values(), QList<QImage>{picture});
}

} // namespace

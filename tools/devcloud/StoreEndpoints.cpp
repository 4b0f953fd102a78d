#include "devcloud/StoreEndpoints.h"

#include "devcloud/DevCloud.h"
#include "devcloud/PageEndpoints.h"
#include "devcloud/PictureEndpoints.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

namespace devcloud {

namespace {

// "rc" of a request that names nothing the store knows.
constexpr qint64 NotFound = 1;

} // namespace

StoreEndpoints::StoreEndpoints(DevCloud &cloud)
{
    // Picture addresses carry the port, known only once the stand-in listens:
    // the replies are made per request.
    const auto picture = [&cloud](const QString &name) { return cloud.pictures().url(name).toString(); };
    // Both lambdas hold a reference to cloud and are copied into the routes below, so every route
    // that hands out an address relies on this DevCloud staying alive as long as it can be called.
    const auto page = [&cloud](const QString &name) { return cloud.pages().url(name).toString(); };

    // The goods' pages end in the order page; the banners' and adverts'
    // lead to goods. A banner's page shows the banner's picture, so that
    // what the user tapped is what opens.
    const QString buy = QStringLiteral("立即购买");
    const QString order = QStringLiteral("mall/order.html");
    // Each page takes a title, a picture name, its paragraphs, a button label and the page that
    // button opens; the goods pages share the label buy and the target order.
    PageEndpoints &pages = cloud.pages();
    pages.add(QStringLiteral("mall/3001.html"),
              {QStringLiteral("Tirro养生壶"), QStringLiteral("goods-1.png"),
               {QStringLiteral("十二种养生模式：花草茶、养生粥、炖汤、温奶，一键完成。"),
                QStringLiteral("一点五升高硼硅玻璃壶身，煮什么看得见。"), QStringLiteral("价格：￥299")},
               buy, order});
    pages.add(QStringLiteral("mall/3002.html"),
              {QStringLiteral("Tirro电水壶"), QStringLiteral("kettle-D1.png"),
               {QStringLiteral("一点七升大容量，五分钟烧开一壶水。"), QStringLiteral("手机远程烧水、预约、保温。"),
                QStringLiteral("价格：￥199")},
               buy, order});
    pages.add(QStringLiteral("mall/3003.html"),
              {QStringLiteral("Tirro青春壶"), QStringLiteral("kettle-D4.png"),
               {QStringLiteral("温奶冲奶粉，四十度恒温，夜里不用等水凉。"), QStringLiteral("价格：￥239")},
               buy, order});
    pages.add(QStringLiteral("mall/spring.html"),
              {QStringLiteral("春季新品"), QStringLiteral("banner-1.png"),
               {QStringLiteral("一壶好茶，迎接春天。新款养生壶上市，花草茶模式八十五度浸泡，留住花香。")},
               QStringLiteral("看看养生壶"), QStringLiteral("mall/3001.html")});
    pages.add(QStringLiteral("mall/offer.html"),
              {QStringLiteral("养生壶特惠"), QStringLiteral("banner-2.png"),
               {QStringLiteral("炖汤煮粥，一键完成。本周购买养生壶立减三十元。")},
               QStringLiteral("领取优惠"), QStringLiteral("mall/3001.html")});

    // The ids 3001 to 3003 match the pages mall/3001.html to mall/3003.html and the coupon route's
    // keys. hasCoupon goes out as a JSON bool for 3001 but as the numbers 0 and 1 for 3002 and
    // 3003; 3002's 0 agrees with it having no coupon.
    cloud.addRoute("GET", QStringLiteral("api/mall/goods/get"), [picture, page](const CloudRequest &) {
        const QJsonArray goods{
            QJsonObject{{QStringLiteral("id"), 3001},
                        {QStringLiteral("title"), QStringLiteral("Tirro养生壶")},
                        {QStringLiteral("desc"), QStringLiteral("十二种养生模式")},
                        {QStringLiteral("imgUrl"), picture(QStringLiteral("goods-1.png"))},
                        {QStringLiteral("webUrl"), page(QStringLiteral("mall/3001.html"))},
                        {QStringLiteral("hasCoupon"), true}},
            QJsonObject{{QStringLiteral("id"), 3002},
                        {QStringLiteral("title"), QStringLiteral("Tirro电水壶")},
                        {QStringLiteral("desc"), QStringLiteral("一点七升")},
                        {QStringLiteral("imgUrl"), picture(QStringLiteral("kettle-D1.png"))},
                        {QStringLiteral("webUrl"), page(QStringLiteral("mall/3002.html"))},
                        {QStringLiteral("hasCoupon"), 0}},
            QJsonObject{{QStringLiteral("id"), 3003},
                        {QStringLiteral("title"), QStringLiteral("Tirro青春壶")},
                        {QStringLiteral("desc"), QStringLiteral("温奶冲奶粉")},
                        {QStringLiteral("imgUrl"), picture(QStringLiteral("kettle-D4.png"))},
                        {QStringLiteral("webUrl"), page(QStringLiteral("mall/3003.html"))},
                        {QStringLiteral("hasCoupon"), 1}},
        };
        return CloudReply::json({{QStringLiteral("rc"), 0}, {QStringLiteral("goodses"), goods}});
    });

    // Each banner pairs a picture with a page under "imgUrl" and "webUrl", the same keys as the
    // goods entries.
    cloud.addRoute("GET", QStringLiteral("api/mall/image/get"), [picture, page](const CloudRequest &) {
        const QJsonArray images{
            QJsonObject{{QStringLiteral("imgUrl"), picture(QStringLiteral("banner-1.png"))},
                        {QStringLiteral("webUrl"), page(QStringLiteral("mall/spring.html"))}},
            QJsonObject{{QStringLiteral("imgUrl"), picture(QStringLiteral("banner-2.png"))},
                        {QStringLiteral("webUrl"), page(QStringLiteral("mall/offer.html"))}},
        };
        return CloudReply::json({{QStringLiteral("rc"), 0}, {QStringLiteral("images"), images}});
    });

    cloud.addRoute("GET", QStringLiteral("api/mall/coupon/get"), [](const CloudRequest &request) {
        // Static, so the table is built on the first request and shared by all later ones. Keys
        // are compared as strings, so "03001" finds nothing.
        static const QHash<QString, QString> coupons{{QStringLiteral("3001"), QStringLiteral("TIRRO-30-OFF")},
                                                     {QStringLiteral("3003"), QStringLiteral("TIRRO-MILK-15")}};
        // A missing goodsId, or one not in the table, makes value() return an empty string, which
        // the check below turns into rc 1; for example goodsId=3002 gets rc 1.
        const QString coupon = coupons.value(request.queryValue(QStringLiteral("goodsId")));
        if (coupon.isEmpty())
            return CloudReply::rc(NotFound);
        return CloudReply::json({{QStringLiteral("rc"), 0}, {QStringLiteral("coupon"), coupon}});
    });

    // The launch screen's start picture.
    cloud.addRoute("GET", QStringLiteral("api/app-image/start/get"), [picture](const CloudRequest &) {
        // A one-element array of bare picture addresses, not the objects the other image routes
        // use.
        return CloudReply::json({{QStringLiteral("rc"), 0},
                                 {QStringLiteral("images"), QJsonArray{picture(QStringLiteral("start.png"))}}});
    });

    cloud.addRoute("GET", QStringLiteral("api/app-image/advert/get"), [picture, page](const CloudRequest &request) {
        const QString type = request.queryValue(QStringLiteral("deviceType"));
        // Only a null string from queryValue gets rc 1. Any model other than 3433H, including an
        // empty but non-null value, gets rc 0 with an empty images array.
        if (type.isNull())
            return CloudReply::rc(NotFound);
        QJsonArray images;
        // Type 1 opens a web page; any other type opens the named work mode
        // of the model asked about (炖汤 of 3433H, as its picture says).
        if (type == QLatin1String("3433H")) {
            // Unlike the banners route, entries use "url" for the picture and "content" for the
            // target: a page address for type 1, a mode string for type 2.
            images = {QJsonObject{{QStringLiteral("url"), picture(QStringLiteral("banner-1.png"))},
                                  {QStringLiteral("content"), page(QStringLiteral("mall/spring.html"))},
                                  {QStringLiteral("type"), 1}},
                      QJsonObject{{QStringLiteral("url"), picture(QStringLiteral("banner-2.png"))},
                                  {QStringLiteral("content"), QStringLiteral("36")},
                                  {QStringLiteral("type"), 2}}};
        }
        return CloudReply::json({{QStringLiteral("rc"), 0}, {QStringLiteral("images"), images}});
    });
}

} // namespace devcloud

/*
 * Reads the store's goods, store banners, model adverts and coupons over one REST client and keeps
 * the results in members. The goods and banner lists are replaced only on an "rc" 0 reply. Adverts
 * are filed under their model name and served from memory once filed. The mapping lambdas capture
 * this, so the manager has to outlive every signal it returns.
 */
#include "Service/SaleManager.h"

#include "Platform/Installed.h"
#include "Service/RestReply.h"
#include "Service/RestRequest.h"
#include "Utils/CKKit/CKCategory/AutoConvertValue.h"

#include <QJsonArray>

SaleManager &SaleManager::defaultInstance()
{
    return Installed<SaleManager>::instance();
}

// Bound to the base address with no sub-path, so each request names its full "api/..." path.
SaleManager::SaleManager() : m_client(RestRequest::client()) {}

Signal<QList<Goods>> SaleManager::rac_readGoods()
{
    return m_client.rac_GET(QStringLiteral("api/mall/goods/get")).map([this](const QJsonObject &reply) {
        if (RestReply::rc(reply) == 0) {
            // The list is cleared only after a success. An element that is not an object still
            // adds a Goods with empty fields, since toObject then gives an empty object.
            m_goodses.clear();
            for (const QJsonValue &element : reply.value(QStringLiteral("goodses")).toArray()) {
                const QJsonObject object = element.toObject();
                Goods goods;
                // An id that is not an integer is stored as absent rather than 0.
                goods.setGoodsId(RestReply::integer(object.value(QStringLiteral("id"))));
                goods.setTitle(object.value(QStringLiteral("title")).toString());
                goods.setDesc(object.value(QStringLiteral("desc")).toString());
                goods.setImageUrl(object.value(QStringLiteral("imgUrl")).toString());
                goods.setWebUrl(object.value(QStringLiteral("webUrl")).toString());
                // Sent as true or as a number; read as the platform reads a
                // boolean value, so "no" or "off" offers no coupon either.
                goods.setHasCoupon(boolValue(object.value(QStringLiteral("hasCoupon")).toVariant()));
                m_goodses.append(goods);
            }
        }
        return m_goodses;
    });
}

Signal<QList<MallImage>> SaleManager::rac_readMallImages()
{
    return m_client.rac_GET(QStringLiteral("api/mall/image/get")).map([this](const QJsonObject &reply) {
        if (RestReply::rc(reply) == 0) {
            m_mallImages.clear();
            for (const QJsonValue &element : reply.value(QStringLiteral("images")).toArray()) {
                const QJsonObject object = element.toObject();
                MallImage image;
                image.setImageUrl(object.value(QStringLiteral("imgUrl")).toString());
                image.setWebUrl(object.value(QStringLiteral("webUrl")).toString());
                m_mallImages.append(image);
            }
        }
        return m_mallImages;
    });
}

Signal<std::optional<QList<BannerImage>>>
SaleManager::rac_readBannerImagesWithKettleType(const std::optional<QString> &kettleType)
{
    using Banners = std::optional<QList<BannerImage>>;
    // Looks the model up anew on each call, so it sees banners filed after it was made; a missing
    // model name always gives none.
    const auto stored = [this, kettleType]() -> Banners {
        if (!kettleType || !m_bannerImagesDict.contains(*kettleType))
            return std::nullopt;
        return m_bannerImagesDict.value(*kettleType);
    };
    // A hit skips the request entirely, and the list is read when the signal is subscribed to
    // rather than now.
    if (stored()) {
        // Sent as stored at the moment of each subscription.
        return Signal<Banners>([stored](const Subscriber<Banners> &subscriber) {
            subscriber.sendNext(stored());
            subscriber.sendCompleted();
        });
    }
    // An absent model leaves the parameters empty, so the request goes out without deviceType.
    const QVariantMap parameters = RestRequest::dictionaryWithObjectsAndKeys(
        {{kettleType ? QVariant(*kettleType) : QVariant(), QStringLiteral("deviceType")}});
    return m_client.rac_GET(QStringLiteral("api/app-image/advert/get"), parameters)
        .map([this, kettleType, stored](const QJsonObject &reply) {
            // Without a name there is nothing to file the banners under.
            if (RestReply::rc(reply) == 0 && kettleType) {
                QList<BannerImage> banners;
                for (const QJsonValue &element : reply.value(QStringLiteral("images")).toArray()) {
                    const QJsonObject object = element.toObject();
                    BannerImage banner;
                    banner.setKettleType(*kettleType);
                    banner.setImageUrl(object.value(QStringLiteral("url")).toString());
                    banner.setContent(object.value(QStringLiteral("content")).toString());
                    // A missing or non-integer type becomes 0.
                    banner.setType(quint64(RestReply::integer(object.value(QStringLiteral("type"))).value_or(0)));
                    banners.append(banner);
                }
                // An empty images array still files an empty list, which later calls take as
                // stored and never read again.
                m_bannerImagesDict.insert(*kettleType, banners);
            }
            // Answering through stored() gives none on a refusal, unless a read for the same model
            // filed banners in the meantime.
            return stored();
        });
}

Signal<std::optional<QString>> SaleManager::rac_readGoodsCoupons(const std::optional<qint64> &goodsId) const
{
    const QVariantMap parameters = RestRequest::dictionaryWithObjectsAndKeys(
        {{goodsId ? QVariant(*goodsId) : QVariant(), QStringLiteral("goodsId")}});
    return RestReply::field(m_client.rac_GET(QStringLiteral("api/mall/coupon/get"), parameters),
                            QStringLiteral("coupon"))
        .map([](const QJsonValue &coupon) {
            // A refused reply arrives here as an undefined value; a coupon that is not a string,
            // such as a number, also gives none.
            return coupon.isString() ? std::optional<QString>(coupon.toString()) : std::nullopt;
        });
}

#pragma once

#include "Platform/HttpClient.h"
#include "Platform/Signal.h"
#include "Service/BannerImage.h"
#include "Service/Goods.h"
#include "Service/MallImage.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The store's content: goods, store banners, the advert banners of a kettle
// model and the coupon of a goods item. Keeps the last goods and store
// banner lists, and the advert banners of each model for the rest of the
// process once a read succeeded. A refused read ("rc" not 0) is no error;
// transport failures fail the signal with the HTTP client's error and
// change nothing. Main thread only.
class SaleManager
{
public:
    SaleManager();
    SaleManager(const SaleManager &) = delete;
    SaleManager &operator=(const SaleManager &) = delete;

    // The installed service (see Platform/Installed.h).
    static SaleManager &defaultInstance();

    // The goods list after the read: the new one on "rc" 0, the previous one
    // (empty before the first success) otherwise.
    Signal<QList<Goods>> rac_readGoods();
    // The store banners, alike.
    Signal<QList<MallImage>> rac_readMallImages();
    // The advert banners of a kettle model, read from the service at most once
    // per process; none when the service refused and nothing is kept.
    Signal<std::optional<QList<BannerImage>>> rac_readBannerImagesWithKettleType(const std::optional<QString> &kettleType);
    // The coupon text of a goods item on "rc" 0, otherwise none.
    Signal<std::optional<QString>> rac_readGoodsCoupons(const std::optional<qint64> &goodsId) const;

    QList<Goods> goodses() const { return m_goodses; }
    QList<MallImage> mallImages() const { return m_mallImages; }

private:
    HttpClient m_client;
    QList<Goods> m_goodses;
    QList<MallImage> m_mallImages;
    QHash<QString, QList<BannerImage>> m_bannerImagesDict;
};

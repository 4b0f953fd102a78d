/*
 * Plain value holder for one store item, with unchecked getters and setters; a new item has no id,
 * empty texts and no coupon.
 */
#pragma once

#include <QString>

#include <optional>

// One goods item of the store.
class Goods
{
public:
    // The id is absent until set, and setting nullopt clears it again.
    std::optional<qint64> goodsId() const { return m_goodsId; }
    void setGoodsId(std::optional<qint64> goodsId) { m_goodsId = goodsId; }
    QString imageUrl() const { return m_imageUrl; }
    void setImageUrl(const QString &imageUrl) { m_imageUrl = imageUrl; }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    // The description line.
    QString desc() const { return m_desc; }
    void setDesc(const QString &desc) { m_desc = desc; }
    // The goods' web page.
    QString webUrl() const { return m_webUrl; }
    void setWebUrl(const QString &webUrl) { m_webUrl = webUrl; }
    // The goods offers a coupon.
    bool hasCoupon() const { return m_hasCoupon; }
    // Defaults to false, so only items explicitly flagged show a coupon.
    void setHasCoupon(bool hasCoupon) { m_hasCoupon = hasCoupon; }

private:
    std::optional<qint64> m_goodsId;
    QString m_imageUrl;
    QString m_title;
    QString m_desc;
    QString m_webUrl;
    bool m_hasCoupon = false;
};

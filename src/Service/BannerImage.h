#pragma once

#include "Platform/Signal.h"

#include <QImage>
#include <QString>

// One advert banner of the kettle home screen, read for one kettle model.
class BannerImage
{
public:
    // 1: content is a web page address; anything else: content is a work-mode
    // code of the kettle model.
    static constexpr quint64 WebPage = 1;

    quint64 type() const { return m_type; }
    void setType(quint64 type) { m_type = type; }
    // The kettle type name the banners were read for.
    QString kettleType() const { return m_kettleType; }
    void setKettleType(const QString &kettleType) { m_kettleType = kettleType; }
    QString content() const { return m_content; }
    void setContent(const QString &content) { m_content = content; }
    QString imageUrl() const { return m_imageUrl; }
    void setImageUrl(const QString &imageUrl) { m_imageUrl = imageUrl; }

    // The picture given with setImage (null until one is).
    QImage image() const { return m_image; }
    void setImage(const QImage &image) { m_image = image; }
    // The picture given with setImage, otherwise that of imageUrl (the copy
    // kept in the documents folder, else a download off the window's
    // thread); delivered on the main thread.
    Signal<QImage> rac_image() const;

private:
    quint64 m_type = 0;
    QString m_kettleType;
    QString m_content;
    QString m_imageUrl;
    QImage m_image;
};

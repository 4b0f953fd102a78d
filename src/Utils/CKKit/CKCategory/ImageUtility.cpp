/*
 * Resizing, cropping, overlaying, orienting and gradient filling of QImage values with QPainter
 * and QImage transforms; the helpers that take point sizes multiply them by the screen scale from
 * DeviceFacts.
 */
#include "Utils/CKKit/CKCategory/ImageUtility.h"

#include "Platform/DeviceFacts.h"

#include <QDebug>
#include <QLinearGradient>
#include <QPainter>
#include <QTransform>

#include <cmath>

QImage ImageUtility::compressImageWithPixelSize(const QImage &image, int width, int height)
{
    // Both sides must be strictly below the bounds to skip scaling; an image equal to a bound is
    // still re-encoded.
    if (image.width() < width && image.height() < height)
        return image;
    // The smaller ratio keeps both sides within bounds: 4000x3000 into 1000x1000 gives ratio 0.25
    // and 1000x750.
    const qreal ratio = std::min(qreal(width) / image.width(), qreal(height) / image.height());
    const QSize size(qRound(image.width() * ratio), qRound(image.height() * ratio));
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888);
}

QImage ImageUtility::compressImageWithPointSize(const QImage &image, qreal width, qreal height)
{
    const qreal scale = DeviceFacts::screenProfile().scale;
    // At scale 2, a 100 by 100 point box becomes 200 by 200 pixels.
    return compressImageWithPixelSize(image, qRound(width * scale), qRound(height * scale));
}

QImage ImageUtility::generatePhotoThumbnailWithSize(const QImage &image, qreal width, qreal height)
{
    QRect crop = image.rect();
    // A wider image than the target loses strips on both sides, a taller one on top and bottom:
    // 4000x3000 into a square keeps the centred 3000x3000 starting at x = 500.
    if (qreal(image.width()) / image.height() > width / height) {
        const int stripWidth = qRound(image.height() * width / height);
        crop = QRect((image.width() - stripWidth) / 2, 0, stripWidth, image.height());
    } else {
        const int stripHeight = qRound(image.width() * height / width);
        crop = QRect(0, (image.height() - stripHeight) / 2, image.width(), stripHeight);
    }
    const qreal scale = DeviceFacts::screenProfile().scale;
    const QImage thumbnail = image.copy(crop).scaled(qRound(width * scale), qRound(height * scale),
                                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    qDebug() << "thumbnail size" << thumbnail.size();
    return thumbnail;
}

QImage ImageUtility::addImageEdgeInsets(const QImage &image, const QImage &overlay, const QMarginsF &insets)
{
    // Converted to premultiplied ARGB so the painter can blend an overlay with transparency.
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The overlay is stretched to fill the inset rectangle, ignoring its own aspect ratio.
    painter.drawImage(QRectF(result.rect()).marginsRemoved(insets), overlay);
    return result;
}

QImage ImageUtility::fixOrientation(const QImage &image, QImageIOHandler::Transformations orientation)
{
    if (orientation == QImageIOHandler::TransformationNone)
        return image;
    // Rotate270 carries the mirror and flip bits too, so it is handled whole before the bits are
    // read singly.
    if (orientation == QImageIOHandler::TransformationRotate270)
        return image.transformed(QTransform().rotate(270));
    QImage upright = image.mirrored(orientation & QImageIOHandler::TransformationMirror,
                                    orientation & QImageIOHandler::TransformationFlip);
    if (orientation & QImageIOHandler::TransformationRotate90)
        upright = upright.transformed(QTransform().rotate(90));
    return upright;
}

QImage ImageUtility::imageWithStartColorEndColorSize(const QColor &start, const QColor &end, const QSize &size)
{
    const QSizeF screen = DeviceFacts::screenProfile().size;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QLinearGradient gradient(0, screen.height() / 2, screen.width(), screen.height() / 2);
    gradient.setColorAt(0, start);
    gradient.setColorAt(1, end);
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    return image;
}

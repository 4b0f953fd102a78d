/*
 * Keeps one image and draws it centred, scaled to cover or to fit, clipped to a rounded rectangle
 * when a radius is set; each setter repaints.
 */
#include "UI/Foundation/ImageView.h"

#include <QPainter>
#include <QPainterPath>

ImageView::ImageView(QWidget *parent) : QWidget(parent) {}

void ImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void ImageView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void ImageView::setShowsWhole(bool whole)
{
    m_showsWhole = whole;
    update();
}

QRectF ImageView::imageRect() const
{
    if (m_image.isNull())
        return {};
    // A 400x200 image in a 100x100 view covers as 200x100 at x -50, or fits as 100x50 at y 25.
    const QSizeF scaled =
        QSizeF(m_image.size()).scaled(size(), m_showsWhole ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    return {(width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(), scaled.height()};
}

void ImageView::paintEvent(QPaintEvent *)
{
    // Nothing to paint for no image or an empty view.
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    if (m_cornerRadius > 0) {
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        // Clipped to the view's rounded rect, not the image's, so overflow from covering is cut
        // along the rounded edge.
        painter.setClipPath(rounded);
    }
    painter.drawImage(imageRect(), m_image);
}

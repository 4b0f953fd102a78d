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

void ImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    if (m_cornerRadius > 0) {
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        painter.setClipPath(rounded);
    }
    const QSizeF scaled = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                        scaled.height());
    painter.drawImage(target, m_image);
}

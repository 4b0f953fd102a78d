/*
 * Crops a picture to a square. The crop is kept as a zoom and a centre in picture pixels. cropRect
 * turns these into a square clamped inside the picture; croppedImage copies that square out, and
 * paintEvent maps it onto a square frame on screen. Dragging, the wheel and the + and - keys all
 * change the crop only through setZoom and setCropCenter, which re-clamp the centre and repaint.
 * Enter and Esc click the bar's buttons, so keys and mouse reach picked and cancelled by the same
 * path.
 */
#include "UI/Common/ImageCropViewController.h"

#include "UI/Common/PhotoBar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
// Gap in widget pixels between the frame and the widget's edges, or between the frame and the bar.
constexpr int kFrameMargin = 10;
} // namespace

// The centre starts at the picture's middle and the zoom at 1, so the first crop is the largest
// centred square; a 400×300 picture starts with the 300×300 square at x 50.
ImageCropViewController::ImageCropViewController(const QImage &image, QWidget *parent)
    : ViewController(parent)
    , m_image(image)
    , m_center(QRectF(QPointF(0, 0), QSizeF(image.size())).center())
    , m_bar(new PhotoBar(tr("取消"), tr("选取"), this))
{
    setObjectName(QStringLiteral("ImageCropViewController"));
    // Without key focus, the zoom, Enter and Esc keys would never arrive, and paintEvent's focus
    // outline would never show.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
    btnChoose()->setObjectName(QStringLiteral("btnChoose"));
    btnCancel()->setObjectName(QStringLiteral("btnCancel"));
    connect(btnChoose(), &QPushButton::clicked, this, [this] { emit picked(croppedImage()); });
    connect(btnCancel(), &QPushButton::clicked, this, &ImageCropViewController::cancelled);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch pushes the bar to the bottom; the picture itself is painted, not laid out.
    layout->addStretch();
    layout->addWidget(m_bar);
}

QPushButton *ImageCropViewController::btnChoose() const
{
    return m_bar->rightButton();
}

QPushButton *ImageCropViewController::btnCancel() const
{
    return m_bar->leftButton();
}

QRect ImageCropViewController::cropRect(const QSize &imageSize, qreal zoom, const QPointF &center)
{
    if (imageSize.isEmpty())
        return {};
    // The side is the shorter side divided by the clamped zoom, floored, and at least 1; for a
    // shorter side of 300, zoom 4 gives 75 and zoom 1.3 gives 230.
    const int side = std::max(1, int(std::floor(std::min(imageSize.width(), imageSize.height())
                                                / std::clamp(zoom, 1.0, kMaxZoom))));
    // The clamp keeps the square inside the picture. The upper bound is never negative, because
    // side is never more than the shorter side. For 400×300 at zoom 1 with centre (200,150): x =
    // 50 within 0..100, and y = 0 within 0..0.
    const int x = std::clamp(int(std::lround(center.x() - side / 2.0)), 0, imageSize.width() - side);
    const int y = std::clamp(int(std::lround(center.y() - side / 2.0)), 0, imageSize.height() - side);
    return {x, y, side, side};
}

QImage ImageCropViewController::croppedImage() const
{
    const QImage part = m_image.copy(cropRect(m_image.size(), m_zoom, m_center));
    // A crop is square, so checking the width alone is enough.
    if (part.width() <= kMaxSide)
        return part;
    return part.scaled(kMaxSide, kMaxSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void ImageCropViewController::setZoom(qreal zoom)
{
    m_zoom = std::clamp(zoom, 1.0, kMaxZoom);
    // A lower zoom gives a larger square that may no longer fit around the old centre, so the
    // centre is clamped again.
    setCropCenter(m_center);
}

void ImageCropViewController::setCropCenter(const QPointF &center)
{
    // Kept where the frame stays inside the picture.
    m_center = QRectF(cropRect(m_image.size(), m_zoom, center)).center();
    update();
}

QRect ImageCropViewController::frameRect() const
{
    // The frame is the largest square in the area above the bar, less the margin on both sides.
    // For a window of 800×600: min(800, 544) − 20 = 524, placed at (138, 10).
    const int side = std::max(1, std::min(width(), height() - PhotoBar::kHeight) - 2 * kFrameMargin);
    return {(width() - side) / 2, (height() - PhotoBar::kHeight - side) / 2, side, side};
}

qreal ImageCropViewController::scale() const
{
    const QRect crop = cropRect(m_image.size(), m_zoom, m_center);
    // An empty crop only comes from an empty picture; returning 1.0 then avoids dividing by zero.
    return crop.isEmpty() ? 1.0 : qreal(frameRect().width()) / crop.width();
}

void ImageCropViewController::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_image.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect frame = frameRect();
    const qreal s = scale();
    // The picture placed so that the crop's middle lies on the frame's.
    const QPointF origin = QPointF(frame.center()) + QPointF(0.5, 0.5) - m_center * s;
    painter.drawImage(QRectF(origin, QSizeF(m_image.size()) * s), m_image);
    // Outside the frame dimmed, the frame outlined.
    QPainterPath outside;
    outside.addRect(rect());
    // QPainterPath's default odd-even fill leaves the inner rectangle unfilled, so only the area
    // around the frame is dimmed.
    outside.addRect(frame);
    painter.fillPath(outside, QColor(0, 0, 0, 140));
    painter.setPen(QPen(QColor(255, 255, 255, 220), 1));
    // The half-pixel inset puts the 1-pixel line on pixel centres just inside the frame.
    painter.drawRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5));
    if (hasFocus()) {
        // The keys zoom the picture and answer: the frame shows it with a
        // white and a black line side by side, one of which stands out
        // by 4.5:1 from whatever the picture holds.
        painter.setPen(QPen(Qt::white, 2));
        painter.drawRect(QRectF(frame).adjusted(1, 1, -1, -1));
        painter.setPen(QPen(Qt::black, 2));
        painter.drawRect(QRectF(frame).adjusted(3, 3, -3, -3));
    }
}

void ImageCropViewController::mousePressEvent(QMouseEvent *event)
{
    // Drags are measured from the press point; otherwise the first move would jump from where the
    // previous drag ended.
    m_lastDrag = event->position();
}

void ImageCropViewController::mouseMoveEvent(QMouseEvent *event)
{
    // The picture follows the pointer; the frame's middle moves the other way.
    const QPointF moved = event->position() - m_lastDrag;
    m_lastDrag = event->position();
    // Dividing by the scale turns screen points into picture pixels: at scale 2, a drag of 10
    // points to the right moves the centre 5 pixels to the left.
    setCropCenter(m_center - moved / scale());
}

void ImageCropViewController::wheelEvent(QWheelEvent *event)
{
    // One wheel notch (120 units) multiplies the zoom by 1.1, and a notch back divides it by 1.1;
    // setZoom clamps the result.
    setZoom(m_zoom * std::pow(1.1, event->angleDelta().y() / 120.0));
}

void ImageCropViewController::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Clicking the button, rather than emitting the signal, keeps keys and mouse on a single
        // path.
        btnChoose()->click();
        break;
    case Qt::Key_Escape:
        btnCancel()->click();
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        setZoom(m_zoom * 1.25);
        break;
    case Qt::Key_Minus:
        setZoom(m_zoom / 1.25);
        break;
    default:
        // Other keys go to the base class.
        ViewController::keyPressEvent(event);
    }
}

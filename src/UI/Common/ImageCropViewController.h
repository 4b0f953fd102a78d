#pragma once

#include "UI/Foundation/ViewController.h"

#include <QImage>
#include <QPointF>

class PhotoBar;
class QPushButton;

// The square crop of a picture the user took or chose: the picture fills a
// square frame in the middle of the screen; dragging moves it, the mouse
// wheel (or + and -) zooms in up to four times. "选取" (or Enter) hands the
// part in the frame on through `picked`; "取消" (or Esc) through `cancelled`.
// The presenter dismisses the screen.
class ImageCropViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr qreal kMaxZoom = 4.0;
    // The side of the picture handed on, at most (an avatar needs no more).
    static constexpr int kMaxSide = 640;

    explicit ImageCropViewController(const QImage &image, QWidget *parent = nullptr);

    QImage image() const { return m_image; }
    qreal zoom() const { return m_zoom; }
    void setZoom(qreal zoom);
    // The middle of the frame, in the picture's pixels.
    QPointF cropCenter() const { return m_center; }
    void setCropCenter(const QPointF &center);

    // The part of a picture of imageSize in the frame: a square, side the
    // picture's shorter side divided by zoom (1 to kMaxZoom), centred on
    // center as far as the picture allows.
    static QRect cropRect(const QSize &imageSize, qreal zoom, const QPointF &center);
    // That part, scaled down to kMaxSide when larger.
    QImage croppedImage() const;

    QPushButton *btnChoose() const;
    QPushButton *btnCancel() const;

signals:
    void picked(const QImage &image);
    void cancelled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The frame on screen.
    QRect frameRect() const;
    // Screen points per picture pixel.
    qreal scale() const;

    QImage m_image;
    qreal m_zoom = 1.0;
    QPointF m_center;
    QPointF m_lastDrag;
    PhotoBar *m_bar;
};

#pragma once

#include <QImage>
#include <QWidget>

// Shows a picture filling the view: scaled to cover it with its aspect ratio
// kept, centred, the overflow cut off. No picture: nothing is drawn, so what
// lies behind shows.
class ImageView : public QWidget
{
    Q_OBJECT
public:
    explicit ImageView(QWidget *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

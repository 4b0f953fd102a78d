#pragma once

#include <QImage>
#include <QWidget>

// Shows a picture filling the view: scaled to cover it with its aspect ratio
// kept, centred, the overflow cut off; or, where the whole picture matters
// more than filling the view (showsWhole), scaled to fit inside it. No picture: nothing is drawn, so what
// lies behind shows. Its corners are rounded by cornerRadius (0: square),
// which the style sheet sets where the picture lies in a rounded card
// ("qproperty-cornerRadius: 7;").
class ImageView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius)
public:
    explicit ImageView(QWidget *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    bool showsWhole() const { return m_showsWhole; }
    void setShowsWhole(bool whole);
    // Where the picture is drawn, in the view's coordinates (it may pass
    // the view's edges, which cut it).
    QRectF imageRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    qreal m_cornerRadius = 0;
    bool m_showsWhole = false;
};

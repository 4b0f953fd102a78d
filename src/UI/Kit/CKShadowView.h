#pragma once

#include <QMargins>
#include <QPixmap>
#include <QWidget>

// A view with a stretchable shadow picture behind its content: the picture
// fills the view, stretched with the insets as its fixed borders, and the
// content view sits inside the insets.
class CKShadowView : public QWidget
{
    Q_OBJECT
public:
    explicit CKShadowView(QWidget *parent = nullptr);
    CKShadowView(const QPixmap &shadowImage, const QMargins &shadowInsets, QWidget *parent = nullptr);

    QPixmap shadowImage() const { return m_shadowImage; }
    void setShadowImage(const QPixmap &image);
    QMargins shadowInsets() const { return m_shadowInsets; }
    void setShadowInsets(const QMargins &insets);
    QWidget *contentView() const { return m_contentView; }
    // Colours the content, not the shadow (painted behind the content view:
    // a palette would be undone by the style sheet).
    void setBackgroundColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeContent();

    QPixmap m_shadowImage;
    QMargins m_shadowInsets;
    QColor m_backgroundColor;
    QWidget *m_contentView;
};

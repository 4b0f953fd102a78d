/*
 * Paints a stretchable shadow picture over the whole view, with the insets as its fixed borders,
 * then the background colour over the content area. placeContent keeps the content view inside the
 * insets and runs on construction, on new insets and on every resize.
 */
#include "UI/Kit/CKShadowView.h"

#include <QPainter>
#include <qdrawutil.h>

// No picture and no insets: the content fills the view.
CKShadowView::CKShadowView(QWidget *parent) : CKShadowView(QPixmap(), QMargins(), parent) {}

CKShadowView::CKShadowView(const QPixmap &shadowImage, const QMargins &shadowInsets, QWidget *parent)
    : QWidget(parent), m_shadowImage(shadowImage), m_shadowInsets(shadowInsets), m_contentView(new QWidget(this))
{
    m_contentView->setObjectName(QStringLiteral("contentView"));
    placeContent();
}

void CKShadowView::setShadowImage(const QPixmap &image)
{
    m_shadowImage = image;
    // The insets are unchanged, so no new placement is needed.
    update();
}

void CKShadowView::setShadowInsets(const QMargins &insets)
{
    m_shadowInsets = insets;
    placeContent();
    update();
}

void CKShadowView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void CKShadowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_shadowImage.isNull())
        qDrawBorderPixmap(&painter, rect(), m_shadowInsets, m_shadowImage);
    // An invalid colour, the default, fills nothing.
    if (m_backgroundColor.isValid())
        painter.fillRect(m_contentView->geometry(), m_backgroundColor);
}

void CKShadowView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

void CKShadowView::placeContent()
{
    const QMargins &m = m_shadowInsets;
    // Clamped at 0: a view 10 high with insets 6 and 6 gives content 0 high.
    m_contentView->setGeometry(m.left(), m.top(), std::max(0, width() - m.left() - m.right()),
                               std::max(0, height() - m.top() - m.bottom()));
}

#include "UI/Kit/CKShadowView.h"

#include <QPainter>
#include <qdrawutil.h>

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
    QPalette palette = m_contentView->palette();
    palette.setColor(QPalette::Window, color);
    m_contentView->setPalette(palette);
    m_contentView->setAutoFillBackground(true);
}

void CKShadowView::paintEvent(QPaintEvent *)
{
    if (m_shadowImage.isNull())
        return;
    QPainter painter(this);
    qDrawBorderPixmap(&painter, rect(), m_shadowInsets, m_shadowImage);
}

void CKShadowView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

void CKShadowView::placeContent()
{
    const QMargins &m = m_shadowInsets;
    m_contentView->setGeometry(m.left(), m.top(), std::max(0, width() - m.left() - m.right()),
                               std::max(0, height() - m.top() - m.bottom()));
}

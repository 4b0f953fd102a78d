/*
 * Draws a chat bubble by stretching its picture over the whole widget, and places the text label
 * inside it according to the sender. Right clicks and left clicks go to a weakly held delegate,
 * together with the label's text. Setting a message or resizing the widget repositions the label.
 */
#include "UI/Assistant/ChatContentView.h"

#include "UI/Assistant/ChatContentLabel.h"
#include "UI/Assistant/ChatContentViewDelegate.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

ChatContentView::ChatContentView(QWidget *parent) : QWidget(parent), m_contentLabel(new ChatContentLabel(this))
{
    m_contentLabel->setObjectName(QStringLiteral("contentLabel"));
    // Clicks pass through the label to this widget, which is what reports the taps.
    m_contentLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(tr("消息"));
}

void ChatContentView::setChartMessage(const ChatMessage &message)
{
    m_chartMessage = message;
    layoutContent();
}

void ChatContentView::setBackImage(const QPixmap &image)
{
    m_backImage = image;
    update();
}

void ChatContentView::layoutContent()
{
    qreal x = 0;
    if (m_chartMessage.messageType() == ChatMessage::FromStaff)
        x = 20;
    else if (m_chartMessage.messageType() == ChatMessage::FromUser)
        x = 12.5;
    // The left offset depends on the sender's side, and any other message type starts at 0. The
    // label sits 3 pixels higher than the bubble and 30 pixels narrower.
    m_contentLabel->setGeometry(QRectF(x, -3, width() - 30, height()).toRect());
}

void ChatContentView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void ChatContentView::paintEvent(QPaintEvent *)
{
    if (m_backImage.isNull())
        return;
    QPainter painter(this);
    const QSizeF size = m_backImage.deviceIndependentSize();
    const int left = int(size.width() / 2);
    const int top = int(size.height() * 0.7);
    // For example, a 40 x 30 picture gives caps of 20, 21, 19 and 8, which leaves one column and
    // one row to stretch.
    const QMargins caps(left, top, int(size.width()) - left - 1, int(size.height()) - top - 1);
    qDrawBorderPixmap(&painter, rect(), caps, m_backImage);
}

void ChatContentView::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    longTap();
}

void ChatContentView::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release inside the bubble counts as a tap, so dragging off before releasing cancels
    // it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tapPress();
    QWidget::mouseReleaseEvent(event);
}

void ChatContentView::longTap()
{
    if (ChatContentViewDelegate *delegate = m_delegate.get())
        delegate->chatContentViewLongPressContent(this, m_contentLabel->text());
}

void ChatContentView::tapPress()
{
    if (ChatContentViewDelegate *delegate = m_delegate.get())
        delegate->chatContentViewTapPressContent(this, m_contentLabel->text());
}

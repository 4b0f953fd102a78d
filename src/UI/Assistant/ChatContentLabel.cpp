/*
 * Draws the label's plain text with the layout ChatCellFrame measures, so its line breaks match
 * the bubble's size, and centres the text block in the label's height.
 */
#include "UI/Assistant/ChatContentLabel.h"

#include "UI/Assistant/ChatCellFrame.h"

#include <QPainter>
#include <QTextLayout>

ChatContentLabel::ChatContentLabel(QWidget *parent) : QLabel(parent)
{
    // Text from the network: shown as it stands, never as markup.
    setTextFormat(Qt::PlainText);
    setFont(ChatCellFrame::contentFont());
}

void ChatContentLabel::paintEvent(QPaintEvent *)
{
    QTextLayout layout;
    const QSizeF size = ChatCellFrame::layoutContent(layout, text());
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    // For example, with a label 40 high and text 24 high, the text is drawn from y = 8.
    layout.draw(&painter, QPointF(0, (height() - size.height()) / 2));
}

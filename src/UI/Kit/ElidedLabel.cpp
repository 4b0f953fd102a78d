/*
 * Draws a one-line label's text cut at the right with "…" to fit, while text() keeps the whole
 * string. paintEvent draws shownText() in place of QLabel's own text, and minimumSizeHint lets the
 * row squeeze the label down to the mark.
 */
#include "UI/Kit/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent)
{
    // Plain text, so that the elided string is measured in the same characters that are drawn.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize ElidedLabel::minimumSizeHint() const
{
    // As narrow as the mark alone: the row decides the width.
    const QSize whole = QLabel::minimumSizeHint();
    return {std::min(whole.width(), fontMetrics().horizontalAdvance(QStringLiteral("…")) + margin() * 2 +
                                        contentsMargins().left() + contentsMargins().right()),
            whole.height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, contentsRect().adjusted(margin(), margin(), -margin(), -margin()),
                          int(alignment()), palette(), isEnabled(), shownText(), foregroundRole());
}

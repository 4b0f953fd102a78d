#pragma once

#include "Service/ChatMessage.h"

#include <QFont>
#include <QRectF>

class QTextLayout;

// The layout of one chat row, in points, for a list width W: the time
// label across the top, the 50-point avatar at the side of the speaker
// (staff left, the user right) and the bubble beside it, at most 235 points
// wide. Setting the message computes it.
class ChatCellFrame
{
public:
    explicit ChatCellFrame(qreal width = 320) : m_width(width) {}

    const ChatMessage &chatMessage() const { return m_chatMessage; }
    void setChatMessage(const ChatMessage &chatMessage);
    // The list's width changed: the same message laid out again.
    void setWidth(qreal width);

    QRectF timeRect() const { return m_timeRect; }
    QRectF iconRect() const { return m_iconRect; }
    QRectF chartViewRect() const { return m_chartViewRect; }
    qreal cellHeight() const { return m_cellHeight; }

    // The bubble's text font.
    static QFont contentFont();
    // Lays text out in layout as the bubble shows it: lines at most 200
    // points wide, broken at word boundaries, and inside a word longer than
    // a line (a serial number, a code). The row is measured and the bubble
    // drawn with this one layout, so nothing measured is cut when drawn.
    // Answers the size of the text.
    static QSizeF layoutContent(QTextLayout &layout, const QString &text);

private:
    qreal m_width;
    ChatMessage m_chatMessage;
    QRectF m_timeRect;
    QRectF m_iconRect;
    QRectF m_chartViewRect;
    qreal m_cellHeight = 0;
};

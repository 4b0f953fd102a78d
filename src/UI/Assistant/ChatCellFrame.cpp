/*
 * Computes a chat row's geometry from its message and the list width: setChatMessage lays the text
 * out with layoutContent, then places the time label, the avatar and the bubble and derives the
 * row's height from them. setWidth runs the same steps again on the stored message.
 */
#include "UI/Assistant/ChatCellFrame.h"

#include "UI/Foundation/UIDefaultStyle.h"

#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

const qreal kMargin = 10;
const qreal kChatIconSize = 50;
const qreal kMaxTextWidth = 200;
// The bubble around its text: 35 points across, 30 down.
const qreal kBubblePaddingWidth = 35;
const qreal kBubblePaddingHeight = 30;

} // namespace

QFont ChatCellFrame::contentFont()
{
    QFont font(UIDefaultStyle::kFontFamily);
    font.setPixelSize(13);
    return font;
}

QSizeF ChatCellFrame::layoutContent(QTextLayout &layout, const QString &text)
{
    QString lines = text;
    // Turned into line separators so that QTextLayout breaks lines within one paragraph.
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(lines);
    layout.setFont(contentFont());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QSizeF size(0, 0);
    layout.beginLayout();
    // Lines are stacked from the top; the height is their sum and the width the widest line's
    // natural width.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(kMaxTextWidth);
        line.setPosition(QPointF(0, size.height()));
        size.setHeight(size.height() + line.height());
        size.setWidth(std::max(size.width(), line.naturalTextWidth()));
    }
    layout.endLayout();
    return size;
}

void ChatCellFrame::setChatMessage(const ChatMessage &chatMessage)
{
    m_chatMessage = chatMessage;
    // 40 leaves room below the time label, which spans 10 to 30; without a time the row starts at
    // 10. The time rectangle is computed either way and only shown when the message asks for it.
    const qreal top = chatMessage.showTime() ? 40 : 10;
    m_timeRect = QRectF(0, 10, m_width, 20);

    // Any type other than FromUser is laid out on the left, like the staff.
    const bool fromStaff = chatMessage.messageType() != ChatMessage::FromUser;
    const qreal iconX = fromStaff ? kMargin : m_width - kMargin - kChatIconSize;
    m_iconRect = QRectF(iconX, top, kChatIconSize, kChatIconSize);

    QTextLayout layout;
    const QSizeF text = layoutContent(layout, chatMessage.content());
    const qreal textWidth = std::min(kMaxTextWidth, std::ceil(text.width()));
    const qreal textHeight = std::ceil(text.height());
    // With a width of 320, a user message has iconX 260; 120-point text puts the bubble at 260 −
    // 120 − 35 = 105, 155 wide, ending at the avatar.
    const qreal bubbleX = fromStaff ? m_iconRect.right() : iconX - textWidth - kBubblePaddingWidth;
    m_chartViewRect = QRectF(bubbleX, top, textWidth + kBubblePaddingWidth, textHeight + kBubblePaddingHeight);
    // 36-point text gives a 66-point bubble from 10 to 76 against an avatar ending at 60, so the
    // row is 76 + 10 = 86 high.
    m_cellHeight = std::max(m_iconRect.bottom(), m_chartViewRect.bottom()) + kMargin;
}

void ChatCellFrame::setWidth(qreal width)
{
    m_width = width;
    setChatMessage(m_chatMessage);
}

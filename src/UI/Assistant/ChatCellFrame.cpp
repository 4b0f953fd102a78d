#include "UI/Assistant/ChatCellFrame.h"

#include "UI/Common/UIDefaultStyle.h"

#include <QFontMetricsF>

#include <algorithm>

namespace {

const qreal kMargin = 10;
const qreal kIconSize = 50;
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

void ChatCellFrame::setChatMessage(const ChatMessage &chatMessage)
{
    m_chatMessage = chatMessage;
    const qreal top = chatMessage.showTime() ? 40 : 10;
    m_timeRect = QRectF(0, 10, m_width, 20);

    const bool fromStaff = chatMessage.messageType() != ChatMessage::FromUser;
    const qreal iconX = fromStaff ? kMargin : m_width - kMargin - kIconSize;
    m_iconRect = QRectF(iconX, top, kIconSize, kIconSize);

    // Broken between any two characters, as long words and addresses are.
    const QSizeF text = QFontMetricsF(contentFont())
                            .boundingRect(QRectF(0, 0, kMaxTextWidth, 1e6), Qt::TextWrapAnywhere,
                                          chatMessage.content())
                            .size();
    const qreal textWidth = std::min(kMaxTextWidth, std::ceil(text.width()));
    const qreal textHeight = std::ceil(text.height());
    const qreal bubbleX = fromStaff ? m_iconRect.right() : iconX - textWidth - kBubblePaddingWidth;
    m_chartViewRect = QRectF(bubbleX, top, textWidth + kBubblePaddingWidth, textHeight + kBubblePaddingHeight);
    m_cellHeight = std::max(m_iconRect.bottom(), m_chartViewRect.bottom()) + kMargin;
}

void ChatCellFrame::setWidth(qreal width)
{
    m_width = width;
    setChatMessage(m_chatMessage);
}

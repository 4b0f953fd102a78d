/*
 * Draws one chat row: a time label and a ChatContentView bubble as child widgets, and the round
 * avatar painted directly in paintEvent. setCellFrame places everything from the frame and decides
 * whether the avatar must be loaded again; loadIcon fetches the user's picture through the
 * ImageLoader. The cell is the bubble's delegate: a long press builds a Copy menu and records its
 * bubble in m_currentChatView, which the menu's show and hide signals use to switch that bubble
 * between its focused and normal pictures, while a tap is passed on to the cell's own delegate.
 */
#include "UI/Assistant/ChatCell.h"

#include "UI/Foundation/Lifetime.h"
#include "UI/Assistant/ChatCellDelegate.h"
#include "UI/Assistant/ChatContentView.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/BundleImage.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace {

// The bubble pictures are drawn at twice their size in points.
QPixmap bubble(const QString &name)
{
    QPixmap picture = BundleImage::imageNamed(name);
    // A ratio of 2 makes a 100×60 picture lay out as 50×30.
    picture.setDevicePixelRatio(2);
    return picture;
}

} // namespace

ChatCell::ChatCell(ImageLoader images, QWidget *parent)
    : QWidget(parent)
    , m_loadImage(std::move(images))
    , m_timelabel(new QLabel(this))
    , m_chatView(new ChatContentView(this))
{
    m_timelabel->setObjectName(QStringLiteral("timelabel"));
    m_timelabel->setAlignment(Qt::AlignCenter);
    m_timelabel->setTextFormat(Qt::PlainText);
    QFont font(UIDefaultStyle::kFontFamily);
    font.setPixelSize(11);
    m_timelabel->setFont(font);
    m_chatView->setObjectName(QStringLiteral("chatView"));
    m_chatView->setDelegate(this);
}

// m_menu is a QPointer, so a menu already deleted leaves it null and the delete does nothing.
ChatCell::~ChatCell()
{
    // The open menu belongs to the window's top level; it goes with the row.
    delete m_menu;
}

void ChatCell::setCellFrame(const ChatCellFrame &cellFrame)
{
    // The same speaker again (the list's width changed, or the row above
    // did): the avatar shown stays, with no second load.
    const ChatMessage &before = m_cellFrame.chatMessage();
    const ChatMessage &message = cellFrame.chatMessage();
    // Keeping the avatar needs one already shown, the same speaker type and the same iconUrl; two
    // staff messages in turn keep the bundled picture.
    const bool sameAvatar = !m_icon.isNull() && before.messageType() == message.messageType()
                            && before.iconUrl() == message.iconUrl();
    m_cellFrame = cellFrame;
    // The row's height is rounded to whole pixels: 110.4 gives 110.
    setFixedHeight(qRound(cellFrame.cellHeight()));

    m_timelabel->setGeometry(cellFrame.timeRect().toRect());
    m_timelabel->setVisible(message.showTime());
    if (message.showTime())
        m_timelabel->setText(message.timeString());

    // A new speaker or address goes through loadIcon, which first cancels any load still pending.
    if (!sameAvatar)
        loadIcon(message);

    m_chatView->setChartMessage(message);
    m_chatView->setGeometry(cellFrame.chartViewRect().toRect());
    // A bubble whose menu is open stays focused.
    if (m_currentChatView) {
        menuShow();
    } else {
        setBackGroundImageViewImageFromTo(m_chatView, QStringLiteral("chatfrom_bg_normal.png"),
                                          QStringLiteral("chatto_bg_normal.png"));
    }
    m_chatView->contentLabel()->setText(message.content());
    update();
}

void ChatCell::loadIcon(const ChatMessage &message)
{
    // The earlier load is ended first, so a late answer for an old address never replaces the new
    // avatar.
    m_iconLoad.dispose();
    if (message.messageType() != ChatMessage::FromUser) {
        m_icon = BundleImage::imageNamed(QStringLiteral("chat_figure")).toImage();
        return;
    }
    // The default shows at once; a loaded picture replaces it only when non-null, and errors are
    // ignored, so a failed load leaves the default.
    m_icon = BundleImage::imageNamed(QStringLiteral("default_figure")).toImage();
    if (const std::optional<QString> url = message.iconUrl(); url && !url->isEmpty()) {
        m_iconLoad = subscribeWhileAlive(
            this, m_loadImage(*url),
            [this](const QImage &image) {
                if (!image.isNull()) {
                    m_icon = image;
                    update();
                }
            },
            [](const Error &) {});
    }
}

void ChatCell::setBackGroundImageViewImageFromTo(ChatContentView *view, const QString &fromStaff,
                                                 const QString &toUser)
{
    // Anything but FromStaff or FromUser gets an empty pixmap, which draws no bubble.
    switch (view->chartMessage().messageType()) {
    case ChatMessage::FromStaff:
        view->setBackImage(bubble(fromStaff));
        break;
    case ChatMessage::FromUser:
        view->setBackImage(bubble(toUser));
        break;
    default:
        view->setBackImage(QPixmap());
    }
}

void ChatCell::chatContentViewLongPressContent(ChatContentView *chatView, const QString &content)
{
    m_contentStr = content;
    m_currentChatView = chatView;
    // A second long press replaces any menu still open.
    delete m_menu;
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("chatMenu"));
    QAction *copyAction = m_menu->addAction(tr("复制"), this, &ChatCell::copy);
    copyAction->setObjectName(QStringLiteral("copy"));
    // Connected before popup, so the focused picture is set as the menu opens.
    connect(m_menu, &QMenu::aboutToShow, this, &ChatCell::menuShow);
    connect(m_menu, &QMenu::aboutToHide, this, &ChatCell::menuHide);
    m_menu->popup(QCursor::pos());
}

// Only the content is passed on; the bubble is not.
void ChatCell::chatContentViewTapPressContent(ChatContentView *, const QString &content)
{
    if (ChatCellDelegate *delegate = m_delegate.get())
        delegate->chatCellTapContent(this, content);
}

void ChatCell::menuShow()
{
    if (m_currentChatView) {
        setBackGroundImageViewImageFromTo(m_currentChatView, QStringLiteral("chatfrom_bg_focused.png"),
                                          QStringLiteral("chatto_bg_focused.png"));
    }
}

void ChatCell::menuHide()
{
    if (m_currentChatView) {
        setBackGroundImageViewImageFromTo(m_currentChatView, QStringLiteral("chatfrom_bg_normal.png"),
                                          QStringLiteral("chatto_bg_normal.png"));
    }
    // With m_currentChatView cleared, the next setCellFrame uses the normal bubble again.
    m_currentChatView = nullptr;
}

void ChatCell::copy()
{
    QApplication::clipboard()->setText(m_contentStr);
}

void ChatCell::paintEvent(QPaintEvent *)
{
    // Nothing is painted before setCellFrame has set an avatar, or when the bundled picture fails
    // to load.
    if (m_icon.isNull())
        return;
    // A circle with a light grey ring.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF rect = m_cellFrame.iconRect();
    QPainterPath circle;
    circle.addEllipse(rect);
    painter.save();
    painter.setClipPath(circle);
    // Fills the circle while keeping the aspect ratio: a 100×50 image in a 50×50 circle is drawn
    // at 100×50, centred, and the clip cuts the sides.
    const QSizeF cover = QSizeF(m_icon.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
    painter.drawImage(QRectF(rect.center() - QPointF(cover.width(), cover.height()) / 2, cover), m_icon);
    painter.restore();
    painter.setPen(QPen(QColor(0xcd, 0xcc, 0xcc), 2));
    painter.setBrush(Qt::NoBrush);
    // The ring is inset by 1, so the 2-pixel pen stays inside the avatar's rectangle.
    painter.drawEllipse(rect.adjusted(1, 1, -1, -1));
}

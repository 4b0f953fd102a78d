/*
 * A scroll area holding a row of flat tab buttons on a content widget that becomes wider than the
 * viewport when the tabs do not fit. layoutTabs gives every tab the same width: the viewport width
 * split among them, but never below the widest title plus a margin. It runs after each addItems
 * and each resize. Choosing a tab animates the offset forward to the next tab boundary, moves one
 * shared marker label into that tab and tells the delegate. The wheel scrolls by tab widths.
 */
#include "UI/Kit/UIScrollTabBar.h"

#include "UI/Foundation/BundleImage.h"
#include "UI/Kit/UIScrollTabBarDelegate.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace {

// Room either side of the widest title.
constexpr qreal kTitleMargin = 8;

// A frame in points on the pixel grid: neighbours share their edges.
QRect gridRect(const QRectF &frame)
{
    const QPoint topLeft(qRound(frame.left()), qRound(frame.top()));
    // Each edge is rounded separately and the rect stops one pixel short. So a frame ending at
    // 79.6 covers 0 to 79, and the next frame starts at 80, with no gap and no overlap.
    return QRect(topLeft, QPoint(qRound(frame.right()), qRound(frame.bottom())) - QPoint(1, 1));
}

} // namespace

UIScrollTabBar::UIScrollTabBar(QWidget *parent)
    : QScrollArea(parent), m_content(new QWidget), m_scroll(new QPropertyAnimation(this))
{
    setObjectName(QStringLiteral("scrollTabBar"));
    setAccessibleName(tr("分类"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content keeps the size layoutTabs gives it, and the viewport scrolls over it.
    setWidgetResizable(false);
    // Its tabs take the keyboard and show it; the strip is no stop.
    setFocusPolicy(Qt::NoFocus);
    m_content->setObjectName(QStringLiteral("tabs"));
    setWidget(m_content);
    // Scrolling is animated through the value of the horizontal scroll bar, even though the bar is
    // hidden.
    m_scroll->setTargetObject(horizontalScrollBar());
    m_scroll->setPropertyName("value");
    m_scroll->setDuration(250);
    m_scroll->setEasingCurve(QEasingCurve::OutCubic);
}

qreal UIScrollTabBar::buttonWidthFor(qreal width, qsizetype count, qreal minimum)
{
    // No tabs give a width of 0. Width 320 with 5 tabs and a minimum of 72 gives 72; with 3 tabs
    // it gives about 106.67.
    return count > 0 ? std::max(width / qreal(count), minimum) : 0;
}

QRectF UIScrollTabBar::tabFrame(int index, qreal btnWidth, qreal height)
{
    return QRectF(index * btnWidth, 0, btnWidth, height);
}

QRectF UIScrollTabBar::markerFrame(qreal btnWidth, qreal height)
{
    return QRectF(btnWidth * 0.5 - 4.5, height - 6, 9, 6);
}

int UIScrollTabBar::nextTabBoundary(int offset, qreal btnWidth)
{
    if (btnWidth <= 0)
        return offset;
    // For example, offset 100 with a tab width of 64 leaves a remainder of 36.
    const qreal remainder = std::fmod(qreal(offset), btnWidth);
    // Within a rounding of a boundary counts as on it.
    if (remainder < 0.5 || btnWidth - remainder < 0.5)
        return offset;
    // Subtracting 0.5 before ceil rounds the boundary to the nearest pixel: ceil(127.5) gives 128.
    return int(std::ceil(offset + (btnWidth - remainder) - 0.5));
}

void UIScrollTabBar::addItems(const QStringList &texts)
{
    for (const QString &text : texts) {
        const int index = int(m_buttons.size());
        // The button is parented to the content, so it scrolls with it.
        auto *button = new QPushButton(text, m_content);
        button->setObjectName(QStringLiteral("tab%1").arg(index));
        button->setProperty("tag", index);
        button->setAccessibleName(text);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, [this, button] { btnClick(button); });
        m_buttons.append(button);
        button->show();
    }
    layoutTabs();
}

void UIScrollTabBar::setSelectItemIndex(unsigned index)
{
    if (QPushButton *tab = itemAt(int(index)))
        btnClick(tab);
}

void UIScrollTabBar::btnClick(QAbstractButton *tab)
{
    const int offset = horizontalScrollBar()->value();
    const int boundary = nextTabBoundary(offset, m_btnWidth);
    if (boundary != offset) {
        // Stopping any running animation first means the new one starts from the offset shown now.
        m_scroll->stop();
        m_scroll->setStartValue(offset);
        // The end is clamped because the last tabs may not reach a full boundary past the maximum
        // offset.
        m_scroll->setEndValue(std::min(boundary, horizontalScrollBar()->maximum()));
        m_scroll->start();
    }
    verticalScrollBar()->setValue(0);
    m_selectItemIndex = tab->property("tag").toUInt();
    // The marker is created on the first choice and reused after that.
    if (!m_marker) {
        m_marker = new QLabel;
        m_marker->setObjectName(QStringLiteral("marker"));
        QPixmap image = BundleImage::imageNamed(QStringLiteral("scrolltab_select"));
        image.setDevicePixelRatio(2);
        m_marker->setPixmap(image);
        m_marker->setScaledContents(true);
    }
    // Reparenting puts the marker inside the chosen tab, so its frame is in tab coordinates.
    m_marker->setParent(tab);
    // This uses the same height that layoutTabs uses.
    m_marker->setGeometry(gridRect(markerFrame(m_btnWidth, maximumViewportSize().height())));
    m_marker->show();
    if (UIScrollTabBarDelegate *delegate = m_delegate.get())
        delegate->scrollTabBarDidSelectIndex(this, m_selectItemIndex);
}

void UIScrollTabBar::layoutTabs()
{
    // The tabs share the bar's own width: on the desktop the window, and so
    // the bar, may be any width.
    qreal widest = 0;
    for (QPushButton *button : std::as_const(m_buttons)) {
        // Polishing first applies any style sheet font before the title is measured.
        button->ensurePolished();
        widest = std::max(widest, qreal(button->fontMetrics().horizontalAdvance(button->text())));
    }
    // The bar's own size, also before it is first shown (when its viewport
    // has not been laid out yet).
    const QSize bar = maximumViewportSize();
    // For example, a bar 320 wide with 5 tabs whose widest title is 64 gives max(64, 72) = 72.
    m_btnWidth = buttonWidthFor(bar.width(), m_buttons.size(), widest + kTitleMargin);
    const int barHeight = bar.height();
    for (int index = 0; index < m_buttons.size(); ++index)
        m_buttons.at(index)->setGeometry(gridRect(tabFrame(index, m_btnWidth, barHeight)));
    // The content spans every tab, so a row wider than the viewport can scroll.
    m_content->resize(qRound(m_btnWidth * qreal(m_buttons.size())), barHeight);
    // The marker is resized to follow the new tab width.
    if (m_marker)
        m_marker->setGeometry(gridRect(markerFrame(m_btnWidth, barHeight)));
}

void UIScrollTabBar::resizeEvent(QResizeEvent *event)
{
    // The base class runs first so that the viewport size is current.
    QScrollArea::resizeEvent(event);
    layoutTabs();
}

void UIScrollTabBar::wheelEvent(QWheelEvent *event)
{
    // A turn of the wheel moves the row by one tab.
    const QPoint delta = event->angleDelta();
    // A sideways delta is used first, and the vertical delta otherwise.
    const int steps = delta.x() != 0 ? delta.x() : delta.y();
    QScrollBar *bar = horizontalScrollBar();
    // One notch (120) with tabs 80 wide moves the row back by 80.
    bar->setValue(bar->value() - qRound(steps * m_btnWidth / 120));
    event->accept();
}

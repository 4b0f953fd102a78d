/*
 * Draws the page dots centred on a rounded dark backing and maps presses back to dots. The setters
 * keep m_pages and m_current in range and refresh the accessible name. dotRect and pageAtPosition
 * share the same centring arithmetic, so what is drawn and what is hit agree.
 */
#include "UI/Kit/PageControl.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kDot = 7;
constexpr int kDotGap = 9;
constexpr int kBackingMargin = 5;
// Over white (the lightest picture) the backing is #373737: the other pages'
// grey dots make out 3.4:1 on it and the current page's white dot 3.5:1 on
// them; over darker pictures both stand out more.
const QColor kBacking(0, 0, 0, 200);
const QColor kOtherPage(0x8a, 0x8a, 0x8a);
} // namespace

PageControl::PageControl(QWidget *parent) : QWidget(parent)
{
    describe();
}

void PageControl::setNumberOfPages(int pages)
{
    m_pages = std::max(0, pages);
    // A smaller count pulls the current page back in range: on page 4 of 5, setting 3 pages gives
    // page 2, and 0 pages gives 0.
    m_current = std::clamp(m_current, 0, std::max(0, m_pages - 1));
    describe();
    updateGeometry();
    update();
}

void PageControl::setCurrentPage(int page)
{
    m_current = std::clamp(page, 0, std::max(0, m_pages - 1));
    describe();
    update();
}

QSize PageControl::sizeHint() const
{
    // For 3 pages: 3*7 + 2*9 + 8 = 47 wide by 23 high. For 0 pages the dots' width goes negative
    // and is clamped, giving 8.
    return {std::max(0, m_pages * kDot + (m_pages - 1) * kDotGap) + 8, kDot + 16};
}

void PageControl::describe()
{
    setAccessibleName(tr("第%1页，共%2页").arg(m_current + 1).arg(m_pages));
}

void PageControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // With no pages there is nothing to draw, not even the backing.
    if (m_pages == 0)
        return;
    // The backing spans the first to the last dot plus 5 on each side. Its ends are rounded by
    // half its height, which makes it a pill.
    const QRect backing = dotRect(0, size(), m_pages)
                              .united(dotRect(m_pages - 1, size(), m_pages))
                              .marginsAdded(QMargins(kBackingMargin, kBackingMargin, kBackingMargin, kBackingMargin));
    painter.setBrush(kBacking);
    painter.drawRoundedRect(backing, backing.height() / 2.0, backing.height() / 2.0);
    for (int page = 0; page < m_pages; ++page) {
        painter.setBrush(page == m_current ? QColor(Qt::white) : kOtherPage);
        painter.drawEllipse(dotRect(page, size(), m_pages));
    }
}

QRect PageControl::dotRect(int page, const QSize &size, int pages)
{
    const int total = pages * kDot + std::max(0, pages - 1) * kDotGap;
    // In a width of 100 with 3 pages the dots take 39, so they start at x 30, 46 and 62, each
    // centred vertically.
    return QRect((size.width() - total) / 2 + page * (kDot + kDotGap), (size.height() - kDot) / 2, kDot, kDot);
}

int PageControl::pageAtPosition(int x, int width, int pages)
{
    if (pages <= 0)
        return -1;
    const int total = pages * kDot + (pages - 1) * kDotGap;
    // Each dot owns a slot of 16 that starts half a gap before it. Width 100 with 3 pages: left is
    // 26, x 40 gives page 0, x 43 gives page 1, and x 74 is past the last slot.
    const int left = (width - total) / 2 - kDotGap / 2;
    const int step = kDot + kDotGap;
    if (x < left || x >= left + pages * step)
        return -1;
    return (x - left) / step;
}

void PageControl::mousePressEvent(QMouseEvent *event)
{
    const int page = pageAtPosition(int(event->position().x()), width(), m_pages);
    if (page < 0) {
        // A press off the dots goes to the base handler rather than being taken here.
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // The page is set before the signal, so listeners already read the new current page.
    setCurrentPage(page);
    emit currentPageClicked(page);
}

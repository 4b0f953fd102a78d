#include "UI/Kit/PagingScroller.h"

#include "UI/Kit/FocusRing.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QScrollBar>
#include <QScroller>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The arrow keys turn one page, as a swipe does: the scroller moves there
// and comes to rest, and the area's owner hears of it as of a swipe. Enter
// and Space open the page shown, where pages open.
class KeyPaging : public QObject
{
public:
    KeyPaging(QAbstractScrollArea *area, std::shared_ptr<qreal> startX, std::function<void()> opened)
        : QObject(area), m_area(area), m_startX(std::move(startX)), m_opened(std::move(opened))
    {
        area->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_area || event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (m_opened && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            m_opened();
            return true;
        }
        const int pageWidth = m_area->viewport()->width();
        if ((key != Qt::Key_Left && key != Qt::Key_Right) || pageWidth <= 0)
            return false;
        QScrollBar *bar = m_area->horizontalScrollBar();
        const int page = int(std::lround(double(bar->value()) / pageWidth)) + (key == Qt::Key_Right ? 1 : -1);
        *m_startX = bar->value();
        QScroller::scroller(m_area->viewport())
            ->scrollTo(QPointF(std::clamp(page * pageWidth, bar->minimum(), bar->maximum()),
                               m_area->verticalScrollBar()->value()));
        return true;
    }

private:
    QAbstractScrollArea *m_area;
    std::shared_ptr<qreal> m_startX;
    std::function<void()> m_opened;
};

} // namespace

void PagingScroller::grabPagingGesture(QAbstractScrollArea *area, QObject *context,
                                       std::function<void()> didEndDecelerating, std::function<void()> opened)
{
    QWidget *viewport = area->viewport();
    QScroller::grabGesture(viewport, QScroller::LeftMouseButtonGesture);
    QScroller *scroller = QScroller::scroller(viewport);
    QScrollerProperties properties = scroller->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QScrollerProperties::OvershootAlwaysOff);
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy, QScrollerProperties::OvershootAlwaysOff);
    // A press goes to the pictures at once. Held back, Qt hands it on later
    // to the widget it finds at the press's screen position, and finds none
    // where the strip lies past the screen's edge (a window taller than the
    // screen, or moved partly off it): the press is lost and a click opens
    // nothing. A drag still takes the release, so it never counts as a tap.
    properties.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0);
    scroller->setScrollerProperties(properties);
    // Where the swipe began: a swipe turns one page (the area's width) at
    // most, however fast, as a phone's paging does; the fling would otherwise
    // skip pages.
    auto startX = std::make_shared<qreal>(0);
    new KeyPaging(area, startX, std::move(opened));
    // The pages are pictures: the ring that shows the keyboard is here
    // stands out on any of them.
    (new FocusRing(area))->setProperty("onPicture", true);
    QObject::connect(scroller, &QScroller::stateChanged, context,
                     [area, scroller, viewport, startX,
                      didEndDecelerating = std::move(didEndDecelerating)](QScroller::State state) {
                         const int pageWidth = viewport->width();
                         if (state == QScroller::Pressed) {
                             *startX = area->horizontalScrollBar()->value();
                         } else if (state == QScroller::Scrolling && pageWidth > 0) {
                             const QPointF target = scroller->finalPosition();
                             const qreal x = std::clamp(target.x(), *startX - pageWidth, *startX + pageWidth);
                             if (x != target.x())
                                 scroller->scrollTo(QPointF(x, target.y()));
                         } else if (state == QScroller::Inactive) {
                             didEndDecelerating();
                         }
                     });
}

void PagingScroller::setPages(QAbstractScrollArea *area, int pageWidth, int pages)
{
    QList<qreal> snaps;
    for (int page = 0; page < pages; ++page)
        snaps.append(page * pageWidth);
    QScroller::scroller(area->viewport())->setSnapPositionsX(snaps);
}

int PagingScroller::pageAtOffset(int x, int pageWidth, int pages)
{
    if (pages <= 0 || pageWidth <= 0)
        return 0;
    return std::clamp(x / pageWidth, 0, pages - 1);
}

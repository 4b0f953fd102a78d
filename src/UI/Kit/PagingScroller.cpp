#include "UI/Kit/PagingScroller.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QScroller>

#include <algorithm>
#include <memory>

void PagingScroller::grabPagingGesture(QAbstractScrollArea *area, QObject *context,
                                       std::function<void()> didEndDecelerating)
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

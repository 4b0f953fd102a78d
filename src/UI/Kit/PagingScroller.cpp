#include "UI/Kit/PagingScroller.h"

#include <QAbstractScrollArea>
#include <QScroller>

void PagingScroller::grabPagingGesture(QAbstractScrollArea *area, QObject *context,
                                       std::function<void()> didEndDecelerating)
{
    QScroller::grabGesture(area->viewport(), QScroller::LeftMouseButtonGesture);
    QScroller *scroller = QScroller::scroller(area->viewport());
    QScrollerProperties properties = scroller->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QScrollerProperties::OvershootAlwaysOff);
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy, QScrollerProperties::OvershootAlwaysOff);
    scroller->setScrollerProperties(properties);
    QObject::connect(scroller, &QScroller::stateChanged, context,
                     [didEndDecelerating = std::move(didEndDecelerating)](QScroller::State state) {
                         if (state == QScroller::Inactive)
                             didEndDecelerating();
                     });
}

void PagingScroller::setPages(QAbstractScrollArea *area, int pageWidth, int pages)
{
    QList<qreal> snaps;
    for (int page = 0; page < pages; ++page)
        snaps.append(page * pageWidth);
    QScroller::scroller(area->viewport())->setSnapPositionsX(snaps);
}

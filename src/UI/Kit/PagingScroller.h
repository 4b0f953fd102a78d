#pragma once

#include <functional>

class QAbstractScrollArea;
class QObject;

// Sideways paging of a scroll area by finger or mouse drag: no overshoot,
// resting on page edges, at most one page a swipe, and told when a swipe has
// come to rest. Presses reach the area's content at once, so a click on it
// is a click however short; a drag's release is kept from it. With the
// keyboard's focus, which a ring shows, the arrow keys turn a page and
// Enter opens it.
class PagingScroller
{
public:
    // Swipes on the area's viewport and its arrow keys; didEndDecelerating
    // runs (while context exists) each time a swipe comes to rest, opened
    // (if any) when Enter or Space is pressed on the area.
    static void grabPagingGesture(QAbstractScrollArea *area, QObject *context,
                                  std::function<void()> didEndDecelerating, std::function<void()> opened = {});
    // Where swipes rest: the left edges of pages pages of pageWidth.
    static void setPages(QAbstractScrollArea *area, int pageWidth, int pages);
    // The page whose left edge lies at or before offset x, for pages of
    // pageWidth; within 0 .. pages - 1 (0 for no pages).
    static int pageAtOffset(int x, int pageWidth, int pages);
};

/*
 * Shows banner pictures as pages of one wide strip inside a scroll area, where the horizontal
 * scroll bar's position picks the page. The page control holds the current page, and every move
 * goes through scrollToPage, which sets that page and moves the bar, animated or at once.
 * setImages replaces the list, starts one load per banner and places each picture at its page as
 * it arrives. layoutPages sizes the strip to page width times count on every resize. The recurring
 * timer advances the page, the viewport's event filter turns wheel turns and short taps into
 * paging and banner clicks, and showing and hiding start and stop the timer.
 */
#include "UI/Main/AdvertiseView.h"

#include "UI/Main/AdvertiseViewDelegate.h"
#include "UI/Foundation/ImageView.h"
#include "UI/Foundation/Lifetime.h"
#include "UI/Kit/PageControl.h"
#include "UI/Kit/PagingScroller.h"

#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
// The page dots' box, centred along the bottom edge by layoutPages.
constexpr int kPageControlWidth = 100;
constexpr int kPageControlHeight = 20;
// Length of an animated move between pages.
constexpr int kScrollMs = 300;
// A press and release further apart than this is a swipe, not a tap.
constexpr int kTapSlop = 8;
} // namespace

AdvertiseView::AdvertiseView(QWidget *parent, Scheduler scheduler)
    : QWidget(parent)
    , m_scheduler(std::move(scheduler))
    , m_scrollView(new QScrollArea(this))
    , m_pages(new QWidget)
    , m_pageControl(new PageControl(this))
{
    setObjectName(QStringLiteral("advertiseView"));
    setAccessibleName(tr("广告"));
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setAccessibleName(tr("广告图片"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The strip keeps the size layoutPages gives it, pages side by side, instead of being fitted
    // to the viewport.
    m_scrollView->setWidgetResizable(false);
    m_pages->setObjectName(QStringLiteral("pages"));
    m_scrollView->setWidget(m_pages);
    // The scroll area fills its page row with the window colour; the
    // pictures cover the row, and without them what lies behind shows.
    m_pages->setAutoFillBackground(false);
    // Wheel turns, presses and releases on the visible area reach eventFilter first.
    m_scrollView->viewport()->installEventFilter(this);
    m_pageControl->setObjectName(QStringLiteral("pageControl"));
    connect(m_pageControl, &PageControl::currentPageClicked, this, [this](int page) { scrollToPage(page, true); });

    // Swiped with a finger, the mouse or the arrow keys; it comes to rest on
    // a page. Enter opens the page shown, as a tap on its picture does.
    PagingScroller::grabPagingGesture(
        m_scrollView, this, [this] { scrollViewDidEndDecelerating(); },
        [this] {
            if (imageViewAtPage(m_pageControl->currentPage()))
                imageClick();
        });
    layoutPages();
}

AdvertiseView::~AdvertiseView() = default;

int AdvertiseView::nextPageAfter(int page, int pages)
{
    // With 3 pages: 0 gives 1, 1 gives 2, 2 gives 0; an out-of-range page such as -1 or 3 gives 0.
    return page >= 0 && page < pages - 1 ? page + 1 : 0;
}

int AdvertiseView::pageWidth() const
{
    // At least 1, so a view not yet laid out still gives a page size other than zero.
    return std::max(1, width());
}

ImageView *AdvertiseView::imageViewAtPage(int page) const
{
    // QList::value gives null both for a page outside the list and for one whose picture has not
    // arrived.
    return m_imageViews.value(page);
}

void AdvertiseView::setImages(const QList<BannerImage> &images)
{
    m_scrollTimer.dispose();
    // The earlier list goes entirely: its loads still on the way are dropped
    // and its pictures removed, so none of them shows at a page of this list.
    m_loads.dispose();
    qDeleteAll(m_imageViews);
    // One null slot per banner; showPicture fills them in whatever order the loads finish.
    m_imageViews = QList<ImageView *>(images.size(), nullptr);
    m_images = images;
    m_hasList = true;

    Disposable loads;
    // Without an image loader no load starts and every slot stays null.
    for (int page = 0; m_loadImage && page < images.size(); ++page) {
        loads.add(subscribeWhileAlive(this, m_loadImage(images.at(page).imageUrl()),
                                      [this, page](const QImage &image) { showPicture(page, image); }));
    }
    // Held together, so the next setImages disposes all of them at once.
    m_loads = loads;
    m_pageControl->setNumberOfPages(int(images.size()));
    m_pageControl->setCurrentPage(0);
    layoutPages();
    scrollToPage(0, false);
    startTimer();
}

void AdvertiseView::showPicture(int page, const QImage &image)
{
    // A result for a page past the current list is dropped.
    if (page >= m_imageViews.size())
        return;
    auto *view = new ImageView(m_pages);
    view->setObjectName(QStringLiteral("banner%1").arg(page));
    view->setAccessibleName(tr("广告%1").arg(page + 1));
    view->setCursor(Qt::PointingHandCursor);
    view->setImage(image);
    view->setGeometry(page * pageWidth(), 0, pageWidth(), height());
    view->show();
    // A second picture for the same page replaces the first instead of stacking on it.
    delete m_imageViews.at(page);
    m_imageViews[page] = view;
}

void AdvertiseView::layoutPages()
{
    const int w = pageWidth();
    const int h = std::max(1, height());
    m_scrollView->setGeometry(0, 0, width(), height());
    m_pageControl->setGeometry((width() - kPageControlWidth) / 2, height() - kPageControlHeight, kPageControlWidth,
                               kPageControlHeight);
    m_pageControl->raise();
    // With 4 banners at a width of 320 the strip is 1280 wide; with none it is 1, never 0.
    m_pages->resize(std::max(1, w * int(m_images.size())), h);
    for (int page = 0; page < m_imageViews.size(); ++page) {
        if (ImageView *view = m_imageViews.at(page))
            view->setGeometry(page * w, 0, w, h);
    }
    PagingScroller::setPages(m_scrollView, w, int(m_images.size()));
    // The bar goes back onto the current page at the new width, so a resize does not leave the
    // strip between pages.
    m_scrollView->horizontalScrollBar()->setValue(m_pageControl->currentPage() * w);
}

void AdvertiseView::scrollToPage(int page, bool animated)
{
    m_pageControl->setCurrentPage(page);
    QScrollBar *bar = m_scrollView->horizontalScrollBar();
    const int target = m_pageControl->currentPage() * pageWidth();
    // The QPointer is null once an animation has finished and deleted itself; deleting a running
    // one stops it, so two moves never drive the bar at once.
    delete m_scrollAnimation;
    if (!animated || !isVisible()) {
        bar->setValue(target);
        return;
    }
    auto *move = new QPropertyAnimation(bar, "value", this);
    move->setDuration(kScrollMs);
    move->setEndValue(target);
    move->setEasingCurve(QEasingCurve::InOutCubic);
    m_scrollAnimation = move;
    move->start(QAbstractAnimation::DeleteWhenStopped);
}

void AdvertiseView::actionScrollImage()
{
    scrollToPage(nextPageAfter(m_pageControl->currentPage(), int(m_images.size())), true);
}

void AdvertiseView::scrollViewDidEndDecelerating()
{
    // Per the header's rule, at a width of 320 with the bar at 700, 700 / 320 truncates to page 2.
    scrollToPage(PagingScroller::pageAtOffset(m_scrollView->horizontalScrollBar()->value(), pageWidth(), int(m_images.size())), true);
}

void AdvertiseView::imageClick()
{
    const int page = m_pageControl->currentPage();
    // An empty list, or a page past its end, reports nothing.
    if (page < 0 || page >= m_images.size())
        return;
    if (AdvertiseViewDelegate *delegate = m_delegate.get())
        delegate->advertiseViewSelectBannerImage(this, m_images.at(page));
}

void AdvertiseView::startTimer()
{
    m_scrollTimer.dispose();
    if (!m_hasList || !isVisible())
        return;
    // The earlier timer is disposed first, so a show and a setImages together still leave one
    // timer.
    m_scrollTimer = m_scheduler.scheduleRecurring(kScrollInterval, whileAlive(this, [this] { actionScrollImage(); }));
}

bool AdvertiseView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_scrollView->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Wheel: {
        // A sideways notch (or an upright one with Shift held) turns one
        // page; an upright one is the screen's, which scrolls.
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint delta = wheel->angleDelta();
        const bool sideways = std::abs(delta.x()) > std::abs(delta.y());
        if (!sideways && !wheel->modifiers().testFlag(Qt::ShiftModifier)) {
            // Returning true keeps the scroll area from using it, and ignore() lets it travel on
            // to the parent.
            event->ignore();
            return true;
        }
        // Turns add up in m_wheelDelta against a notch of 120: touchpad steps of 30 turn a page
        // only on the fourth, and the remainder is kept for the next turn.
        m_wheelDelta += sideways ? -delta.x() : -delta.y();
        const int pages = m_wheelDelta / 120;
        if (pages != 0 && !m_images.isEmpty()) {
            m_wheelDelta -= pages * 120;
            // Clamped, so the wheel stops at the first and last page instead of wrapping round as
            // the timer does.
            scrollToPage(std::clamp(m_pageControl->currentPage() + pages, 0, int(m_images.size()) - 1), true);
        }
        return true;
    }
    case QEvent::MouseButtonPress:
        // Remembered so the release can tell a tap from a swipe.
        m_pressPosition = static_cast<QMouseEvent *>(event)->position().toPoint();
        break;
    case QEvent::MouseButtonRelease: {
        // The picture views carry the taps: a tap where no picture has
        // loaded yet reports nothing.
        const QPoint position = static_cast<QMouseEvent *>(event)->position().toPoint();
        // A press at (10,10) and a release at (14,13) are 7 apart, which is a tap; a release at
        // (30,10) is 20 away, which is a swipe.
        if ((position - m_pressPosition).manhattanLength() <= kTapSlop
            && qobject_cast<ImageView *>(m_pages->childAt(m_pages->mapFrom(m_scrollView->viewport(), position))))
            imageClick();
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void AdvertiseView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The pages, the pictures' geometries and the bar's position follow the new size.
    layoutPages();
}

void AdvertiseView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    startTimer();
}

void AdvertiseView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hidden view does not page; the next showEvent starts a fresh interval.
    m_scrollTimer.dispose();
}

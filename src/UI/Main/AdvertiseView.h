#pragma once

#include "Platform/Scheduler.h"
#include "Platform/ScopedDisposable.h"
#include "Service/BannerImage.h"
#include "UI/Foundation/WeakDelegate.h"
#include "UI/Kit/ImageLoader.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <chrono>

class AdvertiseViewDelegate;
class ImageView;
class PageControl;
class QScrollArea;

// The paged strip of advert banners on the kettle home screen: one picture
// per banner side by side, swiped sideways (a finger, the mouse, a sideways
// turn of the mouse wheel or an upright one with Shift held; an upright
// turn alone scrolls the screen around it) and moved on to the next page every 3 seconds, back to the first
// after the last, with a row of page dots below that follows the page and
// can be clicked. A tap on a picture reports the banner of the current page
// to the delegate.
//
// Pictures come through the image loader as their loads finish, each at its
// own page. A new list clears the earlier one's pictures and drops its loads
// still on the way, so what is shown and what a tap reports always belong to
// the list last given. The timer runs while the view is on screen and has
// been given a list; it stops when the view is hidden or destroyed.
class AdvertiseView : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kScrollInterval{3000};

    // scheduler: what times the automatic paging (tests give a manual one).
    explicit AdvertiseView(QWidget *parent = nullptr, Scheduler scheduler = Scheduler::mainThread());
    ~AdvertiseView() override;

    QScrollArea *scrollView() const { return m_scrollView; }
    PageControl *pageControl() const { return m_pageControl; }

    // Where the banners' pictures come from (none: no picture shows).
    void setImageLoader(ImageLoader loadImage) { m_loadImage = std::move(loadImage); }

    QList<BannerImage> images() const { return m_images; }
    // Shows a new list from its first page and restarts the timer.
    void setImages(const QList<BannerImage> &images);

    // A QObject implementing AdvertiseViewDelegate, held weakly.
    AdvertiseViewDelegate *delegate() const { return m_delegate.get(); }
    template<DelegateFor<AdvertiseViewDelegate> T>
    void setDelegate(T *delegate)
    {
        m_delegate.set(delegate);
    }

    // The picture view of a page, once its picture has loaded (null before).
    ImageView *imageViewAtPage(int page) const;
    // The width of a page: the view's.
    int pageWidth() const;

    // The timer's tick: on to the next page, or back to the first.
    void actionScrollImage();
    // The page after page among pages: the next, or 0 after the last (and
    // for no pages at all).
    static int nextPageAfter(int page, int pages);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // A swipe has come to rest: the page under the left edge (truncated)
    // becomes the current one and the strip moves to it.
    void scrollViewDidEndDecelerating();
    // A tap on a picture: reports the banner of the current page.
    void imageClick();
    void layoutPages();
    void showPicture(int page, const QImage &image);
    // Makes page the current one and moves the strip there.
    void scrollToPage(int page, bool animated);
    void startTimer();

    Scheduler m_scheduler;
    ImageLoader m_loadImage;
    QScrollArea *m_scrollView;
    QWidget *m_pages;
    PageControl *m_pageControl;
    QList<BannerImage> m_images;
    QList<ImageView *> m_imageViews;
    WeakDelegate<AdvertiseViewDelegate> m_delegate;
    QPointer<QObject> m_scrollAnimation;
    ScopedDisposable m_loads;
    ScopedDisposable m_scrollTimer;
    bool m_hasList = false;
    int m_wheelDelta = 0;
    QPoint m_pressPosition;
};

// The advert banner against the REST stand-in's pictures: paging by the
// timer (on a manual clock) and its rules as tables, the dots and the wheel,
// taps, and a new list replacing the earlier one entirely, late loads of the
// earlier list included.
#include "Platform/ManualScheduler.h"
#include "Platform/ScopedDisposable.h"
#include "Service/ImageManager.h"
#include "UI/Main/AdvertiseView.h"
#include "UI/Main/AdvertiseViewDelegate.h"
#include "UI/Foundation/ImageView.h"
#include "UI/Kit/PageControl.h"
#include "UI/Kit/PagingScroller.h"
#include "devcloud/PictureEndpoints.h"
#include "support/CloudTest.h"
#include "support/EventLoop.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class RecordingDelegate : public QObject, public AdvertiseViewDelegate
{
public:
    QStringList tapped; // the banners' contents
    void advertiseViewSelectBannerImage(AdvertiseView *, const BannerImage &banner) override
    {
        tapped.append(banner.content());
    }
};

// A loopback picture server that holds every request until told to answer.
class HeldPictureServer
{
public:
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    QString url(const QString &name) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(name);
    }
    // Requests that have come in full and wait for an answer.
    int waiting()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            m_requests.append({socket, QByteArray()});
        int complete = 0;
        for (auto &[socket, bytes] : m_requests) {
            bytes += socket->readAll();
            complete += bytes.contains("\r\n\r\n") ? 1 : 0;
        }
        return complete;
    }
    // Answers the waiting requests in the order they came.
    void answerAll(const QByteArray &png)
    {
        for (const auto &[socket, bytes] : std::as_const(m_requests)) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: "
                          + QByteArray::number(png.size()) + "\r\n\r\n" + png);
            socket->flush();
        }
    }

private:
    QTcpServer m_server;
    QList<std::pair<QTcpSocket *, QByteArray>> m_requests;
};

class Banner : public CloudTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CloudTest::SetUp());
        banner = std::make_unique<AdvertiseView>(nullptr, clock.scheduler());
        banner->setImageLoader(&ImageManager::rac_imageForUrl);
        banner->resize(320, 120);
        banner->setDelegate(&delegate);
        banner->show();
    }

    void TearDown() override
    {
        banner.reset();
        processPostedEvents();
        CloudTest::TearDown();
    }

    // A banner whose picture, served by the stand-in, is one colour; its
    // content names it.
    BannerImage served(const QString &name, const QColor &colour)
    {
        BannerImage image;
        image.setContent(name);
        image.setImageUrl(cloud()
                              .pictures()
                              .add(name + QStringLiteral(".png"), devcloud::PictureEndpoints::makePng(colour, 32, 12))
                              .toString());
        return image;
    }

    QList<ImageView *> pictureViews() const { return banner->findChildren<ImageView *>(); }

    bool allLoaded()
    {
        for (int page = 0; page < banner->images().size(); ++page) {
            if (!banner->imageViewAtPage(page))
                return false;
        }
        return true;
    }

    QColor colourAtPage(int page) const
    {
        ImageView *view = banner->imageViewAtPage(page);
        return view && !view->image().isNull() ? view->image().pixelColor(0, 0) : QColor();
    }

    int offset() const { return banner->scrollView()->horizontalScrollBar()->value(); }
    int page() const { return banner->pageControl()->currentPage(); }

    // A click in the middle of the strip.
    void tap()
    {
        click(banner->scrollView()->viewport(), QPoint(160, 50));
        processPostedEvents();
    }

    ManualScheduler clock;
    RecordingDelegate delegate;
    std::unique_ptr<AdvertiseView> banner;
};

TEST(BannerPaging, NextPageAndSnapping)
{
    struct Next
    {
        int page, pages, next;
    };
    for (const Next &row : {Next{0, 3, 1}, Next{1, 3, 2}, Next{2, 3, 0}, Next{0, 1, 0}, Next{0, 0, 0}, Next{5, 3, 0}})
        EXPECT_EQ(AdvertiseView::nextPageAfter(row.page, row.pages), row.next) << row.page << " of " << row.pages;

    struct Snap
    {
        int x, width, pages, page;
    };
    for (const Snap &row : {Snap{0, 320, 3, 0}, Snap{319, 320, 3, 0}, Snap{320, 320, 3, 1}, Snap{639, 320, 3, 1},
                            Snap{700, 320, 3, 2}, Snap{5000, 320, 3, 2}, Snap{-10, 320, 3, 0}, Snap{100, 320, 0, 0},
                            Snap{100, 0, 3, 0}})
        EXPECT_EQ(PagingScroller::pageAtOffset(row.x, row.width, row.pages), row.page) << row.x << " / " << row.width;
}

TEST(BannerPaging, DotUnderAPosition)
{
    // Three dots of 7 with gaps of 9 in a control 100 wide: 39 points of
    // dots starting at 30, each dot's area reaching half a gap either side.
    struct Row
    {
        int x, width, pages, page;
    };
    for (const Row &row : {Row{33, 100, 3, 0}, Row{26, 100, 3, 0}, Row{25, 100, 3, -1}, Row{49, 100, 3, 1},
                           Row{65, 100, 3, 2}, Row{73, 100, 3, 2}, Row{74, 100, 3, -1}, Row{50, 100, 0, -1},
                           Row{50, 100, 1, 0}})
        EXPECT_EQ(PageControl::pageAtPosition(row.x, row.width, row.pages), row.page) << row.x << " of " << row.pages;
}

TEST_F(Banner, TheTimerPagesOnAndWrapsAround)
{
    banner->setImages({served(QStringLiteral("a"), Qt::red), served(QStringLiteral("b"), Qt::green),
                       served(QStringLiteral("c"), Qt::blue)});
    ASSERT_TRUE(waitUntil([this] { return allLoaded(); }));
    EXPECT_EQ(banner->pageControl()->numberOfPages(), 3);
    EXPECT_EQ(banner->scrollView()->widget()->width(), 3 * 320);
    EXPECT_EQ(colourAtPage(0), QColor(Qt::red));
    EXPECT_EQ(colourAtPage(2), QColor(Qt::blue));
    for (int expected : {1, 2, 0, 1}) {
        clock.advanceBy(AdvertiseView::kScrollInterval);
        EXPECT_EQ(page(), expected);
        ASSERT_TRUE(waitUntil([this, expected] { return offset() == expected * 320; })) << expected;
    }
    tap();
    EXPECT_EQ(delegate.tapped, QStringList{QStringLiteral("b")});
}

// A click opens the banner however briefly the button is down, also where
// the strip lies past the screen's lower edge (a window taller than the
// screen, as the home screen's on a small display); a drag across the strip
// turns the page instead.
TEST_F(Banner, AClickOpensTheBannerHoweverBrieflyEvenPastTheScreensEdge)
{
    banner->setImages({served(QStringLiteral("a"), Qt::red), served(QStringLiteral("b"), Qt::green)});
    ASSERT_TRUE(waitUntil([this] { return allLoaded(); }));
    const QRect screen = banner->screen()->geometry();
    banner->move(screen.left() + 10, screen.bottom() - 30);
    ASSERT_TRUE(waitUntil([this, screen] { return banner->mapToGlobal(QPoint(160, 50)).y() > screen.bottom(); }));
    QWidget *viewport = banner->scrollView()->viewport();
    for (const int held : {0, 30, 120, 400}) {
        SCOPED_TRACE(held);
        delegate.tapped.clear();
        if (held == 0)
            click(viewport, QPoint(160, 50));
        else
            pressAndHold(viewport, std::chrono::milliseconds(held), QPoint(160, 50));
        ASSERT_TRUE(waitUntil([this] { return !delegate.tapped.isEmpty(); }));
        EXPECT_EQ(delegate.tapped, QStringList{QStringLiteral("a")});
    }
    delegate.tapped.clear();
    drag(viewport, QPoint(290, 50), QPoint(40, 50), 25);
    ASSERT_TRUE(waitUntil([this] { return page() == 1 && offset() == 320; }));
    processPostedEvents();
    EXPECT_TRUE(delegate.tapped.isEmpty());
}

// Tab reaches the strip; the arrow keys turn its pages and Enter or Space
// opens the one shown.
TEST_F(Banner, TheKeysTurnAndOpenItsPages)
{
    banner->setImages({served(QStringLiteral("a"), Qt::red), served(QStringLiteral("b"), Qt::green)});
    ASSERT_TRUE(waitUntil([this] { return allLoaded(); }));
    banner->activateWindow();
    ASSERT_TRUE(waitForWindowActive(banner.get()));
    QTest::keyClick(banner->windowHandle(), Qt::Key_Tab);
    ASSERT_TRUE(banner->scrollView()->hasFocus()) << describe(QApplication::focusWidget());
    const struct {
        Qt::Key turn;
        int page;
        Qt::Key open;
        const char *opened;
    } rows[] = {{Qt::Key_Right, 1, Qt::Key_Return, "b"},
                {Qt::Key_Right, 1, Qt::Key_Space, "b"},
                {Qt::Key_Left, 0, Qt::Key_Enter, "a"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.opened);
        pressKey(row.turn);
        ASSERT_TRUE(waitUntil([&] { return page() == row.page && offset() == row.page * 320; }))
            << page() << " at " << offset();
        delegate.tapped.clear();
        pressKey(row.open);
        EXPECT_EQ(delegate.tapped, QStringList{QString::fromLatin1(row.opened)});
    }
}

TEST_F(Banner, TheTimerStopsWhenHiddenAndGoesOnWhenShownAgain)
{
    banner->setImages({served(QStringLiteral("a"), Qt::red), served(QStringLiteral("b"), Qt::green)});
    EXPECT_EQ(clock.pendingCount(), 1u);
    banner->hide();
    EXPECT_EQ(clock.pendingCount(), 0u);
    clock.advanceBy(3 * AdvertiseView::kScrollInterval);
    EXPECT_EQ(page(), 0);
    banner->show();
    clock.advanceBy(AdvertiseView::kScrollInterval);
    EXPECT_EQ(page(), 1);
    banner.reset();
    EXPECT_EQ(clock.pendingCount(), 0u);
    clock.advanceBy(AdvertiseView::kScrollInterval);
}

// Without pictures the strip shows what lies behind it: a model without
// banners showed a white line down the home screen's left edge (the empty
// page row, one point wide, filled with the window colour).
TEST(BannerGround, AnEmptyBannerShowsWhatLiesBehindIt)
{
    class Ground : public QWidget
    {
        void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::red); }
    } ground;
    ground.resize(320, 120);
    AdvertiseView banner(&ground);
    banner.setGeometry(ground.rect());
    banner.setImages({});
    // The keyboard elsewhere: the strip's focus ring lies along its edges.
    ground.setFocusPolicy(Qt::StrongFocus);
    ground.show();
    ground.setFocus();
    processPostedEvents();
    const QImage seen = ground.grab().toImage();
    for (const QPoint at : {QPoint(0, 10), QPoint(0, 60), QPoint(160, 60)})
        EXPECT_EQ(seen.pixelColor(at).name(), QColor(Qt::red).name()) << at.x() << "," << at.y();
}

TEST_F(Banner, AnEmptyListHasNoPagesAndReportsNothing)
{
    banner->setImages({});
    EXPECT_EQ(banner->pageControl()->numberOfPages(), 0);
    EXPECT_LE(banner->scrollView()->widget()->width(), 1);
    for (int tick = 0; tick < 3; ++tick) {
        clock.advanceBy(AdvertiseView::kScrollInterval);
        EXPECT_EQ(page(), 0);
        EXPECT_EQ(offset(), 0);
    }
    tap();
    EXPECT_TRUE(delegate.tapped.isEmpty());
    EXPECT_TRUE(pictureViews().isEmpty());
}

TEST_F(Banner, ATapBeforeThePictureHasLoadedReportsNothing)
{
    cloud().stall(QStringLiteral("pic/slow.png"));
    BannerImage slow;
    slow.setContent(QStringLiteral("slow"));
    slow.setImageUrl(cloud().pictures().url(QStringLiteral("slow.png")).toString());
    banner->setImages({slow});
    ASSERT_TRUE(waitUntil([this] { return !cloud().requestsTo(QStringLiteral("pic/slow.png")).isEmpty(); }));
    tap();
    EXPECT_TRUE(delegate.tapped.isEmpty());
}

TEST_F(Banner, AShorterNewListReplacesTheEarlierOneEntirely)
{
    banner->setImages({served(QStringLiteral("a"), Qt::red), served(QStringLiteral("b"), Qt::green),
                       served(QStringLiteral("c"), Qt::blue)});
    ASSERT_TRUE(waitUntil([this] { return allLoaded(); }));
    clock.advanceBy(2 * AdvertiseView::kScrollInterval);
    ASSERT_EQ(page(), 2);

    banner->setImages({served(QStringLiteral("new"), Qt::yellow)});
    // At once: none of the earlier pictures is left, the first page shows.
    EXPECT_TRUE(pictureViews().isEmpty());
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(offset(), 0);
    EXPECT_EQ(banner->pageControl()->numberOfPages(), 1);
    ASSERT_TRUE(waitUntil([this] { return allLoaded(); }));
    EXPECT_EQ(pictureViews().size(), 1);
    EXPECT_EQ(colourAtPage(0), QColor(Qt::yellow));
    EXPECT_EQ(banner->scrollView()->widget()->width(), 320);
    tap();
    EXPECT_EQ(delegate.tapped, QStringList{QStringLiteral("new")});
    // One page: the timer stays on it.
    clock.advanceBy(AdvertiseView::kScrollInterval);
    EXPECT_EQ(page(), 0);
}

TEST_F(Banner, LateLoadsOfTheEarlierListAreDropped)
{
    HeldPictureServer held;
    ASSERT_TRUE(held.listen());
    BannerImage old;
    old.setContent(QStringLiteral("old"));
    old.setImageUrl(held.url(QStringLiteral("old.png")));
    banner->setImages({old});
    ASSERT_TRUE(waitUntil([&held] { return held.waiting() == 1; }));

    banner->setImages({served(QStringLiteral("new"), Qt::yellow)});
    ASSERT_TRUE(waitUntil([this] { return allLoaded(); }));
    ASSERT_EQ(colourAtPage(0), QColor(Qt::yellow));

    // The old picture comes now: first to the banner's request, then to a
    // probe's, asked after it; once the probe has it, the banner's answer
    // has been handled too.
    bool probed = false;
    ScopedDisposable probe = ImageManager::rac_imageForUrl(old.imageUrl()).subscribe([&probed](const QImage &image) {
        probed = !image.isNull();
    });
    ASSERT_TRUE(waitUntil([&held] { return held.waiting() == 2; }));
    held.answerAll(devcloud::PictureEndpoints::makePng(Qt::red, 32, 12));
    ASSERT_TRUE(waitUntil([&probed] { return probed; }));
    processPostedEvents();

    EXPECT_EQ(pictureViews().size(), 1);
    EXPECT_EQ(colourAtPage(0), QColor(Qt::yellow));
    tap();
    EXPECT_EQ(delegate.tapped, QStringList{QStringLiteral("new")});
}

TEST_F(Banner, DotsAndTheWheelTurnPages)
{
    banner->setImages({served(QStringLiteral("a"), Qt::red), served(QStringLiteral("b"), Qt::green),
                       served(QStringLiteral("c"), Qt::blue)});
    ASSERT_TRUE(waitUntil([this] { return allLoaded(); }));
    PageControl *dots = banner->pageControl();
    // The third dot.
    click(dots, QPoint(68, dots->height() / 2));
    EXPECT_EQ(page(), 2);
    ASSERT_TRUE(waitUntil([this] { return offset() == 640; }));

    // Sideways (positive: to the left), or upright with Shift held.
    const auto wheel = [this](qreal notches, bool sideways = true) {
        turnWheelBy(banner->scrollView()->viewport(),
                    sideways ? QPoint(qRound(120 * notches), 0) : QPoint(0, qRound(120 * notches)),
                    sideways ? Qt::NoModifier : Qt::ShiftModifier, QPoint(160, 50));
    };
    wheel(1); // left: back a page
    EXPECT_EQ(page(), 1);
    wheel(-0.5); // half a notch: nothing yet
    EXPECT_EQ(page(), 1);
    wheel(-0.5);
    EXPECT_EQ(page(), 2);
    wheel(-1); // past the last: stays
    EXPECT_EQ(page(), 2);
    wheel(1, false); // Shift and up: back a page
    EXPECT_EQ(page(), 1);
    wheel(-1, false);
    EXPECT_EQ(page(), 2);
    // Upright alone: the screen's to scroll, not a page.
    turnWheel(banner->scrollView()->viewport(), 1, QPoint(160, 50));
    EXPECT_EQ(page(), 2);
    ASSERT_TRUE(waitUntil([this] { return offset() == 640; }));
    tap();
    EXPECT_EQ(delegate.tapped, QStringList{QStringLiteral("c")});
}

TEST_F(Banner, ASwipeComesToRestOnThePageAtOrBeforeTheOffset)
{
    banner->setImages({served(QStringLiteral("a"), Qt::red), served(QStringLiteral("b"), Qt::green),
                       served(QStringLiteral("c"), Qt::blue)});
    ASSERT_TRUE(waitUntil([this] { return allLoaded(); }));
    // Dragged 250 points to the left, slowly: the strip rests on the second page.
    drag(banner->scrollView()->viewport(), QPoint(290, 50), QPoint(40, 50), 25);
    ASSERT_TRUE(waitUntil([this] { return page() == 1 && offset() == 320; }))
        << "page " << page() << " at " << offset();
}

} // namespace

// The store against the REST stand-in: the banner strip's pages, the goods
// rows and their coupon buttons, and what opens where.
#include "UI/Assistant/CouponsViewController.h"
#include "UI/Common/MallCell.h"
#include "UI/Assistant/MallViewController.h"
#include "UI/Foundation/UIAlertView.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Common/WebViewController.h"
#include "UI/Foundation/ImageView.h"
#include "UI/Kit/PageControl.h"
#include "UI/Kit/ViewTag.h"
#include "devcloud/PictureEndpoints.h"
#include "UI/Startup/SceneRegistry.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationItem.h"

#include "AssistantScreens.h"
#include "support/FakeSocialClient.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// The request paths the store asks the scripted cloud for; scriptBanners answers imagesPath, and
// the goods tests replace the reply on goodsPath.
const QString imagesPath = QStringLiteral("api/mall/image/get");
const QString goodsPath = QStringLiteral("api/mall/goods/get");

// One entry of the images array: imgUrl is the picture the strip shows, webUrl the page a tap on
// that banner opens.
QJsonObject banner(const QString &picture, const QString &page)
{
    return {{QStringLiteral("imgUrl"), picture}, {QStringLiteral("webUrl"), page}};
}

// openStore shows the MallViewController scene and keeps it in store, which every finder below
// reads, so openStore must run before any of them.
class Store : public AssistantScreens
{
protected:
    MallViewController *openStore()
    {
        // Assigns and returns in one expression, so callers may ignore the result and use store.
        return store = showScene<MallViewController>("MallViewController", "Assistant");
    }

    void scriptBanners(const QJsonArray &banners)
    {
        // Must run before openStore so the reply is in place when the store asks for its banners;
        // rc 0 is the success code the store reads.
        cloud().replyWith(imagesPath, devcloud::CloudReply::json({{"rc", 0}, {"images", banners}}));
    }

    // Both parts are found by object name under store.
    QScrollArea *bannerStrip() const { return findWidget<QScrollArea>(store, "scrollView"); }
    PageControl *pageDots() const { return findWidget<PageControl>(store, "pageControl"); }
    // Made with the first notice: none before.
    QLabel *goodsNotice() const { return store->findChild<QLabel *>(QStringLiteral("lblGoodsNotice")); }

    // Completes any running push first, so topViewController is the pushed screen; returns null
    // when the top screen is not a WebViewController, which the tests assert against.
    WebViewController *openedPage()
    {
        navigation->finishTransition();
        return qobject_cast<WebViewController *>(navigation->topViewController());
    }

    // The coupon screen the store opens shares through it.
    FakeSocialClient social;
    // Null until openStore sets it.
    MallViewController *store = nullptr;
};

TEST_F(Store, TheBannerStripComesToRestOnAWholePage)
{
    // Every banner shares one picture and differs only in webUrl, so the page that opens tells
    // which banner was tapped.
    const QString picture = cloud().pictures().url("banner-1.png").toString();
    scriptBanners({banner(picture, "http://127.0.0.1/a.html"), banner(picture, "http://127.0.0.1/b.html"),
                   banner(picture, "http://127.0.0.1/c.html")});
    openStore();
    // Waits for the images reply to be applied before anything is measured.
    ASSERT_TRUE(waitUntil([this] { return store->images().size() == 3; }));
    ASSERT_EQ(store->pageWidth(), 320);
    // Three pages of 320 give a content width of 3 × 320 = 960.
    EXPECT_EQ(bannerStrip()->widget()->width(), 960);
    EXPECT_EQ(pageDots()->numberOfPages(), 3);

    // Swipes of most of a page: each rests on the next page in its direction,
    // never past the ends.
    QWidget *strip = bannerStrip()->viewport();
    QScrollBar *bar = bannerStrip()->horizontalScrollBar();
    // Drags dx pixels across the strip's middle, then waits until both the dots and the scroll
    // value settle on page; page 2, for example, means a value of 2 × 320 = 640.
    const auto swipe = [&](int dx, int page) {
        SCOPED_TRACE(testing::Message() << dx << " to page " << page);
        // Starts near the edge the drag moves away from (x 290 going left, x 30 going right), so a
        // 250 px drag stays inside the 320-wide viewport.
        const QPoint from(dx < 0 ? 290 : 30, strip->height() / 2);
        drag(strip, from, from + QPoint(dx, 0), 25);
        EXPECT_TRUE(waitUntil([&] { return pageDots()->currentPage() == page && bar->value() == page * 320; }))
            << "page " << pageDots()->currentPage() << " at " << bar->value();
    };
    // Walks right to the last page and tries once past it (stays on 2), then walks back to page 0
    // and tries once past that (stays on 0).
    for (const auto &[dx, page] : {std::pair{-250, 1}, {-250, 2}, {-250, 2}, {250, 1}, {250, 0}, {250, 0}})
        swipe(dx, page);

    // A tap opens the banner of the current page.
    swipe(-250, 1);
    // The table left the strip on page 0, so two leftward swipes bring it to page 2, the c.html
    // banner.
    swipe(-250, 2);
    click(strip);
    WebViewController *page = openedPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->urlString(), "http://127.0.0.1/c.html");
    // The opened page takes the store's own title.
    EXPECT_EQ(page->navigationItem()->title(), store->navigationItem()->title());
}

// A keyboard user: Tab reaches the strip, the arrow keys turn it, Enter
// opens the banner shown.
TEST_F(Store, TheKeysTurnTheBannerStripAndOpenItsPage)
{
    const QString picture = cloud().pictures().url("banner-1.png").toString();
    scriptBanners({banner(picture, "http://127.0.0.1/a.html"), banner(picture, "http://127.0.0.1/b.html")});
    openStore();
    ASSERT_TRUE(waitUntil([this] { return store->images().size() == 2; }));
    // The window must be active before key clicks reach its focus chain.
    window->activateWindow();
    ASSERT_TRUE(waitForWindowActive(window.get()));
    // Presses Tab at most ten times until the strip takes focus; the assert after it names the
    // focused widget if it never does.
    for (int stop = 0; stop < 10 && !bannerStrip()->hasFocus(); ++stop)
        QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    ASSERT_TRUE(bannerStrip()->hasFocus()) << describe(QApplication::focusWidget());
    // One Right arrow turns one page: a scroll value of 1 × 320 = 320.
    pressKey(Qt::Key_Right);
    QScrollBar *bar = bannerStrip()->horizontalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return pageDots()->currentPage() == 1 && bar->value() == 320; })) << bar->value();
    // Return opens the banner on the current page, b.html.
    pressKey(Qt::Key_Return);
    WebViewController *page = openedPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->urlString(), "http://127.0.0.1/b.html");
}

// The strip is not the banner's shape: its picture shows whole (its words
// reach its edges), neither cut off nor past the strip's edges.
TEST_F(Store, TheBannerShowsItsWholePicture)
{
    scriptBanners({banner(cloud().pictures().url("banner-1.png").toString(), "http://127.0.0.1/a.html")});
    openStore();
    ImageView *view = nullptr;
    // Polls until the first banner's view, named banner0, exists and its picture has loaded.
    ASSERT_TRUE(waitUntil([&] {
        view = store->findChild<ImageView *>(QStringLiteral("banner0"));
        return view && !view->image().isNull();
    }));
    // Lets posted layout events run so imageRect reflects the view's final size.
    processPostedEvents();
    const QRectF drawn = view->imageRect();
    // Half a pixel of slack on each side allows for rounding in the drawn rect.
    EXPECT_TRUE(QRectF(view->rect()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(drawn))
        << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height() << " in " << view->width()
        << "x" << view->height();
    // Compares the drawn width-to-height ratio with 640:240 (about 2.67), within 0.02, so the
    // picture is scaled evenly in both directions.
    EXPECT_NEAR(drawn.width() / drawn.height(), 640.0 / 240.0, 0.02) << "not stretched";
}

// An empty store or a list that did not come said nothing: a blank page.
TEST_F(Store, NoGoodsOrAFailedReadSaysSo)
{
    // Shadows the namespace goodsPath with the same value.
    const QString goodsPath = QStringLiteral("api/mall/goods/get");
    // Each case pairs a goods reply with the notice text it must produce: an empty goodses list,
    // and an HTTP 500.
    const struct
    {
        const char *name;
        devcloud::CloudReply reply;
        QString notice;
    } cases[] = {
        {"none", devcloud::CloudReply::json({{"rc", 0}, {"goodses", QJsonArray()}}), QStringLiteral("暂无商品")},
        {"failed", devcloud::CloudReply{500, "text/plain", "", {}}, QStringLiteral("服务暂时不可用，请稍后再试")},
    };
    // Each case replaces the goods reply and then reopens the store, so the second case sees only
    // the 500 reply.
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        cloud().replyWith(goodsPath, test.reply);
        openStore();
        // goodsNotice is null until the store makes its first notice, hence the null check inside
        // the wait.
        ASSERT_TRUE(waitUntil([this] { return goodsNotice() && goodsNotice()->isVisible(); }));
        EXPECT_EQ(goodsNotice()->text(), test.notice);
        EXPECT_TRUE(store->cells().isEmpty());
    }
}

TEST_F(Store, TheCouponButtonFollowsHasCouponAndOpensThatGoodsCoupon)
{
    // No goods reply is scripted here, so the store reads the cloud's default goods list, which
    // this test expects to hold three rows.
    openStore();
    // The rows show once the list's layout has run.
    ASSERT_TRUE(waitUntil([this] { return store->cells().size() == 3 && store->cells().last()->isVisible(); }));
    // Either the notice was never made or it is hidden.
    EXPECT_TRUE(!goodsNotice() || goodsNotice()->isHidden()) << "goods, no notice";
    // Per row, whether the tag-60 coupon button should be shown.
    const bool expected[] = {true, false, true};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const MallCell *cell = store->cells().at(row);
        // Tag 60 is the coupon button, tag 40 stays visible on every row, and tag 20 is the label
        // holding the goods title.
        EXPECT_EQ(!ViewTag::viewWithTag(cell, 60)->isHidden(), expected[row]);
        EXPECT_FALSE(ViewTag::viewWithTag(cell, 40)->isHidden());
        EXPECT_EQ(static_cast<QLabel *>(ViewTag::viewWithTag(cell, 20))->text(), store->saleGoodes().at(row).title());
        // Each row is a third of 320 in integer division: 320 / 3 = 106.
        EXPECT_EQ(cell->height(), 320 / 3);
    }
    // Taps the coupon button of the third row.
    click(static_cast<QPushButton *>(ViewTag::viewWithTag(store->cells().at(2), 60)));
    auto *coupon = waitForTopScreen<CouponsViewController>(navigation);
    ASSERT_NE(coupon, nullptr);
    // The coupon screen carries the goods of the tapped row, id 3003.
    EXPECT_EQ(coupon->goods().goodsId(), 3003);
    // The screen is only complete once its QR image has loaded.
    ASSERT_TRUE(waitUntil([coupon] { return !coupon->qrImage().isNull(); }));
}

TEST_F(Store, RowsAndDetailButtonsLoadOnlyWebAddresses)
{
    // Four goods: an https address, a file address, a javascript address and no address at all;
    // the first title holds markup.
    cloud().replyWith(goodsPath, devcloud::CloudReply::json(
                                     {{"rc", 0},
                                      {"goodses", QJsonArray{
                                                      QJsonObject{{"id", 1}, {"title", "<b>养生壶</b>"}, {"webUrl", "https://127.0.0.1/1.html"}},
                                                      QJsonObject{{"id", 2}, {"title", "电水壶"}, {"webUrl", "file:///etc/passwd"}},
                                                      QJsonObject{{"id", 3}, {"title", "青春壶"}, {"webUrl", "javascript:alert(1)"}},
                                                      QJsonObject{{"id", 4}, {"title", "咖啡壶"}},
                                                  }}}));
    openStore();
    ASSERT_TRUE(waitUntil([this] { return store->cells().size() == 4 && store->cells().last()->isVisible(); }));
    // Text from the network stays text.
    EXPECT_EQ(static_cast<QLabel *>(ViewTag::viewWithTag(store->cells().at(0), 20))->textFormat(), Qt::PlainText);

    // The tag-40 button on row 0 opens its https page.
    click(static_cast<QPushButton *>(ViewTag::viewWithTag(store->cells().at(0), 40)));
    WebViewController *page = openedPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->urlString(), "https://127.0.0.1/1.html");
    // The title passes through unchanged, tags and all.
    EXPECT_EQ(page->navigationItem()->title(), "<b>养生壶</b>");
    // Goes back and completes the pop, so the store is the top screen again before the loop.
    click(backButton(navigation));
    navigation->finishTransition();

    // Rows 1 and 2 have addresses that are not web addresses and must raise the alert without
    // leaving the store; row 3 has no address and opens a blank page.
    for (int row = 1; row < 4; ++row) {
        SCOPED_TRACE(row);
        MallCell *cell = store->cells().at(row);
        // Lower rows may sit below the visible area, so each is scrolled into view before the
        // click.
        ASSERT_TRUE(scrollIntoView(cell));
        // On the row, left of its buttons.
        click(cell, QPoint(cell->width() / 2, 12));
        if (row == 3) {
            // Goods without an address: the page screen, blank.
            page = openedPage();
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->urlString(), QString());
            EXPECT_EQ(page->navigationItem()->title(), "咖啡壶");
            // Lets any queued alert appear before checking that none did.
            processPostedEvents();
            EXPECT_EQ(UIAlertViewEx::visibleAlert(), nullptr);
            continue;
        }
        UIAlertView *alert = waitForAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->message(), "无法打开这个网页");
        // Dismisses the alert with its confirm button; the store must still be the top screen
        // afterwards.
        ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
        EXPECT_EQ(navigation->topViewController(), store);
    }
}

} // namespace

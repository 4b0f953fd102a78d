// The guide: three pages that snap, the page indicator, the buttons that
// push the login and registration screens, and the bar hidden meanwhile.
#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Startup/SceneRegistry.h"
#include "support/InstalledScreenServices.h"
#include "UI/Guide/GuideViewController.h"
#include "UI/Foundation/ImageView.h"
#include "UI/Kit/PageControl.h"
#include "support/CloudTest.h"
#include "support/EventLoop.h"
#include "support/FakeSocialClient.h"
#include "support/StandInApplication.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The login and registration screens it pushes read the account service.
class Guide : public CloudTest
{
protected:
    // Builds the guide scene from the registry and wraps it in a navigation controller that the
    // window shows. processPostedEvents lets the layout settle, so page sizes match the window
    // before any test reads them.
    void SetUp() override
    {
        // The base setup runs first, and a fatal failure there ends SetUp before any screen is
        // built on top of it.
        ASSERT_NO_FATAL_FAILURE(CloudTest::SetUp());
        window = std::make_unique<AppWindow>();
        // The registry returns a base pointer, and the cast relies on this identifier naming the
        // guide scene.
        guide = static_cast<GuideViewController *>(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
            QStringLiteral("GuideViewController"), QStringLiteral("Guide")));
        navigation = new NavigationController(guide);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        processPostedEvents();
    }

    // The window goes before the base teardown. Deferred deletes are then drained, so no widget
    // queued with deleteLater outlives what the base tears down.
    void TearDown() override
    {
        window.reset();
        processDeferredDeletes();
        CloudTest::TearDown();
    }

    // Pages are pageWidth apart, so page n rests at a value of n * pageWidth on this bar.
    QScrollBar *bar() const { return guide->scrollView()->horizontalScrollBar(); }

    // What the login screen is handed when the guide pushes it.
    FakeSocialClient social;
    StandInApplication application;
    std::unique_ptr<AppWindow> window;
    // Not owned by the fixture: both live inside the window and are valid only until TearDown
    // resets it.
    GuideViewController *guide = nullptr;
    NavigationController *navigation = nullptr;
};

// Each picture is an image view named page0 to page2, laid edge to edge. With a 400-wide window,
// page 2 sits at x = 800.
TEST_F(Guide, ThreeScreenSizedPagesOfTheBundlePictures)
{
    EXPECT_EQ(guide->pageWidth(), window->width());
    EXPECT_EQ(guide->pageHeight(), window->height());
    EXPECT_EQ(guide->pageControl()->numberOfPages(), 3);
    for (int page = 0; page < 3; ++page) {
        auto *view = findWidget<ImageView>(guide, QStringLiteral("page%1").arg(page));
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(view->image().isNull()) << "picture " << page + 1 << ".jpg is missing";
        EXPECT_EQ(view->geometry(), QRect(page * guide->pageWidth(), 0, guide->pageWidth(), guide->pageHeight()));
    }
    // The bar is hidden while the guide is on screen.
    EXPECT_TRUE(navigation->isNavigationBarHidden());
}

TEST_F(Guide, SwipesComeToRestOnAPage)
{
    const int w = guide->pageWidth();
    QWidget *pages = guide->scrollView()->viewport();
    struct Row
    {
        const char *name;
        int distance; // positive: the finger moves left, towards the next page
        int page;
    };
    // The rows run in order, each starting where the last one stopped. A 60% swipe turns a page,
    // while a 5% pull (20 px of 400) falls short and snaps back.
    const Row rows[] = {
        // However fast, a swipe turns one page.
        {"to the second page", w * 6 / 10, 1},     {"to the third page", w * 6 / 10, 2},
        {"no page beyond the last", w * 6 / 10, 2}, {"back to the second", -w * 6 / 10, 1},
        {"a short pull springs back", w / 20, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The drag is centred on the viewport's middle. With w = 400 and distance 240, it runs
        // from x = 320 to x = 80.
        const QPoint from(w / 2 + row.distance / 2, pages->height() / 3);
        drag(pages, from, from - QPoint(row.distance, 0), 10);
        // Waiting for an inactive scroller as well as the exact offset keeps a snap still in
        // motion from passing.
        EXPECT_TRUE(waitUntil([&] {
            return QScroller::scroller(pages)->state() == QScroller::Inactive && bar()->value() == row.page * w;
        })) << bar()->value();
        EXPECT_EQ(guide->pageControl()->currentPage(), row.page);
    }
    // A maximum of 2 * w means exactly three pages of width w.
    EXPECT_EQ(bar()->maximum(), 2 * w);
}

TEST_F(Guide, TheArrowKeysTurnAPageOnceTabHasReachedThePictures)
{
    // Tab goes round the buttons and the pictures.
    window->activateWindow();
    ASSERT_TRUE(waitForWindowActive(window.get()));
    // At most three Tab presses, stopping as soon as the scroll view holds focus.
    for (int stop = 0; stop < 3 && !guide->scrollView()->hasFocus(); ++stop)
        QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    ASSERT_TRUE(guide->scrollView()->hasFocus()) << describe(QApplication::focusWidget());
    const int w = guide->pageWidth();
    const struct {
        Qt::Key key;
        int page;
    } rows[] = {{Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Right, 2}, {Qt::Key_Left, 1}, {Qt::Key_Left, 0}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.page);
        pressKey(row.key);
        EXPECT_TRUE(waitUntil([&] {
            return QScroller::scroller(guide->scrollView()->viewport())->state() == QScroller::Inactive
                && bar()->value() == row.page * w && guide->pageControl()->currentPage() == row.page;
        })) << bar()->value() << " " << guide->pageControl()->currentPage();
    }
}

TEST_F(Guide, ADotTurnsToItsPage)
{
    PageControl *dots = guide->pageControl();
    // The middle of a page's dot.
    const auto dot = [dots](int page) {
        // Every x that pageAtPosition maps to the page is collected, and the middle one is used.
        // If page 2 covers x 40 to 49, the click lands at x 45.
        QList<int> xs;
        for (int x = 0; x < dots->width(); ++x) {
            if (PageControl::pageAtPosition(x, dots->width(), dots->numberOfPages()) == page)
                xs.append(x);
        }
        return QPoint(xs.value(xs.size() / 2), dots->height() / 2);
    };
    // The order 2, 0, 1 jumps across pages rather than only to neighbours.
    for (const int page : {2, 0, 1}) {
        SCOPED_TRACE(page);
        click(dots, dot(page));
        EXPECT_EQ(dots->currentPage(), page);
        EXPECT_TRUE(waitUntil([&] { return bar()->value() == page * guide->pageWidth(); })) << bar()->value();
    }
}

TEST_F(Guide, ButtonsPushLoginAndRegistrationWithTheirBar)
{
    EXPECT_EQ(guide->btnLogin()->property("look").toString(), "standard");
    struct Row
    {
        QPushButton *button;
        const char *scene;
    };
    const Row rows[] = {{guide->btnLogin(), "LoginViewController"}, {findWidget<QPushButton>(guide, "btnRegister"), "RegisterViewController"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.scene);
        click(row.button);
        // finishTransition completes the push at once, so the stack and the bar's state can be
        // read straight away.
        navigation->finishTransition();
        // Two controllers: the guide as root and the screen just pushed.
        ASSERT_EQ(navigation->viewControllers().size(), 2);
        EXPECT_EQ(navigation->topViewController()->objectName(), row.scene);
        EXPECT_FALSE(navigation->isNavigationBarHidden());
        // Back to the guide: the bar hides again.
        click(navigation->navigationBar()->backButton());
        // The pop also completes at once, so the bar's hidden state is read only after the guide
        // is back on top.
        navigation->finishTransition();
        EXPECT_EQ(navigation->topViewController(), guide);
        EXPECT_TRUE(navigation->isNavigationBarHidden());
    }
}

} // namespace

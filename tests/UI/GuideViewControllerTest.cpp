// The guide: three pages that snap, the page indicator, the buttons that
// push the login and registration screens, and the bar hidden meanwhile.
#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/SceneRegistry.h"
#include "UI/Guide/GuideViewController.h"
#include "UI/Kit/ImageView.h"
#include "UI/Kit/PageControl.h"
#include "support/CloudTest.h"
#include "support/EventLoop.h"
#include "support/WidgetHelpers.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// The login and registration screens it pushes read the account service.
class Guide : public CloudTest
{
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        window = std::make_unique<AppWindow>();
        guide = static_cast<GuideViewController *>(SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(
            QStringLiteral("GuideViewController"), QStringLiteral("Guide")));
        navigation = new NavigationController(guide);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        processPostedEvents();
    }

    void TearDown() override
    {
        window.reset();
        processDeferredDeletes();
        CloudTest::TearDown();
    }

    QScrollBar *bar() const { return guide->scrollView()->horizontalScrollBar(); }

    std::unique_ptr<AppWindow> window;
    GuideViewController *guide = nullptr;
    NavigationController *navigation = nullptr;
};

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

TEST_F(Guide, SwipeComesToRestOnThePageUnderTheLeftEdge)
{
    const int w = guide->pageWidth();
    struct Row
    {
        double offsetInPages;
        int page;
    };
    // Truncated: 1.9 pages rests on page 1; the last page offers no further.
    const Row rows[] = {{0.4, 0}, {1.0, 1}, {1.9, 1}, {2.0, 2}, {2.7, 2}, {0.0, 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.offsetInPages);
        bar()->setValue(int(row.offsetInPages * w));
        guide->scrollViewDidEndDecelerating();
        EXPECT_EQ(guide->pageControl()->currentPage(), row.page);
        EXPECT_TRUE(waitUntil([&] { return bar()->value() == row.page * w; })) << bar()->value();
    }
    EXPECT_EQ(bar()->maximum(), 2 * w);
}

TEST_F(Guide, ButtonsPushLoginAndRegistrationWithTheirBar)
{
    EXPECT_EQ(guide->btnLogin()->property("look").toString(), "standard");
    struct Row
    {
        QPushButton *button;
        const char *scene;
    };
    const Row rows[] = {{guide->btnLogin(), "LoginViewController"}, {guide->btnRegister(), "RegisterViewController"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.scene);
        click(row.button);
        navigation->finishTransition();
        ASSERT_EQ(navigation->viewControllers().size(), 2);
        EXPECT_EQ(navigation->topViewController()->objectName(), row.scene);
        EXPECT_FALSE(navigation->isNavigationBarHidden());
        // Back to the guide: the bar hides again.
        click(navigation->navigationBar()->backButton());
        navigation->finishTransition();
        EXPECT_EQ(navigation->topViewController(), guide);
        EXPECT_TRUE(navigation->isNavigationBarHidden());
    }
}

} // namespace

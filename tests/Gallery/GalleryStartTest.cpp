// The gallery's first screens: launch, guide, placeholders and the common
// alert, progress and sheet.
#include "Gallery/GalleryTest.h"

#include "Service/ImageManager.h"

#include "UI/Foundation/FormSheetController.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/PlaceholderViewController.h"
#include "UI/Startup/SceneRegistry.h"
#include "support/InstalledScreenServices.h"
#include "UI/Guide/GuideViewController.h"
#include "UI/Foundation/ImageView.h"
#include "UI/Main/LaunchViewController.h"
#include "support/WidgetHelpers.h"

#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

TEST_F(Gallery, LaunchScreen)
{
    // Loading: the service has not answered yet, so only the background shows.
    cloud().stall("api/app-image/start/get");
    auto *loading = new LaunchViewController(services().cache(), services().network(), &ImageManager::rac_imageForUrl);
    show(loading);
    shoot(QStringLiteral("launch-1-loading"));

    // Loaded: the start picture the service chose.
    auto *launch = new LaunchViewController(services().cache(), services().network(), &ImageManager::rac_imageForUrl);
    // show replaces the loading screen as the window's root.
    show(launch);
    // Waits until the start picture is in the image view.
    ASSERT_TRUE(waitUntil([launch] { return !launch->imageView()->image().isNull(); }));
    shoot(QStringLiteral("launch-2-start-picture"));
}

TEST_F(Gallery, GuidePages)
{
    auto *guide = static_cast<GuideViewController *>(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("GuideViewController"), QStringLiteral("Guide")));
    show(new NavigationController(guide));
    // Drags go to the scroll view's viewport, which receives the mouse events.
    QWidget *strip = guide->scrollView()->viewport();
    for (int page = 0; page < 3; ++page) {
        // Swiped on from the page before.
        if (page > 0)
            drag(strip, QPoint(290, strip->height() / 2), QPoint(40, strip->height() / 2), 25);
        // Page n has settled when the scroll bar is at n page widths, e.g. 2×pageWidth for the
        // third page.
        ASSERT_TRUE(waitUntil([guide, page] {
            return guide->scrollView()->horizontalScrollBar()->value() == page * guide->pageWidth();
        }));
        shoot(QStringLiteral("guide-%1").arg(page + 1));
    }
}

TEST_F(Gallery, LoginAndMainPlaceholders)
{
    show(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("LoginNavigationController"), QStringLiteral("Login")));
    shoot(QStringLiteral("login"));
    // The Main storyboard's initial screen replaces the login as root.
    ViewController *main = installedScenes().instantiateInitialViewControllerForStoryboardName(QStringLiteral("Main"));
    show(main);
    // Shot once the goods under the add buttons and their pictures are in.
    ASSERT_TRUE(waitUntil([main] { return goodsPicturesIn(main); }));
    shoot(QStringLiteral("main"));
}

TEST_F(Gallery, AlertProgressAndSheet)
{
    show(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("LoginNavigationController"), QStringLiteral("Login")));
    UIAlertViewEx::showWithTitleMessageDelegateButtonsAlertViewTag(std::nullopt, QStringLiteral("确定开始烧水?"),
                                                                   nullptr, 1, 0);
    ASSERT_NE(waitForAlert(), nullptr);
    shoot(QStringLiteral("common-alert"));
    // Answered with 取消 so the alert is gone before the progress is shot.
    ASSERT_TRUE(answerAlert(QStringLiteral("取消")));

    // The progress is shown over the login stack's top screen.
    ViewController *screen = static_cast<NavigationController *>(window->rootViewController())->topViewController();
    ProgressHUD::showWithStatus(screen, QStringLiteral("正在登录..."));
    shoot(QStringLiteral("common-progress"));
    // Dismissed before the sheet, so the sheet's picture shows no progress.
    ProgressHUD::dismiss(screen);

    // A bottom sheet as wide as the window and 280 high, over the window.
    auto *sheet = UIDefaultStyle::bottomAppearSheetCtrlWithSizeViewControllerTargetView(
        QSize(window->width(), 280), new PlaceholderViewController(QStringLiteral("选择温度")), window.get());
    sheet->presentAnimated(false);
    shoot(QStringLiteral("common-bottom-sheet"));
    sheet->dismissAnimated(false);
}

} // namespace

// The screen gallery: renders each screen in its main states against the
// REST stand-in into build/screens (KETTLE_SCREENS_DIR overrides it), at
// twice the point size, and writes index.html showing them side by side.
// Run it with tools/gallery.sh (CTest label "gallery").
#include "Platform/KeyValueCache.h"
#include "UI/Common/CostTimePickerViewController.h"
#include "UI/Common/FormSheetController.h"
#include "UI/Common/ProgressHUD.h"
#include "UI/Common/SingleInputViewController.h"
#include "UI/Common/TextPickerViewController.h"
#include "UI/Common/TimePickerViewController.h"
#include "UI/Common/UIAlertViewEx.h"
#include "UI/Common/UIDefaultStyle.h"
#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/PlaceholderViewController.h"
#include "UI/Foundation/SceneRegistry.h"
#include "UI/Guide/GuideViewController.h"
#include "UI/Kit/ImageView.h"
#include "UI/Kit/PopoverView.h"
#include "UI/Main/LaunchViewController.h"
#include "Utils/CacheEntries/KeyValueCacheEntries.h"
#include "support/CloudTest.h"
#include "support/EventLoop.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

QString screensFolder()
{
    const QString folder = qEnvironmentVariableIsSet("KETTLE_SCREENS_DIR")
                               ? qEnvironmentVariable("KETTLE_SCREENS_DIR")
                               : QStringLiteral(KETTLE_SCREENS_DIR);
    QDir().mkpath(folder);
    return folder;
}

// index.html: every picture of the folder, side by side, after the tests.
class GalleryIndex : public ::testing::Environment
{
public:
    void TearDown() override
    {
        const QDir folder(screensFolder());
        QString html = QStringLiteral(
            "<!doctype html><meta charset=\"utf-8\"><title>Screens</title>\n"
            "<style>body{font-family:sans-serif;background:#eee}figure{display:inline-block;margin:12px;"
            "text-align:center}img{width:320px;box-shadow:0 2px 8px #0004}</style>\n");
        for (const QString &name : folder.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
            html += QStringLiteral("<figure><img src=\"%1\"><figcaption>%2</figcaption></figure>\n")
                        .arg(name, name.chopped(4).toHtmlEscaped());
        }
        QFile file(folder.filePath(QStringLiteral("index.html")));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(html.toUtf8());
    }
};

[[maybe_unused]] ::testing::Environment *const galleryIndex = ::testing::AddGlobalTestEnvironment(new GalleryIndex);

class Gallery : public CloudTest
{
protected:
    static void SetUpTestSuite()
    {
        CloudTest::SetUpTestSuite();
        UIDefaultStyle::setUIAppearance(*qApp);
    }

    void SetUp() override
    {
        CloudTest::SetUp();
        window = std::make_unique<AppWindow>();
        window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        window.reset();
        processPostedEvents();
        CloudTest::TearDown();
    }

    void show(ViewController *screen)
    {
        window->setRootViewController(screen);
        processPostedEvents();
    }

    // Saves what the window shows as <name>.png.
    void shoot(const QString &name)
    {
        processPostedEvents();
        const QImage picture = screenshot(window.get(), 2);
        const QString path = QDir(screensFolder()).filePath(name + QStringLiteral(".png"));
        ASSERT_TRUE(picture.save(path)) << path.toStdString();
    }

    std::unique_ptr<AppWindow> window;
};

TEST_F(Gallery, LaunchScreen)
{
    // Loading: the service has not answered yet, so only the background shows.
    cloud().stall("api/app-image/start/get");
    auto *loading = new LaunchViewController;
    show(loading);
    shoot(QStringLiteral("launch-1-loading"));

    // Loaded: the start picture the service chose.
    auto *launch = new LaunchViewController;
    show(launch);
    ASSERT_TRUE(waitUntil([launch] { return !launch->imageView()->image().isNull(); }));
    shoot(QStringLiteral("launch-2-start-picture"));
}

TEST_F(Gallery, GuidePages)
{
    auto *guide = static_cast<GuideViewController *>(SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("GuideViewController"), QStringLiteral("Guide")));
    show(new NavigationController(guide));
    for (int page = 0; page < 3; ++page) {
        guide->scrollView()->horizontalScrollBar()->setValue(page * guide->pageWidth());
        guide->scrollViewDidEndDecelerating();
        ASSERT_TRUE(waitUntil([guide, page] {
            return guide->scrollView()->horizontalScrollBar()->value() == page * guide->pageWidth();
        }));
        shoot(QStringLiteral("guide-%1").arg(page + 1));
    }
}

TEST_F(Gallery, LoginAndMainPlaceholders)
{
    show(SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("LoginNavigationController"), QStringLiteral("Login")));
    shoot(QStringLiteral("login"));
    show(SceneRegistry::instantiateInitialViewControllerForStoryboardName(QStringLiteral("Main")));
    shoot(QStringLiteral("main"));
}

TEST_F(Gallery, AlertProgressAndSheet)
{
    show(SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("LoginNavigationController"), QStringLiteral("Login")));
    UIAlertViewEx::showWithTitleMessageDelegateButtonsAlertViewTag(std::nullopt, QStringLiteral("确定开始烧水?"),
                                                                   nullptr, 1, 0);
    ASSERT_NE(waitForAlert(), nullptr);
    shoot(QStringLiteral("common-alert"));
    ASSERT_TRUE(answerAlert(QStringLiteral("取消")));

    ViewController *screen = static_cast<NavigationController *>(window->rootViewController())->topViewController();
    ProgressHUD::showWithStatus(screen, QStringLiteral("正在登录..."));
    shoot(QStringLiteral("common-progress"));
    ProgressHUD::dismiss(screen);

    auto *sheet = UIDefaultStyle::bottomAppearSheetCtrlWithSizeViewControllerTargetView(
        QSize(window->width(), 280), new PlaceholderViewController(QStringLiteral("选择温度")), window.get());
    sheet->presentAnimated(false);
    shoot(QStringLiteral("common-bottom-sheet"));
    sheet->dismissAnimated(false);
}

// The wheels in their bottom sheet and the one-field input.
TEST_F(Gallery, PickersAndSingleInput)
{
    show(SceneRegistry::instantiateInitialViewControllerForStoryboardName(QStringLiteral("Main")));
    ViewController *presenter = static_cast<NavigationController *>(window->rootViewController())->topViewController();
    const auto present = [&](WheelPickerViewController *picker, const QString &name) {
        FormSheetController *sheet = picker->presentInBottomSheet(presenter, {});
        ASSERT_TRUE(waitUntil([picker] { return picker->isOnScreen(); }));
        shoot(name);
        sheet->dismissAnimated(false);
        processDeferredDeletes();
    };

    auto *text = static_cast<TextPickerViewController *>(SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("TextPickerViewController"), QStringLiteral("Common")));
    text->setDataSource({QStringLiteral("绿茶"), QStringLiteral("红茶"), QStringLiteral("乌龙茶"),
                         QStringLiteral("花茶"), QStringLiteral("普洱")});
    text->setSelectText(QStringLiteral("乌龙茶"));
    present(text, QStringLiteral("common-picker-text"));

    auto *outside = static_cast<TextPickerViewController *>(SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("TextPickerViewController"), QStringLiteral("Common")));
    outside->setDataSource({QStringLiteral("90度"), QStringLiteral("95度"), QStringLiteral("100度")});
    outside->setSelectText(QStringLiteral("85度"));
    present(outside, QStringLiteral("common-picker-text-preset-outside"));

    auto *time = static_cast<TimePickerViewController *>(SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("TimePickerViewController"), QStringLiteral("Common")));
    time->setSelectDate(QDateTime(QDate::currentDate(), QTime(7, 30)));
    present(time, QStringLiteral("common-picker-time"));

    auto *duration = static_cast<CostTimePickerViewController *>(
        SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(
            QStringLiteral("CostTimePickerViewController"), QStringLiteral("Common")));
    duration->setMaxCostTime(720);
    duration->setCostTime(95);
    present(duration, QStringLiteral("common-picker-duration"));

    auto *input = static_cast<SingleInputViewController *>(SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("SingleInputViewController"), QStringLiteral("Common")));
    input->navigationItem()->setTitle(QStringLiteral("修改名称"));
    input->setInputTitle(QStringLiteral("名称"));
    input->setInputString(QStringLiteral("客厅的水壶"));
    input->setInputPlacehold(QStringLiteral("请输入水壶名称"));
    input->setSubmitTitle(QStringLiteral("保存"));
    auto *navigation = static_cast<NavigationController *>(window->rootViewController());
    navigation->pushViewController(input, false);
    processPostedEvents();
    shoot(QStringLiteral("common-single-input"));
    navigation->popViewControllerAnimated(false);
    processDeferredDeletes();
}

// The popover list hanging from the bar: two kettles of one name, the second
// the current one; and a list longer than it may be, scrolling.
TEST_F(Gallery, PopoverList)
{
    show(SceneRegistry::instantiateInitialViewControllerForStoryboardName(QStringLiteral("Main")));
    PopoverView *popover = PopoverView::popoverViewMaxWithContentSizeTitles(
        QSize(150, 400), {QStringLiteral("我的水壶"), QStringLiteral("我的水壶"), QStringLiteral("办公室")});
    popover->setSelectedIndex(1);
    popover->showAtAnchorPointInViewAnimated(QPoint(window->width() / 2, 40), window.get(), false);
    shoot(QStringLiteral("kit-popover-list"));
    popover->dismissAnimated(false);
    processDeferredDeletes();

    PopoverView *longList = PopoverView::popoverViewMaxWithContentSizeTitles(QSize(150, 400), [] {
        QStringList titles;
        for (int i = 1; i <= 12; ++i)
            titles.append(QStringLiteral("水壶 %1").arg(i));
        return titles;
    }());
    longList->setSelectedIndex(10);
    longList->showAtAnchorPointInViewAnimated(QPoint(window->width() / 2, 40), window.get(), false);
    shoot(QStringLiteral("kit-popover-list-scrolling"));
    longList->dismissAnimated(false);
    processDeferredDeletes();
}

} // namespace

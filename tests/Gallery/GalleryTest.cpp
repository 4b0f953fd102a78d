// The screen gallery: renders each screen in its main states against the
// REST stand-in into build/screens (KETTLE_SCREENS_DIR overrides it), at
// twice the point size, and writes index.html showing them side by side.
// Run it with tools/gallery.sh (CTest label "gallery").
#include "Platform/KeyValueCache.h"
#include "UI/Common/FormSheetController.h"
#include "UI/Common/ProgressHUD.h"
#include "UI/Common/UIAlertViewEx.h"
#include "UI/Common/UIDefaultStyle.h"
#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/PlaceholderViewController.h"
#include "UI/Foundation/SceneRegistry.h"
#include "UI/Guide/GuideViewController.h"
#include "UI/Kit/ImageView.h"
#include "UI/Main/LaunchViewController.h"
#include "Utils/CacheEntries/KeyValueCacheEntries.h"
#include "Service/WorkModeManager.h"
#include "UI/Mode/ModeAlertViewController.h"
#include "UI/Mode/ModeCellView.h"
#include "UI/Mode/ModeInfoViewController.h"
#include "UI/Mode/SearchModeViewController.h"
#include "support/ModeScreenCloud.h"
#include "support/CloudTest.h"
#include "support/EventLoop.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QTest>

#include <algorithm>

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

} // namespace

// --- The mode screens, for a model with favourites (3433H) and one without (3461H) ---
namespace {

class ModeGallery : public Gallery
{
protected:
    void SetUp() override
    {
        Gallery::SetUp();
        ModeScreenCloud::signInDemoUser();
    }

    template<class T>
    static T *scene(const char *identifier)
    {
        return static_cast<T *>(SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(
            QString::fromLatin1(identifier), QStringLiteral("Mode")));
    }

    // A stack whose root stands for the kettle home, with screen pushed on it.
    NavigationController *push(ViewController *screen)
    {
        auto *navigation = new NavigationController(new PlaceholderViewController(QStringLiteral("首页")));
        show(navigation);
        navigation->pushViewController(screen, false);
        navigation->finishTransition();
        processPostedEvents();
        return navigation;
    }

    // Runs the event loop until every mode row of root shows its icon.
    static bool waitForIcons(const QWidget *root)
    {
        return waitUntil([root] {
            const QList<ModeCellView *> cells = root->findChildren<ModeCellView *>();
            return std::all_of(cells.begin(), cells.end(),
                               [](const ModeCellView *cell) { return !cell->iconView()->pixmap().isNull(); });
        });
    }

    static const QStringList &modelGuids()
    {
        static const QStringList guids{ModeScreenCloud::soupKettleGuid, ModeScreenCloud::kettleGuid};
        return guids;
    }
};

TEST_F(ModeGallery, ModeSearch)
{
    for (const QString &guid : modelGuids()) {
        const KettlePtr kettle = ModeScreenCloud::addKettle(services(), guid);
        const QString model = kettle->type()->name();
        for (const int type : {SearchModeViewController::Browse, SearchModeViewController::Pick}) {
            auto *search = scene<SearchModeViewController>("SearchModeViewController");
            search->setKettle(kettle);
            search->setSelectModeType(type);
            push(search);
            ASSERT_TRUE(waitForIcons(search));
            const QString use = type == SearchModeViewController::Browse ? QStringLiteral("browse") : QStringLiteral("pick");
            shoot(QStringLiteral("mode-search-%1-%2").arg(model, use));
            if (type == SearchModeViewController::Browse) {
                search->searchBar()->insert(QStringLiteral("茶"));
                ASSERT_TRUE(waitForIcons(search));
                shoot(QStringLiteral("mode-search-%1-typed").arg(model));
            }
        }
    }
}

TEST_F(ModeGallery, ModeDetailAndAlert)
{
    for (const QString &guid : modelGuids()) {
        const KettlePtr kettle = ModeScreenCloud::addKettle(services(), guid);
        const QString model = kettle->type()->name();
        // A recipe with a purchase page where the model has one.
        const qint64 code = model == QStringLiteral("3433H") ? 301 : 101;
        auto *info = scene<ModeInfoViewController>("ModeInfoViewController");
        info->setWorkMode(ModeScreenCloud::modeOf(kettle, code));
        push(info);
        ASSERT_TRUE(waitUntil([info] { return !info->findChild<ImageView *>("imageView")->image().isNull(); }));
        shoot(QStringLiteral("mode-info-%1").arg(model));

        const QList<WorkModePtr> own = services().modes().privateModesOfKettleType(model).value_or(QList<WorkModePtr>());
        ASSERT_FALSE(own.isEmpty());
        auto *alert = scene<ModeAlertViewController>("ModeAlertViewController");
        alert->setMode(own.first());
        auto *sheet = new FormSheetController(QSize(300, 190), alert, window.get());
        sheet->setCentered(true);
        sheet->presentAnimated(false);
        shoot(QStringLiteral("mode-alert-%1").arg(model));
        sheet->dismissAnimated(false);
    }
}

} // namespace

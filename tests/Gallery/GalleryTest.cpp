// The screen gallery: renders each screen in its main states against the
// REST stand-in into build/screens (KETTLE_SCREENS_DIR overrides it), at
// twice the point size, and writes index.html showing them side by side,
// grouped by screen. Run it with tools/gallery.sh (CTest label "gallery"):
// in a real window under xcb on a private Xvfb, as users see it, into
// build/screens, and offscreen into build/screens/offscreen.
#include "Platform/KeyValueCache.h"
#include "UI/Assistant/AfterSaleViewController.h"
#include "UI/Assistant/ChatKeyBoardView.h"
#include "UI/Assistant/CouponsViewController.h"
#include "UI/Assistant/MallCell.h"
#include "UI/Assistant/MallViewController.h"
#include "UI/Assistant/FeedbackViewController.h"
#include "Platform/ManualScheduler.h"
#include "UI/Common/CostTimePickerViewController.h"
#include "UI/Common/FormSheetController.h"
#include "UI/Kit/RefreshControl.h"
#include "UI/Common/ImageCropViewController.h"
#include "UI/Common/ImagePickerSheet.h"
#include "UI/Common/ProgressHUD.h"
#include "UI/Common/SingleInputViewController.h"
#include "UI/Common/TextPickerViewController.h"
#include "UI/Common/TimePickerViewController.h"
#include "UI/Common/ToastView.h"
#include "UI/Common/UIActionSheet.h"
#include "UI/Common/UIAlertView.h"
#include "UI/Common/UIAlertViewEx.h"
#include "UI/Common/UIDefaultStyle.h"
#include "UI/Common/WebViewController.h"
#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/PlaceholderViewController.h"
#include "UI/Foundation/SceneRegistry.h"
#include "UI/Guide/GuideViewController.h"
#include "UI/Kit/AdvertiseView.h"
#include "UI/Kit/ImageView.h"
#include "UI/Kit/PageControl.h"
#include "UI/Kit/PopoverView.h"
#include "UI/Kit/PickerView.h"
#include "UI/Login/FillUserInfoViewController.h"
#include "UI/Login/ModifyPasswordViewController.h"
#include "UI/Login/RegisterViewController.h"
#include "UI/Login/ResetPasswordViewController.h"
#include "UI/Login/RetrievePasswordViewController.h"
#include "UI/Login/UserInfoViewController.h"
#include "UI/Login/VerifyCodeViewController.h"
#include "UI/Main/LaunchViewController.h"
#include "UI/Main/TipsCell.h"
#include "UI/Main/TipsViewController.h"
// The kit: status views, tab bars, swipeable cell.
#include "Service/Kettle.h"
#include "UI/Kit/BundleImage.h"
#include "UI/Kit/IdleStatusView.h"
#include "UI/Kit/SwipeableCell.h"
#include "UI/Kit/UIGridTabBar.h"
#include "UI/Kit/UIScrollTabBar.h"
#include "UI/Kit/ViewTag.h"
#include "UI/Kit/WorkStatusView.h"
#include "UI/Main/HasKettlesViewController.h"
#include "UI/Main/ModeCell.h"
#include "UI/Main/ModeCollectionView.h"
#include "UI/Main/NoKettlesViewController.h"
#include "UI/Foundation/SideMenuViewController.h"
#include <QAbstractAnimation>
#include <QPushButton>
#include <QToolButton>
#include <QListWidget>
#include "Utils/CacheEntries/KeyValueCacheEntries.h"
#include "Service/WorkModeManager.h"
#include "UI/Mode/CustomModeEditor.h"
#include "UI/Mode/ModeAlertViewController.h"
#include "UI/Mode/SelectModeViewController.h"
#include "UI/Mode/StaticTableRows.h"
#include "UI/Mode/ModeCellView.h"
#include "UI/Mode/ModeInfoViewController.h"
#include "UI/Mode/SearchModeViewController.h"
#include "support/ModeScreenCloud.h"
#include "devcloud/PictureEndpoints.h"
#include "support/CloudTest.h"
#include "support/MainShellCloud.h"
#include "support/SignalRecorder.h"
#include "support/EventLoop.h"
#include "support/WidgetHelpers.h"

#include "Service/KettleManager.h"
#include "Service/UserManager.h"
#include "UI/Assistant/ShareViewController.h"
#include "UI/Device/AddKettleViewController.h"
#include "UI/Device/ApConfigViewController.h"
#include "UI/Device/ConfigExistKettleViewController.h"
#include "UI/Device/KettleEditViewController.h"
#include "UI/Device/KettleListViewController.h"
#include "UI/Device/KettleParamViewController.h"
#include "UI/Device/ScanQrViewController.h"
#include "UI/Device/ShareKettleViewController.h"
#include "UI/Device/WifiConfigViewController.h"
#include "UI/Device/WifiSettingsTable.h"
#include "UI/Kit/GroupedTableView.h"
#include "support/FakeDeviceFacts.h"
#include <QCheckBox>
#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QFrame>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QBuffer>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

QString screensFolder()
{
    QString folder = qEnvironmentVariableIsSet("KETTLE_SCREENS_DIR") ? qEnvironmentVariable("KETTLE_SCREENS_DIR")
                                                                     : QStringLiteral(KETTLE_SCREENS_DIR);
    // The pictures users see come from a real window; the offscreen ones
    // lie beside them, for comparison.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        folder += QStringLiteral("/") + QGuiApplication::platformName();
    QDir().mkpath(folder);
    return folder;
}

// The screen a picture shows, from its name: "kettles-edit-owner" is the
// kettle edit screen, "home-3461H-idle" the home screen.
QString screenOfPicture(const QString &name)
{
    static const QStringList families = {QStringLiteral("account"), QStringLiteral("kit"), QStringLiteral("common"),
                                         QStringLiteral("mode"),    QStringLiteral("kettles"), QStringLiteral("main")};
    const QStringList words = name.split(QLatin1Char('-'));
    return families.contains(words.first()) && words.size() > 2 ? words.mid(0, 2).join(QLatin1Char('-'))
                                                                  : words.first();
}

// index.html: every picture of the folder, side by side, one row a screen,
// after the tests.
class GalleryIndex : public ::testing::Environment
{
public:
    void TearDown() override
    {
        const QDir folder(screensFolder());
        QString html = QStringLiteral(
            "<!doctype html><meta charset=\"utf-8\"><title>Screens (%1)</title>\n"
            "<style>body{font-family:sans-serif;background:#eee}section{border-top:1px solid #ccc}"
            "h2{font-size:16px;margin:12px}figure{display:inline-block;margin:12px;vertical-align:top;"
            "text-align:center}img{width:320px;box-shadow:0 2px 8px #0004}</style>\n")
                           .arg(QGuiApplication::platformName());
        QString screen;
        for (const QString &name : folder.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
            const QString picture = name.chopped(4);
            if (screenOfPicture(picture) != screen) {
                html += QStringLiteral("%1<section><h2>%2</h2>\n")
                            .arg(screen.isEmpty() ? QString() : QStringLiteral("</section>\n"),
                                 screenOfPicture(picture).toHtmlEscaped());
                screen = screenOfPicture(picture);
            }
            html += QStringLiteral("<figure><img src=\"%1\"><figcaption>%2</figcaption></figure>\n")
                        .arg(name, picture.toHtmlEscaped());
        }
        if (!screen.isEmpty())
            html += QStringLiteral("</section>\n");
        QFile file(folder.filePath(QStringLiteral("index.html")));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(html.toUtf8());
    }
};

[[maybe_unused]] ::testing::Environment *const galleryIndex = ::testing::AddGlobalTestEnvironment(new GalleryIndex);

class Gallery : public CloudTest
{
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        window = std::make_unique<AppWindow>();
        window->makeKeyAndVisible();
        // The desktop gives the new window the keyboard, as it does to a
        // started application (under xcb that takes a round trip).
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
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
    QWidget *strip = guide->scrollView()->viewport();
    for (int page = 0; page < 3; ++page) {
        // Swiped on from the page before.
        if (page > 0)
            drag(strip, QPoint(290, strip->height() / 2), QPoint(40, strip->height() / 2), 25);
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

// The after-sales chat: loading, the conversation, a failed first read, and
// the service request form it opens.
TEST_F(Gallery, AfterSalesChat)
{
    cloud().stall("api/chat/before/get");
    show(new NavigationController(new FeedbackViewController));
    shoot(QStringLiteral("chat-1-loading"));

    auto *chat = new FeedbackViewController;
    auto *navigation = new NavigationController(chat);
    show(navigation);
    ASSERT_TRUE(waitUntil([chat] { return chat->cellFrames().size() == 20 && !chat->refreshControl()->isRefreshing(); }));
    typeInto(chat->keyBoardView()->textField(), QStringLiteral("水壶显示E3是什么意思？"));
    shoot(QStringLiteral("chat-2-conversation"));

    navigation->pushViewController(SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(
                                       QStringLiteral("AfterSaleViewController"), QStringLiteral("Assistant")),
                                   false);
    navigation->finishTransition();
    auto *form = static_cast<AfterSaleViewController *>(navigation->topViewController());
    shoot(QStringLiteral("aftersale-1-empty"));
    click(findWidget<QFrame>(form, QStringLiteral("row2")));
    TextPickerViewController *wheel = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        wheel = window->findChild<TextPickerViewController *>();
        return wheel && wheel->isOnScreen();
    }));
    shoot(QStringLiteral("aftersale-2-question-wheel"));
    ASSERT_TRUE(wheel->pickerView()->hasFocus());
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Down);
    click(wheel->btnOK());
    ASSERT_TRUE(waitUntil([this] {
        processDeferredDeletes();
        return !window->findChild<TextPickerViewController *>();
    }));
    typeInto(form->txtNote(), QStringLiteral("按键按下去没有反应，指示灯也不亮。"));
    shoot(QStringLiteral("aftersale-3-filled"));

    cloud().replyWith("api/chat/before/get", devcloud::CloudReply{500, "text/plain", "", {}});
    auto *failed = new FeedbackViewController;
    show(new NavigationController(failed));
    ASSERT_TRUE(waitUntil([failed] { return !failed->refreshControl()->isRefreshing(); }));
    shoot(QStringLiteral("chat-3-error"));
}

// The store with its banners and goods, a coupon, the tips and the about screen.
TEST_F(Gallery, StoreCouponTipsAndAbout)
{
    const auto scene = [](const char *identifier, const char *storyboard) {
        return SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(QString::fromLatin1(identifier),
                                                                                      QString::fromLatin1(storyboard));
    };
    auto *store = static_cast<MallViewController *>(scene("MallViewController", "Assistant"));
    auto *navigation = new NavigationController(store);
    show(navigation);
    ASSERT_TRUE(waitUntil([store] {
        return store->cells().size() == 3 && store->images().size() == 2
               && !store->findChild<ImageView *>(QStringLiteral("banner0"))->image().isNull();
    }));
    shoot(QStringLiteral("store-1-goods"));

    auto *coupon = static_cast<CouponsViewController *>(scene("CouponsViewController", "Assistant"));
    coupon->setGoods(store->saleGoodes().first());
    navigation->pushViewController(coupon, false);
    navigation->finishTransition();
    ASSERT_TRUE(waitUntil([coupon] { return !coupon->qrImage().isNull(); }));
    shoot(QStringLiteral("coupon-1-code"));
    QTemporaryDir album;
    qputenv("KETTLE_PHOTO_ALBUM_DIR", album.filePath(QStringLiteral("相册")).toUtf8());
    click(coupon->btnSave());
    shoot(QStringLiteral("coupon-3-saved"));
    qunsetenv("KETTLE_PHOTO_ALBUM_DIR");
    ASSERT_TRUE(waitUntil([this] { return ToastView::visibleToast(window.get()) == nullptr; }, 5000));
    auto *none = static_cast<CouponsViewController *>(scene("CouponsViewController", "Assistant"));
    none->setGoods(store->saleGoodes().at(1));
    navigation->pushViewController(none, false);
    navigation->finishTransition();
    ASSERT_TRUE(waitUntil([none] { return none->ivQr()->text() == QStringLiteral("暂无优惠券"); }));
    shoot(QStringLiteral("coupon-2-none"));

    // The store with no goods, and with a list that failed to come.
    cloud().replyWith("api/mall/goods/get", devcloud::CloudReply::json({{"rc", 0}, {"goodses", QJsonArray()}}));
    auto *empty = static_cast<MallViewController *>(scene("MallViewController", "Assistant"));
    show(new NavigationController(empty));
    ASSERT_TRUE(waitUntil([empty] { return empty->lblGoodsNotice() && empty->lblGoodsNotice()->isVisible(); }));
    shoot(QStringLiteral("store-2-empty"));
    cloud().replyWith("api/mall/goods/get", devcloud::CloudReply{500, "text/plain", "", {}});
    auto *failedStore = static_cast<MallViewController *>(scene("MallViewController", "Assistant"));
    show(new NavigationController(failedStore));
    ASSERT_TRUE(waitUntil([failedStore] { return failedStore->lblGoodsNotice() && failedStore->lblGoodsNotice()->isVisible(); }));
    shoot(QStringLiteral("store-3-error"));

    cloud().stall("api/tip/before/get");
    show(new NavigationController(scene("TipsViewController", "Main")));
    shoot(QStringLiteral("tips-1-loading"));
    auto *tips = static_cast<TipsViewController *>(scene("TipsViewController", "Main"));
    show(new NavigationController(tips));
    ASSERT_TRUE(waitUntil([tips] { return tips->cells().size() == 3 && !tips->refreshControl()->isRefreshing(); }));
    ASSERT_TRUE(waitUntil([tips] {
        return !tips->cells().first()->findChild<ImageView *>(QStringLiteral("ivPicture"))->image().isNull();
    }));
    shoot(QStringLiteral("tips-2-loaded"));
    cloud().replyWith("api/tip/before/get", devcloud::CloudReply{500, "text/plain", "", {}});
    auto *failed = static_cast<TipsViewController *>(scene("TipsViewController", "Main"));
    show(new NavigationController(failed));
    ASSERT_TRUE(waitUntil([failed] { return !failed->refreshControl()->isRefreshing(); }));
    shoot(QStringLiteral("tips-3-error"));

    show(new NavigationController(scene("AboutViewController", "Assistant")));
    shoot(QStringLiteral("about"));
}

// --- the kit: status views, tab bars, swipeable cell ---

// A phone-wide stand for kit pieces: the kettle model's background (or
// plain white) under a column of the pieces.
class KitStand : public QWidget
{
public:
    explicit KitStand(const QString &background, int height = 568)
    {
        resize(320, height);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 20, 0, 0);
        layout->setSpacing(12);
        auto *back = new ImageView(this);
        if (!background.isEmpty())
            back->setImage(BundleImage::imageNamed(background).toImage());
        back->setGeometry(rect());
        back->lower();
        setAutoFillBackground(true);
        setPalette(QPalette(Qt::white));
    }
    QVBoxLayout *column() const { return static_cast<QVBoxLayout *>(layout()); }
};

void shootWidget(QWidget *widget, const QString &name)
{
    widget->show();
    processPostedEvents();
    const QString path = QDir(screensFolder()).filePath(name + QStringLiteral(".png"));
    ASSERT_TRUE(screenshot(widget, 2).save(path)) << path.toStdString();
}

std::shared_ptr<Kettle> galleryKettle(const QString &guid, QVariant temperature, int state)
{
    auto kettle = std::make_shared<Kettle>();
    kettle->setGuid(guid);
    kettle->setIsConnected(temperature.isValid());
    kettle->setCurrentTemp(temperature);
    kettle->setRunningState(state);
    return kettle;
}

TEST_F(Gallery, KitStatusViews)
{
    for (const QString &type : {QStringLiteral("3448H"), QStringLiteral("3433H")})
        ASSERT_TRUE(run(services().modes().rac_readPublicModeLibrayByKettleType(type)).values().value(0));

    {
        KitStand stand(QStringLiteral("background_classic.jpg"));
        auto *idle = new IdleStatusView;
        idle->setFixedHeight(240);
        idle->updateData(galleryKettle(QStringLiteral("drev3448H201400000001"), 56, 0));
        auto *away = new IdleStatusView;
        away->setFixedHeight(240);
        away->updateData(galleryKettle(QStringLiteral("drev3448H201400000001"), QVariant(), 0));
        stand.column()->addWidget(idle);
        stand.column()->addWidget(away);
        stand.column()->addStretch();
        shootWidget(&stand, QStringLiteral("kit-status-1-idle-and-not-connected"));
    }
    const QList<std::tuple<QString, QString, int, qint64, QString>> works{
        {QStringLiteral("drev3448H201400000001"), QStringLiteral("background_classic.jpg"), 21, 150,
         QStringLiteral("kit-status-2-working")},
        {QStringLiteral("drev3433H201400000001"), QStringLiteral("background_coffee.png"), 33, 570,
         QStringLiteral("kit-status-3-working-near-the-end")},
        {QStringLiteral("drev3433H201400000001"), QStringLiteral("background_coffee.png"), 9999, 600,
         QStringLiteral("kit-status-4-unknown-mode-done")},
    };
    for (const auto &[guid, background, mode, past, name] : works) {
        KitStand stand(background);
        auto *work = new WorkStatusView;
        work->setFixedHeight(400);
        const auto kettle = galleryKettle(guid, 93, 11);
        kettle->setRunningModeCode(mode);
        kettle->setRunningTotalTime(600);
        kettle->setRunningPastTime(past);
        work->updateData(kettle);
        stand.column()->addWidget(work);
        stand.column()->addStretch();
        shootWidget(&stand, name);
    }
}

TEST_F(Gallery, KitTabBars)
{
    KitStand stand{QString()};
    stand.column()->setContentsMargins(0, 0, 0, 0);
    auto *scrollBack = new QWidget;
    scrollBack->setStyleSheet(QStringLiteral("background: rgb(13, 170, 200);"));
    scrollBack->setFixedHeight(40);
    auto *scrollTabs = new UIScrollTabBar(scrollBack);
    scrollTabs->setGeometry(0, 0, 320, 40);
    scrollTabs->addItems({"功效", "食材", "节日", "自定义", "我的收藏"});
    scrollTabs->setSelectItemIndex(1);
    stand.column()->addWidget(scrollBack);
    // More tabs than fit: as wide as their titles, the row scrolled on.
    auto *manyBack = new QWidget;
    manyBack->setStyleSheet(QStringLiteral("background: rgb(13, 170, 200);"));
    manyBack->setFixedHeight(40);
    auto *manyTabs = new UIScrollTabBar(manyBack);
    manyTabs->setGeometry(0, 0, 320, 40);
    manyTabs->addItems({"功效", "食材", "节日", "养生汤羹", "花草茶饮", "五谷杂粮", "自定义", "我的收藏"});
    stand.column()->addWidget(manyBack);

    auto *grid = new UIGridTabBar;
    grid->setItemHeight(40);
    grid->setItemNumInRow(4);
    grid->addItems({"养颜", "安神", "清热", "花茶", "五谷", "汤羹"});
    grid->setSelectItemIndex(5);
    stand.column()->addWidget(grid);

    stand.column()->addStretch();
    stand.show();
    processPostedEvents();
    // Scrolled half way into a tab, a choice moves on to the next boundary.
    manyTabs->horizontalScrollBar()->setValue(qRound(manyTabs->btnWidth() * 2.5));
    manyTabs->setSelectItemIndex(4);
    ASSERT_TRUE(waitUntil([manyTabs] { return manyTabs->horizontalScrollBar()->value() == qRound(manyTabs->btnWidth() * 3); }));
    shootWidget(&stand, QStringLiteral("kit-tabs"));
}

TEST_F(Gallery, KitSwipeableCells)
{
    // Closed, open, and half way under the mouse.
    KitStand stand{QString()};
    stand.column()->setSpacing(1);
    stand.setPalette(QPalette(QColor(221, 220, 219)));
    QList<SwipeableCell *> cells;
    for (const char *title : {"我的花茶  85°C 10分钟", "周末炖汤  100°C 60分钟", "温水  45°C"}) {
        auto *cell = new SwipeableCell;
        cell->setFixedHeight(60);
        cell->setIsSwipe(true);
        auto *label = new QLabel(QString::fromUtf8(title), cell->myContentView());
        label->setGeometry(16, 0, 288, 60);
        stand.column()->addWidget(cell);
        cells.append(cell);
    }
    stand.column()->addStretch();
    stand.show();
    processPostedEvents();
    // Swiped open; the last one held half way.
    drag(cells.at(1), QPoint(250, 30), QPoint(100, 30));
    cells.at(1)->finishAnimation();
    const int begin = QApplication::startDragDistance() + 1;
    pressMouse(cells.at(2), QPoint(250, 30));
    moveMouse(cells.at(2), QPoint(250 - begin, 30));
    moveMouse(cells.at(2), QPoint(250 - begin - 50, 30));
    shootWidget(&stand, QStringLiteral("kit-swipeable-cells"));
    releaseMouse(cells.at(2), QPoint(250 - begin - 50, 30));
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

// The account screens, each empty, filled and with an error.
class AccountGallery : public Gallery
{
protected:
    // screen pushed on a login stack shown as the window's root; prepare
    // sets it up before it loads.
    template<class T>
    T *showOnStack(const char *identifier, const std::function<void(T *)> &prepare = {})
    {
        auto *stack = static_cast<NavigationController *>(SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(
            QStringLiteral("LoginNavigationController"), QStringLiteral("Login")));
        show(stack);
        auto *screen = static_cast<T *>(SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(
            QString::fromLatin1(identifier), QStringLiteral("Login")));
        if (prepare)
            prepare(screen);
        stack->pushViewController(screen, false);
        stack->finishTransition();
        processPostedEvents();
        return screen;
    }

    static void type(QWidget *screen, const char *field, const QString &text)
    {
        typeOver(findWidget<QLineEdit>(screen, QString::fromLatin1(field)), text);
    }

    // Shoots the alert on screen now, then answers it.
    void shootAlert(const QString &name)
    {
        ASSERT_NE(waitForAlert(), nullptr) << name.toStdString();
        shoot(name);
        UIAlertView *alert = UIAlertViewEx::visibleAlert();
        answerAlert(alert->buttonTitles().constLast());
        processPostedEvents();
    }

    void signIn(const QString &account)
    {
        SignalRecorder<std::shared_ptr<User>> login(
            services().users().rac_loginWithAccountPassword(account, QStringLiteral("kettle2024")));
        ASSERT_TRUE(login.waitForEnd());
    }

    static QImage picture()
    {
        QImage image(240, 240, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 240, 240);
        gradient.setColorAt(0, QColor(250, 200, 120));
        gradient.setColorAt(1, QColor(220, 90, 80));
        painter.fillRect(image.rect(), gradient);
        painter.setBrush(QColor(255, 240, 220));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRect(70, 50, 100, 100));
        return image;
    }
};

TEST_F(AccountGallery, Login)
{
    show(SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("LoginNavigationController"), QStringLiteral("Login")));
    ViewController *login = static_cast<NavigationController *>(window->rootViewController())->topViewController();
    shoot(QStringLiteral("account-login-1-empty"));
    type(login, "txtAccount", QStringLiteral("13800138000"));
    type(login, "txtPassword", QStringLiteral("wrong-one"));
    shoot(QStringLiteral("account-login-2-filled"));
    click(findWidget<QPushButton>(login, "btnLogin"));
    shootAlert(QStringLiteral("account-login-3-refused"));
}

TEST_F(AccountGallery, Register)
{
    auto *screen = showOnStack<RegisterViewController>("RegisterViewController");
    shoot(QStringLiteral("account-register-1-empty"));
    type(screen, "txtAccount", QStringLiteral("new@example.com"));
    type(screen, "txtNickName", QStringLiteral("小壶"));
    type(screen, "txtPassword", QStringLiteral("12345"));
    type(screen, "txtConfirmPassword", QStringLiteral("12345"));
    screen->didPickingImage(picture());
    shoot(QStringLiteral("account-register-2-filled"));
    click(findWidget<QPushButton>(screen, "btnRegister"));
    shootAlert(QStringLiteral("account-register-3-short-password"));
}

TEST_F(AccountGallery, VerifyCode)
{
    ManualScheduler clock;
    auto *verify = showOnStack<VerifyCodeViewController>("VerifyCodeViewController", [&clock](VerifyCodeViewController *screen) {
        screen->setPhone(QStringLiteral("13900001111"));
        screen->setTimerScheduler(clock.scheduler());
    });
    clock.advanceBy(std::chrono::seconds(8));
    shoot(QStringLiteral("account-verify-1-countdown"));
    type(verify, "txtVerifyCode", QStringLiteral("123"));
    shoot(QStringLiteral("account-verify-2-filled"));
    click(findWidget<QPushButton>(verify, "btnVerifyCode"));
    shootAlert(QStringLiteral("account-verify-3-wrong-code"));
    clock.advanceBy(std::chrono::seconds(60));
    shoot(QStringLiteral("account-verify-4-resend"));
}

TEST_F(AccountGallery, PasswordScreens)
{
    for (int type : {RetrievePasswordViewController::kByPhone, RetrievePasswordViewController::kByEmail}) {
        const QString name = type == RetrievePasswordViewController::kByPhone ? QStringLiteral("phone")
                                                                              : QStringLiteral("email");
        auto *retrieve = showOnStack<RetrievePasswordViewController>(
            "RetrievePasswordViewController", [type](RetrievePasswordViewController *screen) { screen->setRetrieveType(type); });
        shoot(QStringLiteral("account-retrieve-%1-1-empty").arg(name));
        AccountGallery::type(retrieve, "txtPhoneOrEmail",
                             type == RetrievePasswordViewController::kByPhone ? QStringLiteral("13900009999")
                                                                              : QStringLiteral("nobody@example.com"));
        shoot(QStringLiteral("account-retrieve-%1-2-filled").arg(name));
        click(findWidget<QPushButton>(retrieve, "btnSendVerifyCode"));
        shootAlert(QStringLiteral("account-retrieve-%1-3-unregistered").arg(name));
    }

    auto *reset = showOnStack<ResetPasswordViewController>("ResetPasswordViewController", [](ResetPasswordViewController *screen) {
        screen->setPhone(QStringLiteral("13800138000"));
    });
    shoot(QStringLiteral("account-reset-1-empty"));
    type(reset, "txtPassword", QStringLiteral("newpass1"));
    type(reset, "txtConfirmPassword", QStringLiteral("newpass1"));
    shoot(QStringLiteral("account-reset-2-filled"));
    click(findWidget<QPushButton>(reset, "btnReset"));
    shootAlert(QStringLiteral("account-reset-3-refused"));

    auto *change = showOnStack<ModifyPasswordViewController>("ModifyPasswordViewController");
    shoot(QStringLiteral("account-change-password-1-empty"));
    type(change, "txtOldPassword", QStringLiteral("wrong"));
    type(change, "txtNewPassword", QStringLiteral("newpass1"));
    type(change, "txtConfirmPassword", QStringLiteral("newpass1"));
    shoot(QStringLiteral("account-change-password-2-filled"));
    click(findWidget<QPushButton>(change, "btnOK"));
    shootAlert(QStringLiteral("account-change-password-3-wrong-old"));
}

TEST_F(AccountGallery, ProfileCompletion)
{
    SignalRecorder<std::shared_ptr<User>> login(services().users().rac_loginByThirdTypeAccountNickNameFigureUrl(
        1, QStringLiteral("qq-gallery"), QStringLiteral("小壶"), std::nullopt));
    ASSERT_TRUE(login.waitForEnd());
    auto *fill = showOnStack<FillUserInfoViewController>("FillUserInfoViewController");
    shoot(QStringLiteral("account-fill-info-1-empty"));
    type(fill, "txtEmail", QStringLiteral("xiaohu@example.com"));
    type(fill, "txtPassword", QStringLiteral("secret1"));
    type(fill, "txtConfirmPassword", QStringLiteral("secret1"));
    click(findWidget<QPushButton>(fill, "btnFemale"));
    shoot(QStringLiteral("account-fill-info-2-filled"));
    cloud().forceRc("casAuth/updateUserInfo", 1003);
    cloud().forceRc("casAuth/modifyPwd", 1008);
    click(findWidget<QPushButton>(fill, "btnOK"));
    shootAlert(QStringLiteral("account-fill-info-3-refused"));
}

TEST_F(AccountGallery, Profile)
{
    // A QQ user has nothing but a nickname.
    SignalRecorder<std::shared_ptr<User>> qq(services().users().rac_loginByThirdTypeAccountNickNameFigureUrl(
        1, QStringLiteral("qq-gallery"), QStringLiteral("小壶"), std::nullopt));
    ASSERT_TRUE(qq.waitForEnd());
    showOnStack<UserInfoViewController>("UserInfoViewController");
    shoot(QStringLiteral("account-profile-1-empty"));

    signIn(QStringLiteral("demo@example.com"));
    auto *profile = showOnStack<UserInfoViewController>("UserInfoViewController");
    shoot(QStringLiteral("account-profile-2-filled"));
    profile->didPickingImage(picture());
    ASSERT_TRUE(waitUntil([profile] { return !ProgressHUD::of(profile); }));
    shoot(QStringLiteral("account-profile-3-new-avatar"));
    cloud().forceRc("casAuth/updateUserInfo", 1015);
    click(findWidget<QPushButton>(profile, "btnMale"));
    shootAlert(QStringLiteral("account-profile-4-refused-sex"));
}

// The kit's web page, image picker and advert banner.

// A banner picture: a gradient with a line of text, as PNG bytes.
QByteArray bannerPicture(const QColor &from, const QColor &to, const QString &text)
{
    QImage picture(640, 300, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 640, 300);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font(UIDefaultStyle::kFontFamily);
    font.setPixelSize(56);
    painter.setFont(font);
    painter.drawText(picture.rect().adjusted(0, 0, 0, -40), Qt::AlignCenter, text);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

TEST_F(Gallery, KitWebPage)
{
    if (!canShowWebPages())
        GTEST_SKIP() << "web pages do not load under AddressSanitizer";
    cloud().addRoute("GET", QStringLiteral("goods.html"), [](const devcloud::CloudRequest &) {
        return devcloud::CloudReply{
            200, "text/html; charset=utf-8",
            QStringLiteral("<html><head><meta name=viewport content=\"width=device-width\"><title>商品</title></head>"
                           "<body style=\"margin:0;font-family:'WenQuanYi Micro Hei';background:#eef7f8\">"
                           "<div style=\"background:#0ddcef;color:white;padding:40px 16px;font-size:24px\">智能水壶</div>"
                           "<p style=\"padding:0 16px;color:#333\">一键烧水，恒温保温，手机远程控制。</p>"
                           "<p style=\"padding:0 16px;color:#e05a47;font-size:20px\">¥ 299</p></body></html>")
                .toUtf8(),
            {}};
    });
    auto *page = static_cast<WebViewController *>(SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("WebViewController"), QStringLiteral("Common")));
    page->setUrlString(cloud().baseUrl().resolved(QUrl(QStringLiteral("goods.html"))).toString());
    page->navigationItem()->setTitle(QStringLiteral("商品详情"));
    show(new NavigationController(page));
    // A grab at the end of loading is white: wait for the page's own colour.
    ASSERT_TRUE(waitUntil([page] {
        return page->webView()->grab().toImage().pixelColor(10, 10) == QColor(0x0d, 0xdc, 0xef);
    }));
    shoot(QStringLiteral("kit-web-page"));
}

TEST_F(Gallery, KitImagePicker)
{
    auto *screen = new PlaceholderViewController(QStringLiteral("个人资料"));
    show(new NavigationController(screen));
    ImagePickerSheet sheet(std::nullopt, nullptr);
    sheet.showWithViewController(screen);
    UIActionSheet *actions = sheet.actionSheet();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(waitUntil([actions] { return actions->isOnScreen(); }));
    shoot(QStringLiteral("kit-image-picker-sheet"));
    click(actions->buttonAtIndex(actions->cancelButtonIndex()));
    ASSERT_TRUE(waitUntil([this] {
        auto *sheetOnShow = window->findChild<QWidget *>(QStringLiteral("formSheet"));
        return !sheetOnShow || !sheetOnShow->isVisible();
    }));

    QImage photo(900, 600, QImage::Format_RGB32);
    QPainter painter(&photo);
    QRadialGradient sky(450, 250, 500);
    sky.setColorAt(0, QColor(0xff, 0xd8, 0x8a));
    sky.setColorAt(1, QColor(0x3a, 0x7b, 0xd5));
    painter.fillRect(photo.rect(), sky);
    painter.setBrush(QColor(0xf4, 0xf6, 0xf7));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(450, 330), 150, 150);
    painter.end();
    auto *crop = new ImageCropViewController(photo);
    screen->presentViewController(crop, false);
    processPostedEvents();
    shoot(QStringLiteral("kit-image-crop"));
}

TEST_F(Gallery, KitAdvertBanner)
{
    QList<BannerImage> banners;
    const struct
    {
        QColor from, to;
        const char *text;
    } pictures[] = {{QColor(0x0d, 0xdc, 0xef), QColor(0x09, 0x7c, 0xc2), "新品上市"},
                    {QColor(0xf0, 0x62, 0x92), QColor(0xf6, 0xa3, 0x5b), "养生茶饮"},
                    {QColor(0x4d, 0xb6, 0xac), QColor(0x2e, 0x7d, 0x32), "恒温泡奶"}};
    for (int index = 0; index < 3; ++index) {
        BannerImage banner;
        banner.setImageUrl(cloud()
                               .pictures()
                               .add(QStringLiteral("gallery-banner-%1.png").arg(index),
                                    bannerPicture(pictures[index].from, pictures[index].to,
                                                  QString::fromUtf8(pictures[index].text)))
                               .toString());
        banners.append(banner);
    }
    auto *screen = new PlaceholderViewController(QStringLiteral("首页"));
    auto *advertise = new AdvertiseView(screen);
    advertise->setGeometry(0, 0, window->width(), 150);
    show(new NavigationController(screen));
    advertise->setImages(banners);
    ASSERT_TRUE(waitUntil([advertise] {
        return advertise->imageViewAtPage(0) && advertise->imageViewAtPage(1) && advertise->imageViewAtPage(2);
    }));
    shoot(QStringLiteral("kit-banner-1"));
    advertise->actionScrollImage();
    ASSERT_TRUE(waitUntil([advertise] { return advertise->scrollView()->horizontalScrollBar()->value() == advertise->pageWidth(); }));
    shoot(QStringLiteral("kit-banner-2"));
}

// --- The main shell, its side menu and the home screens, against simulated kettles ---

class HomeGallery : public MainShellCloud
{
protected:
    // Waits until nothing moves in the window any more (sheets, popovers).
    void waitForAnimations()
    {
        waitUntil([this] {
            const auto animations = delegate->window()->findChildren<QAbstractAnimation *>();
            return std::none_of(animations.cbegin(), animations.cend(), [](QAbstractAnimation *animation) {
                return animation->state() == QAbstractAnimation::Running;
            });
        });
    }

    void shoot(const QString &name)
    {
        processPostedEvents();
        waitForAnimations();
        const QImage picture = screenshot(delegate->window(), 2);
        const QString path = QDir(screensFolder()).filePath(name + QStringLiteral(".png"));
        ASSERT_TRUE(picture.save(path)) << path.toStdString();
    }

    // Shows the kettle, connected, with its grid and banners in.
    HasKettlesViewController *showKettle(const KettlePtr &kettle)
    {
        services().kettles().setCurrentKettle(kettle);
        HasKettlesViewController *home = mainScreen()->hasKettlesVC();
        EXPECT_TRUE(waitUntil([&] { return home->kettle() == kettle && kettle->isConnected(); }));
        EXPECT_TRUE(waitForCatalogue(kettle->type()->name()));
        // Every picture of the grid in: a busy machine brings them late, and
        // a picture taken before would differ from one taken after.
        waitUntil([&] { return !home->commonModes().isEmpty(); }, 2000);
        waitUntil([&] {
            for (qsizetype item = 0; item < home->commonModes().size(); ++item) {
                ModeCell *cell = home->modeCollectionView()->cellForItem(int(item));
                if (cell && cell->pictureView()->image().isNull())
                    return false;
            }
            return true;
        });
        return home;
    }
};

TEST_F(HomeGallery, EveryModelIdleAndWorking)
{
    signIn();
    showMainShell();
    for (const KettlePtr &kettle : readKettles()) {
        if (kettle->ownerId() != services().users().currentUser()->userId())
            continue;
        const QString model = kettle->type()->name();
        SCOPED_TRACE(model.toStdString());
        HasKettlesViewController *home = showKettle(kettle);
        shoot(QStringLiteral("home-%1-idle").arg(model));
        // The model's boil, or its first mode where it has no panel.
        const QList<int> panel = kettle->type()->panelModeCodes();
        const WorkModePtr mode = panel.isEmpty()
                                     ? services().modes().publicModesOfKettleType(model).value_or(QList<WorkModePtr>()).value(0)
                                     : services().modes().modeByCodeOfKettleType(panel.first(), model);
        ASSERT_TRUE(mode);
        EXPECT_EQ(run(kettle->rac_startWork(mode->partialCopy())).values().value(0), 0);
        simulated.value(kettle->guid())->advance(30);
        ASSERT_TRUE(waitUntil([&] { return home->workStatusView()->isVisible(); }));
        waitUntil([&] { return kettle->runningPastTime() > 0; }, 3000);
        shoot(QStringLiteral("home-%1-working").arg(model));
        EXPECT_EQ(run(kettle->rac_stopWork()).values().value(0), 0);
    }
}

TEST_F(HomeGallery, GridInDeleteModeKeepWarmWheelAndKettlePopover)
{
    signIn();
    showMainShell();
    readKettles();
    HasKettlesViewController *home = showKettle(kettleOfGuid(QStringLiteral("drev3433H100000000002")));
    QWidget *first = home->modeCollectionView()->cellForItem(0);
    ASSERT_TRUE(scrollIntoView(first));
    pressAndHold(first, std::chrono::milliseconds(ModeCollectionView::kLongPressMs + 100));
    shoot(QStringLiteral("home-grid-delete-mode"));
    QWidget *last = home->modeCollectionView()->cellForItem(home->modeCollectionView()->numberOfItems() - 1);
    ASSERT_TRUE(scrollIntoView(last));
    click(last);

    ASSERT_TRUE(scrollIntoView(home->idleStatusView()->btnKeepWarm()));
    click(home->idleStatusView()->btnKeepWarm());
    processPostedEvents();
    shoot(QStringLiteral("home-keep-warm-wheel"));
    home->keepWarmSheet()->dismissAnimated(false);
    processPostedEvents();

    click(qobject_cast<QAbstractButton *>(mainScreen()->titleView()));
    shoot(QStringLiteral("main-kettle-popover"));
}

TEST_F(HomeGallery, StartAndStopQuestions)
{
    signIn();
    showMainShell();
    readKettles();
    const KettlePtr kettle = kettleOfGuid(QStringLiteral("drev3461H100000000001"));
    ASSERT_NE(kettle, nullptr);
    HasKettlesViewController *home = showKettle(kettle);
    const struct
    {
        QToolButton *button;
        const char *name;
    } starts[] = {
        {home->idleStatusView()->btnBoil(), "home-boil-question"},
        {home->idleStatusView()->btnDechl(), "home-dechlorinate-question"},
    };
    for (const auto &start : starts) {
        ASSERT_TRUE(scrollIntoView(start.button));
        click(start.button);
        ASSERT_NE(waitForAlert(), nullptr) << start.name;
        shoot(QString::fromLatin1(start.name));
        ASSERT_TRUE(answerAlert(QStringLiteral("取消")));
        processPostedEvents();
    }

    // Started: the stop question over the working panel.
    ASSERT_TRUE(scrollIntoView(home->idleStatusView()->btnBoil()));
    click(home->idleStatusView()->btnBoil());
    ASSERT_NE(waitForAlert(), nullptr);
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(waitUntil([&] { return home->workStatusView()->isVisible(); }));
    processPostedEvents();
    waitForAnimations();
    ASSERT_TRUE(scrollIntoView(home->workStatusView()->btnStop()));
    click(home->workStatusView()->btnStop());
    ASSERT_NE(waitForAlert(), nullptr);
    shoot(QStringLiteral("home-stop-question"));
    ASSERT_TRUE(answerAlert(QStringLiteral("取消")));
}

TEST_F(HomeGallery, NoKettleSideMenuAndDemoSheet)
{
    signIn();
    showMainShell();
    NoKettlesViewController *none = mainScreen()->noKettlesVC();
    ASSERT_TRUE(waitUntil([&] { return none->tableView()->count() > 0; }));
    waitUntil([&] { return !qobject_cast<ImageView *>(ViewTag::viewWithTag(none->cellAtRow(0), 10))->image().isNull(); }, 3000);
    shoot(QStringLiteral("main-no-kettle"));

    const auto closeSheet = [&] {
        click(none->actionSheet()->buttonAtIndex(none->actionSheet()->numberOfButtons() - 1));
        ASSERT_TRUE(waitUntil([this] {
            processDeferredDeletes();
            return delegate->window()->findChildren<FormSheetController *>().isEmpty();
        }));
    };
    click(none->btnAddVirtualKettleButton());
    shoot(QStringLiteral("main-no-kettle-demo-sheet"));
    closeSheet();
    click(none->btnAddKettle());
    shoot(QStringLiteral("main-no-kettle-add-sheet"));
    closeSheet();

    click(mainScreen()->navigationItem()->leftBarButtonItem());
    delegate->rootMenu()->finishTransition();
    shoot(QStringLiteral("main-side-menu"));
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
                typeInto(search->searchBar(), QStringLiteral("茶"));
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
        click(info->btnOrder());
        auto *order = window->findChild<FormSheetController *>();
        ASSERT_NE(order, nullptr);
        ASSERT_TRUE(waitUntil([order] { return order->viewController()->isOnScreen(); }));
        shoot(QStringLiteral("mode-info-%1-order").arg(model));
        order->dismissAnimated(false);
        processDeferredDeletes();

        const QList<WorkModePtr> own = services().modes().privateModesOfKettleType(model).value_or(QList<WorkModePtr>());
        ASSERT_FALSE(own.isEmpty());
        auto *alert = scene<ModeAlertViewController>("ModeAlertViewController");
        alert->setMode(own.first());
        auto *sheet = new FormSheetController(QSize(300, 190), alert, window.get());
        sheet->setCentered(true);
        sheet->presentAnimated(false);
        shoot(QStringLiteral("mode-alert-%1").arg(model));
        sheet->dismissAnimated(false);
        processDeferredDeletes();
    }
}

TEST_F(ModeGallery, ModeSelection)
{
    for (const QString &guid : modelGuids()) {
        const KettlePtr kettle = ModeScreenCloud::addKettle(services(), guid);
        const QString model = kettle->type()->name();
        for (const int type : {SelectModeViewController::Browse, SelectModeViewController::Pick}) {
            auto *select = scene<SelectModeViewController>("SelectModeViewController");
            select->setKettle(kettle);
            select->setSelectModeType(type);
            push(select);
            ASSERT_TRUE(waitForIcons(select));
            const QString use = type == SelectModeViewController::Browse ? QStringLiteral("browse") : QStringLiteral("pick");
            shoot(QStringLiteral("mode-select-%1-%2").arg(model, use));
            if (type == SelectModeViewController::Pick)
                continue;
            // The own modes, one row open.
            click(select->scrollBar()->itemAt(int(select->modeTagGroups().size())));
            ASSERT_TRUE(waitForIcons(select));
            SwipeableCell *own = select->cellAt(0);
            drag(own, QPoint(own->width() - 70, own->height() / 2), QPoint(own->width() - 220, own->height() / 2));
            own->finishAnimation();
            shoot(QStringLiteral("mode-select-%1-own").arg(model));
        }
    }
}

TEST_F(ModeGallery, ModeEditors)
{
    for (const QString &guid : modelGuids()) {
        const KettlePtr kettle = ModeScreenCloud::addKettle(services(), guid);
        const QString model = kettle->type()->name();
        const QString scene = model == QStringLiteral("3433H") ? QStringLiteral("CustomMode2ViewController")
                                                                : QStringLiteral("CustomMode1ViewController");
        const QList<WorkModePtr> own = services().modes().privateModesOfKettleType(model).value_or(QList<WorkModePtr>());
        ASSERT_FALSE(own.isEmpty());
        for (const WorkModePtr &mode : {WorkModePtr(), own.first()}) {
            auto *editor = static_cast<CustomModeEditor *>(
                SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(scene, QStringLiteral("Mode")));
            editor->setKettle(kettle);
            editor->setWorkMode(mode);
            push(editor);
            shoot(QStringLiteral("mode-editor-%1-%2").arg(model, mode ? QStringLiteral("edit") : QStringLiteral("new")));
        }
        // Each wheel over the editor on top: the first as "-picker", then
        // the others by their row.
        auto *editor = static_cast<NavigationController *>(window->rootViewController())->topViewController();
        const QList<int> wheels = model == QStringLiteral("3433H") ? QList<int>{3, 4, 6, 7, 9, 10} : QList<int>{3, 5};
        for (const int row : wheels) {
            SCOPED_TRACE(row);
            QWidget *target = editor->findChild<StaticTableRows *>()->row(row);
            ASSERT_NE(target, nullptr);
            ASSERT_TRUE(scrollIntoView(target));
            click(target);
            ASSERT_TRUE(waitUntil([this] {
                return window->findChild<FormSheetController *>() != nullptr || UIAlertViewEx::visibleAlert();
            }));
            if (UIAlertViewEx::visibleAlert()) {
                // The row refuses while its setting is off (dechlorination
                // without boiling first): the alert, then the setting on.
                shoot(QStringLiteral("mode-editor-%1-alert-%2").arg(model).arg(row));
                ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
                auto *boil = editor->findChild<QCheckBox *>(QStringLiteral("swIsBoil"));
                ASSERT_NE(boil, nullptr);
                ASSERT_TRUE(scrollIntoView(boil));
                click(boil);
                ASSERT_TRUE(scrollIntoView(target));
                click(target);
                ASSERT_TRUE(waitUntil([this] { return window->findChild<FormSheetController *>() != nullptr; }));
            }
            auto *sheet = window->findChild<FormSheetController *>();
            ASSERT_TRUE(waitUntil([sheet] { return sheet->viewController()->isOnScreen(); }));
            shoot(row == 3 ? QStringLiteral("mode-editor-%1-picker").arg(model)
                           : QStringLiteral("mode-editor-%1-wheel-%2").arg(model).arg(row));
            sheet->dismissAnimated(false);
            processDeferredDeletes();
        }
    }
}

} // namespace

// --- The kettle list, edit, sharing, adding and Wi-Fi setup screens ---
namespace {

class KettleGallery : public Gallery
{
protected:
    void signIn(const QString &account = QStringLiteral("13800138000"))
    {
        ASSERT_FALSE(run(UserManager::defaultInstance().rac_loginWithAccountPassword(account, QStringLiteral("kettle2024")))
                         .error()
                         .has_value());
        ASSERT_FALSE(run(services().kettles().rac_readAllKettle()).error().has_value());
    }

    template<class T>
    static T *scene(const char *identifier, const char *storyboard = "Device")
    {
        return static_cast<T *>(SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(
            QString::fromLatin1(identifier), QString::fromLatin1(storyboard)));
    }

    // screen pushed on a stack whose root stands for the screen before it.
    NavigationController *push(ViewController *screen)
    {
        auto *navigation = new NavigationController(new PlaceholderViewController(QStringLiteral("我的Tirro")));
        show(navigation);
        navigation->pushViewController(screen, false);
        navigation->finishTransition();
        processPostedEvents();
        return navigation;
    }

    FakeDeviceFacts facts;
};

TEST_F(KettleGallery, KettleList)
{
    signIn();
    services().kettles().getAllKettles().last()->setIsDelete(true);
    services().kettles().getAllKettles().first()->setIsConnected(true);
    auto *list = scene<KettleListViewController>("KettleListViewController");
    show(new NavigationController(list));
    shoot(QStringLiteral("kettles-list"));
    click(findWidget<QAbstractButton>(window.get(), QStringLiteral("btnAddKettle")));
    ASSERT_TRUE(waitUntil([&] { return list->actionSheet()->mapTo(window.get(), QPoint(0, list->actionSheet()->height())).y() == window->height(); }));
    shoot(QStringLiteral("kettles-list-add-sheet"));
    click(list->actionSheet()->buttonAtIndex(2));
    ASSERT_TRUE(waitUntil([this] {
        processDeferredDeletes();
        return window->findChildren<FormSheetController *>().isEmpty();
    }));

    // A kettle row swiped open over its delete button, then the question.
    SwipeableCell *row = list->tableView()->swipeableCellForRow(0, 0);
    ASSERT_NO_FATAL_FAILURE(swipeOpen(row));
    shoot(QStringLiteral("kettles-list-swiped"));
    click(row->button1());
    ASSERT_NE(waitForAlert(), nullptr);
    shoot(QStringLiteral("kettles-list-delete-question"));
    ASSERT_TRUE(answerAlert(QStringLiteral("取消")));
}

TEST_F(KettleGallery, KettleEditAndParameters)
{
    // The owner of a kettle shared with another user sees its controllers.
    signIn(QStringLiteral("demo@example.com"));
    const KettlePtr kettle = services().kettles().kettleByGuid(QStringLiteral("drev3433H200000000001"));
    ASSERT_NE(kettle, nullptr);
    kettle->setFirmVersion(QStringLiteral("1.0.3"));
    kettle->setKeepWarmTemp(60);
    auto *edit = scene<KettleEditViewController>("KettleEditViewController");
    edit->setKettle(kettle);
    push(edit);
    ASSERT_TRUE(waitUntil([edit] { return edit->tableView()->numberOfRowsInSection(1) == 2; }));
    shoot(QStringLiteral("kettles-edit-owner"));

    // Withdrawing a controller: the row swiped open, then the question.
    SwipeableCell *controller = edit->tableView()->swipeableCellForRow(1, 0);
    if (!controller)
        controller = edit->tableView()->swipeableCellForRow(1, 1);
    if (controller) {
        ASSERT_TRUE(scrollIntoView(controller));
        ASSERT_NO_FATAL_FAILURE(swipeOpen(controller));
        shoot(QStringLiteral("kettles-edit-controller-swiped"));
        click(controller->button1());
        ASSERT_NE(waitForAlert(), nullptr);
        shoot(QStringLiteral("kettles-edit-withdraw-question"));
        ASSERT_TRUE(answerAlert(QStringLiteral("取消")));
    } else {
        ADD_FAILURE() << "the controller row does not swipe";
    }

    click(edit->tableView()->cellForRow(0, 3));
    // Once the sheet has slid up onto the window's lower edge.
    ASSERT_TRUE(waitUntil([this] {
        const auto *picker = window->findChild<TextPickerViewController *>();
        return picker && picker->mapTo(window.get(), QPoint(0, picker->height())).y() == window->height();
    }));
    shoot(QStringLiteral("kettles-edit-keep-warm-wheel"));
    click(window->findChild<TextPickerViewController *>()->btnCancel());
    ASSERT_TRUE(waitUntil([this] {
        processDeferredDeletes();
        return window->findChildren<FormSheetController *>().isEmpty();
    }));

    click(edit->tableView()->cellForRow(0, 1));
    edit->navigationController()->finishTransition();
    processPostedEvents();
    shoot(QStringLiteral("kettles-edit-rename"));

    // The user it is shared with sees the facts only.
    show(new ViewController);
    services().kettles().removeAllKettle();
    signIn();
    auto *shared = scene<KettleEditViewController>("KettleEditViewController");
    shared->setKettle(services().kettles().kettleByGuid(QStringLiteral("drev3433H200000000001")));
    push(shared);
    shoot(QStringLiteral("kettles-edit-shared"));

    auto *param = scene<KettleParamViewController>("KettleParamViewController");
    const KettlePtr own = services().kettles().kettleByGuid(QStringLiteral("drev3461H100000000001"));
    own->setIsLightOnoff(true);
    own->setKeySoundType(1);
    own->setPromptSoundType(2);
    param->setKettle(own);
    push(param);
    shoot(QStringLiteral("kettles-light-and-sound"));
}

TEST_F(KettleGallery, Sharing)
{
    signIn();
    auto *share = scene<ShareKettleViewController>("ShareKettleViewController");
    share->setKettle(services().kettles().kettleByGuid(QStringLiteral("drev3461H100000000001")));
    push(share);
    ASSERT_TRUE(waitUntil([share] { return !share->ivQr()->image().isNull(); }));
    shoot(QStringLiteral("kettles-share-code"));
    click(share->btnCopySn());
    shoot(QStringLiteral("kettles-share-code-copied"));
    click(share->btnShareSn());
    ASSERT_TRUE(waitUntil([&] { return share->actionSheet()->mapTo(window.get(), QPoint(0, share->actionSheet()->height())).y() == window->height(); }));
    shoot(QStringLiteral("kettles-share-code-sheet"));
    click(share->actionSheet()->buttonAtIndex(3));
    ASSERT_TRUE(waitUntil([this] {
        processDeferredDeletes();
        return window->findChildren<FormSheetController *>().isEmpty();
    }));

    cloud().forceRc(QStringLiteral("api/device/share"), 1003);
    auto *refused = scene<ShareKettleViewController>("ShareKettleViewController");
    refused->setKettle(services().kettles().kettleByGuid(QStringLiteral("drev3461H100000000001")));
    push(refused);
    ASSERT_TRUE(waitUntil([refused] { return refused->lblKettleSn()->text().isEmpty(); }));
    shoot(QStringLiteral("kettles-share-code-refused"));

    push(scene<ShareViewController>("ShareViewController", "Assistant"));
    shoot(QStringLiteral("kettles-share-app"));
}

TEST_F(KettleGallery, AddingAnExistingKettle)
{
    signIn();
    auto *config = scene<ConfigExistKettleViewController>("ConfigExistKettleViewController");
    push(config);
    shoot(QStringLiteral("kettles-add-existing"));
    click(config->btnInputStr());
    typeInto(config->txtSn(), QStringLiteral("S0000001"));
    shoot(QStringLiteral("kettles-add-existing-typing"));

    push(scene<ScanQrViewController>("ScanQrViewController"));
    shoot(QStringLiteral("kettles-scan-qr"));

    auto *add = scene<AddKettleViewController>("AddKettleViewController");
    add->setKettle(services().kettles().kettleByGuid(QStringLiteral("drev3433H200000000001")));
    push(add);
    shoot(QStringLiteral("kettles-add-kettle"));
}

TEST_F(KettleGallery, WifiSetup)
{
    signIn();
    facts.wifi->ssid = QStringLiteral("MyHome-5G");
    auto *wifi = scene<WifiConfigViewController>("WifiConfigViewController");
    push(wifi);
    shoot(QStringLiteral("kettles-wifi-setup"));
    typeOver(wifi->settings()->passwordField(), QStringLiteral("kettle2024"));
    click(wifi->settings()->passwordSwitch());
    wifi->btnAP()->show();
    shoot(QStringLiteral("kettles-wifi-setup-access-point-offered"));

    auto *ap = scene<ApConfigViewController>("ApConfigViewController");
    ap->setWifiSsid(QStringLiteral("MyHome-5G"));
    ap->setWifiPassword(QStringLiteral("kettle2024"));
    push(ap);
    shoot(QStringLiteral("kettles-access-point-setup"));
}

// --- One screen drawn on both platforms ---

// A real window under xcb once drew the home panel opaque grey where the
// offscreen gallery drew it transparent: the gallery then did not show what
// users see. This runs the home screens' pictures in a child of this binary
// on each platform and compares them pixel for pixel.
TEST(GalleryPlatforms, OffscreenAndXcbDrawTheHomeScreenAlike)
{
    if (qEnvironmentVariableIsSet("KETTLE_GALLERY_CHILD"))
        GTEST_SKIP() << "a child of the comparison";
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "compared once, by the offscreen run";
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "Xvfb is missing (Debian: xvfb)";
#if defined(__SANITIZE_THREAD__)
    // The child under xcb forks once it has threads, which ThreadSanitizer
    // refuses; drawing is compared by the other flavours.
    GTEST_SKIP() << "a child that forks with threads dies under ThreadSanitizer";
#endif
    const QString filter = QStringLiteral("--gtest_filter=HomeGallery.EveryModelIdleAndWorking");
    const auto render = [&filter](const QString &folder, const QString &platform) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KETTLE_GALLERY_CHILD"), QStringLiteral("1"));
        environment.insert(QStringLiteral("KETTLE_SCREENS_DIR"), folder);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString self = QCoreApplication::applicationFilePath();
        if (platform == QLatin1String("xcb"))
            child.start(QStringLiteral(KETTLE_SOURCE_DIR "/tools/with-xvfb.sh"), {self, filter});
        else
            child.start(self, {filter});
        EXPECT_TRUE(child.waitForFinished(300000)) << platform.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << platform.toStdString() << ": " << child.readAllStandardOutput().toStdString();
    };
    QTemporaryDir offscreen;
    QTemporaryDir xcb;
    render(offscreen.path(), QStringLiteral("offscreen"));
    render(xcb.path(), QStringLiteral("xcb"));

    // The idle home screen of each model (a working one counts its seconds).
    const QStringList idle = QDir(xcb.path()).entryList({QStringLiteral("home-*-idle.png")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(idle.isEmpty()) << "no picture under xcb";
    for (const QString &name : idle) {
        SCOPED_TRACE(name.toStdString());
        const QImage real(QDir(xcb.path()).filePath(name));
        const QImage drawn(QDir(QDir(offscreen.path()).filePath(QStringLiteral("offscreen"))).filePath(name));
        ASSERT_FALSE(drawn.isNull()) << "no picture offscreen";
        ASSERT_EQ(real.size(), drawn.size());
        // The advert banner at the foot turns its pages every three seconds
        // by the clock, so two runs catch it on different pages: the bar, the
        // panels and the grid above it are compared.
        int differing = 0;
        for (int y = 0; y < real.height() * 3 / 4; ++y) {
            for (int x = 0; x < real.width(); ++x)
                differing += real.pixel(x, y) != drawn.pixel(x, y);
        }
        EXPECT_EQ(differing, 0) << "pixels that differ between xcb and offscreen";
    }
}

} // namespace

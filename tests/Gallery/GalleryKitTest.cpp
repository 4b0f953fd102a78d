// The gallery's kit pieces.
#include "Gallery/GalleryTest.h"

#include "support/ContrastSweep.h"

#include "Service/ImageManager.h"
#include "Service/Kettle.h"
#include "devcloud/PictureEndpoints.h"
#include "UI/Common/CostTimePickerViewController.h"
#include "UI/Foundation/FormSheetController.h"
#include "UI/Common/ImageCropViewController.h"
#include "Platform/MultimediaLoader.h"
#include "UI/Common/ImagePickerSheet.h"
#include "UI/Common/ImagePickerSheetDelegate.h"
#include "UI/Common/SingleInputViewController.h"
#include "UI/Common/TextPickerViewController.h"
#include "UI/Common/TimePickerViewController.h"
#include "UI/Foundation/UIActionSheet.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Common/WebViewController.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/PlaceholderViewController.h"
#include "UI/Startup/SceneRegistry.h"
#include "support/InstalledScreenServices.h"
#include "UI/Main/AdvertiseView.h"
#include "UI/Foundation/BundleImage.h"
#include "UI/Main/IdleStatusView.h"
#include "UI/Foundation/ImageView.h"
#include "UI/Kit/PopoverView.h"
#include "UI/Kit/SwipeableCell.h"
#include "UI/Kit/UIGridTabBar.h"
#include "UI/Kit/UIScrollTabBar.h"
#include "UI/Main/WorkStatusView.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// --- the kit: status views, tab bars, swipeable cell ---

// A phone-wide stand for kit pieces: the kettle model's background (or
// plain white) under a column of the pieces.
class KitStand : public QWidget
{
public:
    // Sizes the stand to 320 by the given height (568 by default) and gives it a column with a 20
    // px top margin and 12 px between pieces. The background image view is a child but is never
    // added to the layout, so it keeps the hand-set geometry below and stays behind the column's
    // pieces. With an empty name no image is set, and the white palette with auto-fill shows
    // through instead.
    explicit KitStand(const QString &background, int height = 568)
    {
        resize(320, height);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 20, 0, 0);
        layout->setSpacing(12);
        auto *back = new ImageView(this);
        if (!background.isEmpty())
            back->setImage(BundleImage::imageNamed(background).toImage());
        // Takes rect() after the resize above, so the image covers the whole 320-wide stand. A
        // later resize of the stand would not grow it.
        back->setGeometry(rect());
        // lower() puts the image view at the bottom of the stack of siblings, so every piece added
        // to the column paints over it.
        back->lower();
        setAutoFillBackground(true);
        setPalette(QPalette(Qt::white));
    }
    // Casts back the QVBoxLayout installed in the constructor. This holds only while no other
    // layout replaces it.
    QVBoxLayout *column() const { return static_cast<QVBoxLayout *>(layout()); }
};

// Shows the widget and flushes posted events so layout and painting have happened before the grab.
// It then saves the screenshot as name.png in the screens folder and runs the contrast sweep under
// the same name.
void shootWidget(QWidget *widget, const QString &name)
{
    widget->show();
    processPostedEvents();
    const QString path = QDir(screensFolder()).filePath(name + QStringLiteral(".png"));
    // A failed save fails the test with the path. Because ASSERT_TRUE returns from this void
    // function, the contrast sweep is then skipped.
    ASSERT_TRUE(screenshot(widget, 2).save(path)) << path.toStdString();
    sweepContrast(widget, name);
}

// Connection follows the temperature: a valid QVariant such as 56 gives a connected kettle at 56,
// and an empty QVariant gives a disconnected one with no temperature.
std::shared_ptr<Kettle> galleryKettle(const QString &guid, QVariant temperature, int state)
{
    auto kettle = std::make_shared<Kettle>();
    kettle->setGuid(guid);
    kettle->setIsConnected(temperature.isValid());
    kettle->setCurrentTemp(temperature);
    kettle->setRunningState(state);
    return kettle;
}

// A status panel on its model's colour, as the home screen paints it
// behind the panel.
QWidget *onModelColour(QWidget *panel, const Kettle &kettle)
{
    // Wraps the panel in a parentless widget that gets the kettle type's back colour, alpha
    // included. The returned widget passes to whichever layout the caller adds it to. Zero margins
    // let the panel fill it.
    auto *back = new QWidget;
    back->setObjectName(QStringLiteral("modelColour"));
    const QColor colour = kettle.type()->backColor();
    // The #modelColour selector matches only the widget with that object name, so the colour does
    // not cascade into the panel's own children.
    back->setStyleSheet(QStringLiteral("#modelColour { background: rgba(%1, %2, %3, %4); }")
                            .arg(colour.red())
                            .arg(colour.green())
                            .arg(colour.blue())
                            .arg(colour.alpha()));
    auto *layout = new QVBoxLayout(back);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    return back;
}

TEST_F(Gallery, KitStatusViews)
{
    // Each of the two kettle types must load its public mode library, and the first value of the
    // result must be true, before any status panel is built.
    for (const QString &type : {QStringLiteral("3448H"), QStringLiteral("3433H")})
        ASSERT_TRUE(run(services().modes().rac_readPublicModeLibrayByKettleType(type)).values().value(0));

    {
        KitStand stand(QStringLiteral("background_classic.jpg"));
        // Both kettles share one guid. The first has temperature 56 and so is connected; the
        // second has an empty QVariant and so is not.
        const auto connected = galleryKettle(QStringLiteral("drev3448H201400000001"), 56, 0);
        const auto notConnected = galleryKettle(QStringLiteral("drev3448H201400000001"), QVariant(), 0);
        auto *idle = new IdleStatusView;
        idle->setFixedHeight(240);
        idle->updateData(connected);
        auto *away = new IdleStatusView;
        away->setFixedHeight(240);
        away->updateData(notConnected);
        stand.column()->addWidget(onModelColour(idle, *connected));
        stand.column()->addWidget(onModelColour(away, *notConnected));
        stand.column()->addStretch();
        shootWidget(&stand, QStringLiteral("kit-status-1-idle-and-not-connected"));
    }
    // Each row gives the guid, background, running mode code, past time and shot name, against a
    // total time of 600. 150 of 600 is a quarter through, 570 leaves 30, and the third row pairs
    // mode 9999 with a past time equal to the total.
    const QList<std::tuple<QString, QString, int, qint64, QString>> works{
        {QStringLiteral("drev3448H201400000001"), QStringLiteral("background_classic.jpg"), 21, 150,
         QStringLiteral("kit-status-2-working")},
        {QStringLiteral("drev3433H201400000001"), QStringLiteral("background_coffee.png"), 33, 570,
         QStringLiteral("kit-status-3-working-near-the-end")},
        {QStringLiteral("drev3433H201400000001"), QStringLiteral("background_coffee.png"), 9999, 600,
         QStringLiteral("kit-status-4-unknown-mode-done")},
    };
    // Each pass builds a fresh stand on the stack. It is destroyed at the end of the body,
    // together with the widgets its layout adopted.
    for (const auto &[guid, background, mode, past, name] : works) {
        KitStand stand(background);
        auto *work = new WorkStatusView;
        work->setModeCatalogue(services().modes());
        work->setFixedHeight(400);
        // Temperature 93 makes the kettle connected. The mode, total and past times are set before
        // updateData so that the view reads them all in one update.
        const auto kettle = galleryKettle(guid, 93, 11);
        kettle->setRunningModeCode(mode);
        kettle->setRunningTotalTime(600);
        kettle->setRunningPastTime(past);
        work->updateData(kettle);
        stand.column()->addWidget(onModelColour(work, *kettle));
        stand.column()->addStretch();
        shootWidget(&stand, name);
    }
}

TEST_F(Gallery, KitTabBars)
{
    // Braces are needed here: KitStand stand(QString()) would declare a function rather than a
    // stand. An empty name means no background image.
    KitStand stand{QString()};
    // Drops the stand's 20 px top margin so the tab bars start at the top edge.
    stand.column()->setContentsMargins(0, 0, 0, 0);
    auto *scrollBack = new QWidget;
    scrollBack->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 153);"));
    scrollBack->setFixedHeight(40);
    // The tab bar has no layout around it, so it is given a hand-set 320 by 40 geometry inside its
    // fixed-height back widget, and the back widget is what the column holds.
    auto *scrollTabs = new UIScrollTabBar(scrollBack);
    scrollTabs->setGeometry(0, 0, 320, 40);
    scrollTabs->addItems({"功效", "食材", "节日", "自定义", "我的收藏"});
    // Selects the second tab, index 1.
    scrollTabs->setSelectItemIndex(1);
    stand.column()->addWidget(scrollBack);
    // More tabs than fit: as wide as their titles, the row scrolled on.
    auto *manyBack = new QWidget;
    manyBack->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 153);"));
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
    // The stand is shown and events flushed before scrolling because QScrollBar::setValue clamps
    // to the bar's range, and the range is empty until the bar has been laid out.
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
    // The 1 px spacing lets the grey stand palette show as a thin line between cells.
    stand.column()->setSpacing(1);
    stand.setPalette(QPalette(QColor(221, 220, 219)));
    QList<SwipeableCell *> cells;
    for (const char *title : {"我的花茶  85°C 10分钟", "周末炖汤  100°C 60分钟", "温水  45°C"}) {
        auto *cell = new SwipeableCell;
        cell->setFixedHeight(60);
        cell->setIsSwipe(true);
        // The title goes into the cell's content view, inset 16 px on each side of the 320-wide
        // row (16 + 288 = 304).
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
    // One pixel past Qt's drag threshold, so the first move is sure to start a drag. With a
    // threshold of 10, the moves go to x 239 and then x 189, leaving the third cell 50 px further
    // in.
    const int begin = QApplication::startDragDistance() + 1;
    pressMouse(cells.at(2), QPoint(250, 30));
    moveMouse(cells.at(2), QPoint(250 - begin, 30));
    moveMouse(cells.at(2), QPoint(250 - begin - 50, 30));
    // The shot is taken while the button is still down, so the third cell is caught half way.
    shootWidget(&stand, QStringLiteral("kit-swipeable-cells"));
    // The release comes after the shot so that no mouse grab is left behind.
    releaseMouse(cells.at(2), QPoint(250 - begin - 50, 30));
}

// The wheels in their bottom sheet and the one-field input.
TEST_F(Gallery, PickersAndSingleInput)
{
    show(installedScenes().instantiateInitialViewControllerForStoryboardName(QStringLiteral("Main")));
    // Assumes the Main storyboard's root is a NavigationController. Pickers are presented over its
    // top controller.
    ViewController *presenter = static_cast<NavigationController *>(window->rootViewController())->topViewController();
    // An ASSERT inside this lambda returns only from the lambda, so a picker that never appears
    // records a failure and the test goes on to the next picker. Each sheet is dismissed without
    // animation, and its deferred deletes are flushed so it is gone before the next one.
    const auto present = [&](WheelPickerViewController *picker, const QString &name) {
        FormSheetController *sheet = picker->presentInBottomSheet(presenter, {});
        ASSERT_TRUE(waitUntil([picker] { return picker->isOnScreen(); }));
        shoot(name);
        sheet->dismissAnimated(false);
        processDeferredDeletes();
    };

    auto *text = static_cast<TextPickerViewController *>(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("TextPickerViewController"), QStringLiteral("Common")));
    text->setDataSource({QStringLiteral("绿茶"), QStringLiteral("红茶"), QStringLiteral("乌龙茶"),
                         QStringLiteral("花茶"), QStringLiteral("普洱")});
    text->setSelectText(QStringLiteral("乌龙茶"));
    present(text, QStringLiteral("common-picker-text"));

    auto *outside = static_cast<TextPickerViewController *>(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("TextPickerViewController"), QStringLiteral("Common")));
    outside->setDataSource({QStringLiteral("90度"), QStringLiteral("95度"), QStringLiteral("100度")});
    // 85度 is not among the three choices, so this shot records how the wheel shows a preset
    // outside its list.
    outside->setSelectText(QStringLiteral("85度"));
    present(outside, QStringLiteral("common-picker-text-preset-outside"));

    auto *time = static_cast<TimePickerViewController *>(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("TimePickerViewController"), QStringLiteral("Common")));
    // A fixed date and time keep the shot the same on every run.
    time->setSelectDate(QDateTime(QDate(2026, 3, 10), QTime(7, 30)));
    present(time, QStringLiteral("common-picker-time"));

    auto *duration = static_cast<CostTimePickerViewController *>(
        installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
            QStringLiteral("CostTimePickerViewController"), QStringLiteral("Common")));
    duration->setMaxCostTime(720);
    duration->setCostTime(95);
    present(duration, QStringLiteral("common-picker-duration"));

    auto *input = static_cast<SingleInputViewController *>(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("SingleInputViewController"), QStringLiteral("Common")));
    input->navigationItem()->setTitle(QStringLiteral("修改名称"));
    input->setInputTitle(QStringLiteral("名称"));
    input->setInputString(QStringLiteral("客厅的水壶"));
    input->setInputPlacehold(QStringLiteral("请输入水壶名称"));
    input->setSubmitTitle(QStringLiteral("保存"));
    auto *navigation = static_cast<NavigationController *>(window->rootViewController());
    // Pushed without animation and popped the same way. The deferred deletes are flushed so the
    // input screen is destroyed before the test ends.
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
    ViewController *main = installedScenes().instantiateInitialViewControllerForStoryboardName(QStringLiteral("Main"));
    show(main);
    // Waits until the goods pictures have arrived in the main screen, so both popovers are shot
    // over a fully drawn page.
    ASSERT_TRUE(waitUntil([main] { return goodsPicturesIn(main); }));
    // Two titles are identical on purpose. Selecting index 1 marks the second of them, so the shot
    // shows that selection follows the index and not the text.
    PopoverView *popover = PopoverView::popoverViewMaxWithContentSizeTitles(
        QSize(150, 400), {QStringLiteral("我的水壶"), QStringLiteral("我的水壶"), QStringLiteral("办公室")});
    popover->setSelectedIndex(1);
    // Anchors at the horizontal middle of the window, 40 px down, with no animation.
    popover->showAtAnchorPointInViewAnimated(QPoint(window->width() / 2, 40), window.get(), false);
    shoot(QStringLiteral("kit-popover-list"));
    popover->dismissAnimated(false);
    processDeferredDeletes();

    // An immediately invoked lambda builds the twelve titles 水壶 1 to 水壶 12. Index 10 selects 水壶
    // 11, near the end of the list.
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

// The kit's web page, image picker and advert banner.

// A banner picture: a gradient with a line of text, as PNG bytes.
QByteArray bannerPicture(const QColor &from, const QColor &to, const QString &text)
{
    // Fills a 640 by 300 image with a diagonal gradient from the top left to the bottom right.
    // White 56 px text is centred in the rect with its bottom 40 px trimmed, so the text sits 20
    // px above the middle (130 against 150).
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
    // Painting is ended before the image is encoded as PNG into the byte array through the buffer.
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
    // Serves a fixed page whose top block is #0ddcef, with body margin 0. The pixel at (10, 10)
    // therefore lies in that block, and the wait below checks for exactly that colour.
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
    auto *page = static_cast<WebViewController *>(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("WebViewController"), QStringLiteral("Common")));
    // Resolves goods.html against the fake cloud's base URL, so the page is served by the route
    // above.
    page->setUrlString(cloud().baseUrl().resolved(QUrl(QStringLiteral("goods.html"))).toString());
    page->navigationItem()->setTitle(QStringLiteral("商品详情"));
    show(new NavigationController(page));
    // A grab at the end of loading is white: wait for the page's own colour.
    // The first page of the process starts the engine, slow under the
    // sanitizers, whose runs take the gallery too.
    ASSERT_TRUE(waitUntil(
        [page] {
            // The page only counts as loaded once its own header colour appears; waiting for the
            // view to exist alone could grab a blank page. The timeout is 60000 ms.
            return page->webView() && page->webView()->grab().toImage().pixelColor(10, 10) == QColor(0x0d, 0xdc, 0xef);
        },
        60000));
    shoot(QStringLiteral("kit-web-page"));
}

TEST_F(Gallery, KitImagePicker)
{
    auto *screen = new PlaceholderViewController(QStringLiteral("个人资料"));
    show(new NavigationController(screen));
    // The picture only: what is picked goes nowhere.
    class NoOwner : public QObject, public ImagePickerSheetDelegate
    {
        // Discards whatever is picked.
        void didPickingImage(const QImage &) override {}
    } owner;
    // owner is declared before sheet, so it is destroyed after it and outlives every use the sheet
    // can make of it.
    ImagePickerSheet sheet(std::nullopt, &owner, &MultimediaLoader::instance);
    sheet.showWithViewController(screen);
    UIActionSheet *actions = sheet.actionSheet();
    ASSERT_NE(actions, nullptr);
    // Waits both for the action sheet to appear and for the sheet to know the cameras, so the shot
    // shows its final set of buttons.
    ASSERT_TRUE(waitUntil([actions, &sheet] { return actions->isOnScreen() && sheet.knowsCameras(); }));
    shoot(QStringLiteral("kit-image-picker-sheet"));
    click(actions->buttonAtIndex(actions->cancelButtonIndex()));
    // After cancel, waits until no form sheet is found or the one found is hidden, so the crop
    // screen is not presented under a closing sheet.
    ASSERT_TRUE(waitUntil([this] {
        auto *sheetOnShow = window->findChild<QWidget *>(QStringLiteral("formSheet"));
        return !sheetOnShow || !sheetOnShow->isVisible();
    }));

    // A synthetic 900 by 600 photo: a radial gradient centred at (450, 250) with radius 500, and a
    // pale disc of radius 150 at (450, 330), gives the crop view something to frame.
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
    // Three passes, one per entry in pictures. Each passes a generated PNG to the fake cloud's
    // pictures under gallery-banner-N.png and uses the URL it returns.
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
    // The loader and geometry are set before the images are given, so each page loads through
    // ImageManager at the full window width and a height of 150.
    advertise->setImageLoader(&ImageManager::rac_imageForUrl);
    advertise->setGeometry(0, 0, window->width(), 150);
    show(new NavigationController(screen));
    advertise->setImages(banners);
    // Waits until all three pages have image views before the first shot.
    ASSERT_TRUE(waitUntil([advertise] {
        return advertise->imageViewAtPage(0) && advertise->imageViewAtPage(1) && advertise->imageViewAtPage(2);
    }));
    shoot(QStringLiteral("kit-banner-1"));
    // One automatic scroll step. The wait expects the scroll bar to land on exactly one page
    // width, which shows the second banner.
    advertise->actionScrollImage();
    ASSERT_TRUE(waitUntil([advertise] { return advertise->scrollView()->horizontalScrollBar()->value() == advertise->pageWidth(); }));
    shoot(QStringLiteral("kit-banner-2"));
}

} // namespace

// The view helpers around a screen's views: colours as text, rounded
// corners, pictures of a view's area, where content starts under the bars,
// and the default style's pictures, title colour, background and sheet.
#include "Platform/DeviceFacts.h"
#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/FormSheetController.h"
#include "UI/Foundation/ImageView.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/PlaceholderViewController.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Kit/ColorWithHexString.h"
#include "UI/Kit/ViewLayer.h"
#include "support/EventLoop.h"
#include "support/FakeDeviceFacts.h"
#include "support/WidgetHelpers.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Blue on its left half, yellow on its right.
class TwoColours : public QWidget
{
protected:
    // The right half's width is width() - width() / 2, so an odd width leaves no column unpainted:
    // at width 101 the left fill covers 50 columns and the right one 51.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(0, 0, width() / 2, height(), Qt::blue);
        painter.fillRect(width() / 2, 0, width() - width() / 2, height(), Qt::yellow);
    }
};

// Whether every pixel of the picture has the colour.
bool allOf(const QImage &picture, const QColor &colour)
{
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Stops at the first pixel of another colour.
            if (picture.pixelColor(x, y) != colour)
                return false;
        }
    }
    // A null picture has no rows, so the loops never run; returning !isNull() keeps an empty or
    // failed capture from passing as all of one colour.
    return !picture.isNull();
}

TEST(ViewHelpers, HexTextOfAColourTruncatesEachChannel)
{
    struct Case
    {
        QColor colour;
        const char *text;
    };
    // The table also shows that alpha is dropped: the white with alpha 10 gives "#FFFFFF". In the
    // last case 0.999 * 255 is 254.745, which is also cut, to FE.
    const Case cases[] = {
        {ColorWithHexString::colorWithHexAlpha(QStringLiteral("#cdcccc"), 1), "#CDCCCC"},
        {QColor(0, 0, 0), "#000000"},
        {QColor(255, 255, 255, 10), "#FFFFFF"},
        {QColor(13, 220, 239), "#0DDCEF"},
        // 0.5 * 255 is 127.5: cut, not rounded.
        {QColor::fromRgbF(0.5f, 0.999f, 0.0f), "#7FFE00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ColorWithHexString::getHexString(c.colour), QString::fromLatin1(c.text));
    }
}

TEST(ViewHelpers, RoundedCornersCutTheViewAtEverySize)
{
    QWidget view;
    view.resize(100, 60);
    view.show();
    // With a radius of 10 on 100 by 60, the corner pixels (0,0) and (99,59) fall outside the mask,
    // while the middle of the top edge and the centre stay inside.
    ViewLayer::makeCornerRadius(&view, 10);
    const auto shows = [&view](QPoint point) { return view.mask().contains(point); };
    EXPECT_FALSE(shows(QPoint(0, 0)));
    EXPECT_FALSE(shows(QPoint(99, 59)));
    EXPECT_TRUE(shows(QPoint(50, 0)));
    EXPECT_TRUE(shows(QPoint(50, 30)));
    // A window's new size reaches it through the event loop.
    view.resize(200, 100);
    // The check waits for a mask that fits 200 by 100: the new far corner (199,99) is cut and a
    // point one row below the top edge is kept.
    EXPECT_TRUE(waitUntil([&] { return shows(QPoint(150, 50)) && shows(QPoint(150, 1)) && !shows(QPoint(199, 99)); }));
    ViewLayer::makeCornerRadius(&view, 0);
    // A radius of 0 clears the mask rather than leaving the old rounded one.
    EXPECT_TRUE(view.mask().isEmpty()) << "square corners cut nothing";
    // A later resize must not bring the rounded mask back once the radius is 0.
    view.resize(220, 100);
    EXPECT_TRUE(waitUntil([&] { return view.width() == 220; }));
    EXPECT_TRUE(view.mask().isEmpty()) << "a square view stays uncut";
}

TEST(ViewHelpers, AScreenshotShowsTheViewsAreaInsideTheInsets)
{
    TwoColours view;
    view.resize(100, 40);
    struct Case
    {
        const char *name;
        QMargins insets;
        QSize size;
        QColor colour;
    };
    const Case cases[] = {
        {"the left half", QMargins(0, 0, 50, 0), QSize(50, 40), Qt::blue},
        {"the right half less a frame", QMargins(55, 5, 5, 5), QSize(40, 30), Qt::yellow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = ViewLayer::screenshotWithEdgeInsets(&view, c.insets);
        // The picture is in device pixels, so the expected size in points is scaled by the ratio.
        // For the second case: 100 - 55 - 5 = 40 wide and 40 - 5 - 5 = 30 tall.
        EXPECT_EQ(picture.size(), c.size * view.devicePixelRatioF());
        EXPECT_TRUE(allOf(picture, c.colour));
    }
    // Insets of 60 and 60 exceed the 100-point width, so no area remains.
    EXPECT_TRUE(ViewLayer::screenshotWithEdgeInsets(&view, QMargins(60, 0, 60, 0)).isNull()) << "nothing left";
}

TEST(ViewHelpers, ContentStartsUnderTheStatusAndNavigationBars)
{
    FakeDeviceFacts facts;
    NavigationController navigation(new PlaceholderViewController(QStringLiteral("上")));
    navigation.resize(320, 568);
    ViewController alone;
    struct Case
    {
        const char *name;
        const char *version;
        bool onAStack;
        bool translucent;
        bool statusBarHidden;
        bool navigationBarHidden;
        int top;
    };
    // The expected tops add up from a 20-point status bar and a 44-point navigation bar: 20 + 44 =
    // 64. An opaque bar gives 0, and a screen on no stack counts only the status bar.
    const Case cases[] = {
        {"both bars over the content", "7.0", true, true, false, false, 64},
        {"the navigation bar only", "7.1", true, true, true, false, 44},
        {"the status bar only", "8.0", true, true, false, true, 20},
        {"content below an opaque bar", "7.0", true, false, false, false, 0},
        {"no stack: the status bar", "7.0", false, true, false, false, 20},
        {"no stack, no status bar", "7.0", false, true, true, false, 0},
        // Whatever version the desktop system reports, the bars behave as
        // the phone's from version 7 on.
        {"a small version reported", "3.19", true, true, false, false, 64},
        {"no version reported", "unknown", true, true, false, false, 64},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The version is global state, so each row sets it before reading the top.
        DeviceFacts::setSystemVersion(QString::fromLatin1(c.version));
        UIDefaultStyle::setNavigationBarTranslucent(navigation.navigationBar(), c.translucent);
        const ViewController *screen = c.onAStack ? navigation.topViewController() : &alone;
        EXPECT_EQ(screen->baseTopYWithStatusBarHideNavigatonBarHide(c.statusBarHidden, c.navigationBarHidden), c.top);
    }

    // This desktop shows no status bar; the stack's bar counts as it is.
    DeviceFacts::setSystemVersion(QStringLiteral("7.0"));
    UIDefaultStyle::setNavigationBarTranslucent(navigation.navigationBar(), true);
    // With no flags given, only the stack's bar counts here, because this desktop shows no status
    // bar. Hiding the bar then brings the top to 0.
    EXPECT_EQ(navigation.topViewController()->baseTopY(), NavigationBar::kHeight);
    navigation.setNavigationBarHidden(true, false);
    EXPECT_EQ(navigation.topViewController()->baseTopY(), 0);
    EXPECT_EQ(alone.baseTopY(), 0);
}

TEST(DefaultStyle, ButtonBackgroundPicturesAreOnePointOfTheStandardColours)
{
    const QImage normal = UIDefaultStyle::buttonNormalBgImage();
    const QImage highlighted = UIDefaultStyle::buttonHightLightBgImage();
    // Each picture is a single pixel, so one pixelColor read checks all of it.
    EXPECT_EQ(normal.size(), QSize(1, 1));
    EXPECT_EQ(highlighted.size(), QSize(1, 1));
    EXPECT_EQ(normal.pixelColor(0, 0), UIDefaultStyle::kButtonNormal);
    EXPECT_EQ(highlighted.pixelColor(0, 0), UIDefaultStyle::kButtonHighlighted);
}

TEST(DefaultStyle, ALightTitleIsWhite)
{
    QPushButton button(QStringLiteral("确定"));
    // Polishing first applies the style's palette. The first check then compares against the
    // colour the button really has before setButtonTitleColor.
    button.ensurePolished();
    EXPECT_NE(button.palette().color(QPalette::ButtonText), QColor(Qt::white));
    UIDefaultStyle::setButtonTitleColor(&button);
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), QColor(Qt::white));
}

TEST(DefaultStyle, TheBackgroundPictureLiesBehindEveryChild)
{
    AppWindow window;
    window.makeKeyAndVisible();
    auto *screen = new PlaceholderViewController(QStringLiteral("背景"));
    window.setRootViewController(screen);
    auto *button = new QPushButton(QStringLiteral("确定"), screen);
    button->setGeometry(10, 100, 120, 40);
    button->show();
    // The background's geometry is compared with screen->rect(), so the screen has to be shown and
    // sized before the picture goes in.
    ASSERT_TRUE(waitUntil([&] { return screen->isVisible() && screen->width() > 0; }));
    UIDefaultStyle::insertSubBgViewInView(screen);
    // A point 5 pixels from the bottom-right corner lies clear of the button at (10, 100, 120,
    // 40). So childAt there can only find the background.
    auto *background = qobject_cast<ImageView *>(screen->childAt(screen->width() - 5, screen->height() - 5));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->geometry(), screen->rect());
    EXPECT_FALSE(background->image().isNull());
    // The picture must sit below the button, so the button still takes input.
    EXPECT_TRUE(canReach(button)) << "the picture covers a child";
}

TEST(DefaultStyle, ThePresentedBottomSheetSlidesUpAndClosesOnATapOutside)
{
    AppWindow window;
    window.makeKeyAndVisible();
    QPointer<FormSheetController> sheet = UIDefaultStyle::presentSheetCtrlFromBottomWithSizeViewControllerTargetView(
        QSize(window.width(), 280), new PlaceholderViewController(QStringLiteral("选择")), &window);
    ASSERT_TRUE(waitUntilInView(sheet->viewController()));
    // The sheet spans the full width and its 280 points end at the window's bottom edge, so its
    // top is window.height() - 280.
    EXPECT_EQ(sheet->viewController()->geometry(), QRect(0, window.height() - 280, window.width(), 280));
    bool dismissed = false;
    QObject::connect(sheet, &FormSheetController::dismissed, [&] { dismissed = true; });
    // The point (10,10) lies above the sheet, which fills only the bottom 280 points.
    click(sheet, QPoint(10, 10));
    EXPECT_TRUE(waitUntil([&] { return dismissed; }));
    // The QPointer turns null only once the sheet is deleted. Running deferred deletes first means
    // the check sees that deletion.
    processDeferredDeletes();
    EXPECT_TRUE(sheet.isNull());
}

} // namespace

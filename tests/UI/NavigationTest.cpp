// The screen base, the navigation stack, the window, the default style and
// the bottom sheet.
#include "UI/Foundation/FormSheetController.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/PlaceholderViewController.h"
#include "UI/Kit/ColorWithHexString.h"
#include "UI/Kit/LJNavigationController.h"
#include "UI/Kit/ViewLayer.h"
#include "support/EventLoop.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <optional>

#include <gtest/gtest.h>

namespace {

// Records its hooks into a shared journal.
class JournalScreen : public ViewController
{
public:
    JournalScreen(const QString &name, QStringList &journal) : m_name(name), m_journal(journal)
    {
        navigationItem()->setTitle(name);
    }

protected:
    void viewDidLoad() override { note("load"); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }

private:
    void note(const char *hook) { m_journal.append(m_name + QLatin1Char('.') + QLatin1String(hook)); }
    QString m_name;
    QStringList &m_journal;
};

class Navigation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<AppWindow>();
        navigation = new NavigationController(new JournalScreen(QStringLiteral("root"), journal));
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }

    QStringList journal;
    std::unique_ptr<AppWindow> window;
    NavigationController *navigation = nullptr;
};

TEST_F(Navigation, HooksInThePlatformsOrder)
{
    EXPECT_EQ(journal, (QStringList{"root.load", "root.willAppear", "root.didAppear"}));
    journal.clear();
    navigation->pushViewController(new JournalScreen(QStringLiteral("second"), journal), true);
    navigation->finishTransition();
    EXPECT_EQ(journal, (QStringList{"second.load", "root.willDisappear", "second.willAppear", "root.didDisappear",
                                    "second.didAppear"}));
    EXPECT_EQ(navigation->navigationBar()->titleLabel()->text(), "second");
    EXPECT_TRUE(navigation->navigationBar()->backButton()->isVisible());

    journal.clear();
    QPointer<ViewController> second = navigation->topViewController();
    click(navigation->navigationBar()->backButton());
    navigation->finishTransition();
    EXPECT_EQ(journal, (QStringList{"second.willDisappear", "root.willAppear", "second.didDisappear",
                                    "root.didAppear"}));
    processDeferredDeletes();
    EXPECT_TRUE(second.isNull()) << "a popped screen is destroyed";
    EXPECT_FALSE(navigation->navigationBar()->backButton()->isVisible()) << "the root has no back button";
    EXPECT_FALSE(navigation->popViewControllerAnimated(false));
}

TEST_F(Navigation, ADoubleClickPushesOnce)
{
    // A button that pushes a screen: its double click is two clicks, the
    // second while the first screen slides in.
    auto *next = new QPushButton(QStringLiteral("下一步"), navigation->topViewController());
    next->setGeometry(20, 100, 120, 40);
    next->show();
    QObject::connect(next, &QPushButton::clicked, navigation, [this] {
        navigation->pushViewController(new JournalScreen(QStringLiteral("next"), journal), true);
    });
    doubleClick(next);
    navigation->finishTransition();
    processDeferredDeletes();
    EXPECT_EQ(navigation->viewControllers().size(), 2);
    EXPECT_EQ(journal.count("next.load"), 1);

    // Once it has arrived, the same scene may be pushed again.
    click(navigation->navigationBar()->backButton());
    navigation->finishTransition();
    click(next);
    navigation->finishTransition();
    EXPECT_EQ(navigation->viewControllers().size(), 2);

    // A guard no user path reaches: a screen already on the stack is not
    // pushed a second time.
    navigation->pushViewController(navigation->topViewController(), true);
    navigation->finishTransition();
    EXPECT_EQ(navigation->viewControllers().size(), 2);
}

// The application's stacks: every screen pushed above the first carries its
// own "nav_back" button in the bar, which takes the user back.
TEST(ApplicationStack, EveryPushedScreenGetsTheBackButton)
{
    AppWindow window;
    auto *root = new PlaceholderViewController(QStringLiteral("首页"));
    auto *stack = new LJNavigationController(root);
    window.setRootViewController(stack);
    window.makeKeyAndVisible();
    EXPECT_FALSE(stack->navigationBar()->isTranslucent());
    auto *next = new QPushButton(QStringLiteral("下一步"), root);
    next->setGeometry(20, 100, 120, 40);
    next->show();
    QObject::connect(next, &QPushButton::clicked, stack, [stack] {
        stack->topViewController()->push(new PlaceholderViewController(QStringLiteral("第二页")));
    });
    EXPECT_EQ(root->navigationItem()->leftBarButtonItem(), nullptr) << "the first screen has none";

    // A double click pushes once; the screen that landed has the button.
    doubleClick(next);
    stack->finishTransition();
    processDeferredDeletes();
    ASSERT_EQ(stack->viewControllers().size(), 2);
    ViewController *second = stack->topViewController();
    QAbstractButton *back = second->navigationItem()->leftBarButtonItem();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->accessibleName(), "返回");
    EXPECT_TRUE(back->isVisible());
    EXPECT_TRUE(stack->navigationBar()->isAncestorOf(back));
    EXPECT_FALSE(stack->navigationBar()->backButton()->isVisible()) << "in place of the bar's own";

    // A third screen has a button of its own, and each pops its screen.
    stack->pushViewController(new PlaceholderViewController(QStringLiteral("第三页")), false);
    QAbstractButton *thirdBack = stack->topViewController()->navigationItem()->leftBarButtonItem();
    ASSERT_NE(thirdBack, nullptr);
    EXPECT_NE(thirdBack, back);
    click(thirdBack);
    stack->finishTransition();
    EXPECT_EQ(stack->topViewController(), second);
    EXPECT_TRUE(back->isVisible());
    click(back);
    stack->finishTransition();
    processDeferredDeletes();
    EXPECT_EQ(stack->viewControllers(), QList<ViewController *>{root});
    EXPECT_FALSE(stack->navigationBar()->backButton()->isVisible());
}

// What tests wait for: a screen pushed after the wait began (as one pushed
// after a reply, or late on a loaded machine) is found once it is on top.
TEST_F(Navigation, WaitingForTheTopScreenFindsALatePush)
{
    processPostedEvents();
    auto *late = new PlaceholderViewController(QStringLiteral("迟到"));
    QTimer::singleShot(50, navigation, [this, late] { navigation->pushViewController(late, true); });
    EXPECT_EQ(waitForTopScreen<PlaceholderViewController>(navigation), late);
    EXPECT_EQ(navigation->viewControllers().size(), 2);
}

TEST_F(Navigation, PopToRootAndTheBar)
{
    for (const char *name : {"a", "b", "c"})
        navigation->pushViewController(new JournalScreen(QString::fromLatin1(name), journal), false);
    ASSERT_EQ(navigation->viewControllers().size(), 4);
    navigation->popToRootViewControllerAnimated(false);
    EXPECT_EQ(navigation->viewControllers().size(), 1);
    navigation->setNavigationBarHidden(true, false);
    EXPECT_FALSE(navigation->navigationBar()->isVisible());
    EXPECT_EQ(navigation->topViewController()->geometry().top(), 0);
    navigation->setNavigationBarHidden(false, false);
    EXPECT_EQ(navigation->topViewController()->mapTo(navigation, QPoint(0, 0)).y(), NavigationBar::kHeight);
}

TEST_F(Navigation, PresentedScreenCoversTheWindowUntilDismissed)
{
    auto *presented = new JournalScreen(QStringLiteral("modal"), journal);
    navigation->topViewController()->presentViewController(presented, false);
    EXPECT_EQ(presented->geometry(), window->rect());
    EXPECT_TRUE(presented->isOnScreen());
    QPointer<ViewController> gone(presented);
    presented->dismissViewController(false);
    processDeferredDeletes();
    EXPECT_TRUE(gone.isNull());
}

TEST(DefaultStyle, TranslucentBarAfterOpaqueOne)
{
    NavigationController navigation(new ViewController);
    navigation.resize(320, 568);
    NavigationBar *bar = navigation.navigationBar();
    UIDefaultStyle::setNavigationBarTranslucent(bar, false);
    EXPECT_EQ(navigation.topViewController()->mapTo(&navigation, QPoint(0, 0)).y(), NavigationBar::kHeight);
    UIDefaultStyle::setNavigationBarTranslucent(bar, true);
    EXPECT_TRUE(bar->isTranslucent());
    // The screen starts under the bar, and the bar draws nothing opaque.
    EXPECT_EQ(navigation.topViewController()->mapTo(&navigation, QPoint(0, 0)).y(), 0);
    QImage picture(bar->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    bar->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(qAlpha(picture.pixel(10, 10)), 0);
}

TEST(DefaultStyle, ButtonLooks)
{
    QPushButton button(QStringLiteral("登录"));
    UIDefaultStyle::setButtonWithCornerRadius(&button, 0);
    EXPECT_EQ(button.property("look").toString(), "standard");
    EXPECT_EQ(button.property("corner"), QVariant(0));
    UIDefaultStyle::setButtonGray(&button);
    EXPECT_EQ(button.property("look").toString(), "gray");
    UIDefaultStyle::setButtonNormal(&button);
    EXPECT_EQ(button.property("look").toString(), "standard");
    EXPECT_EQ(button.property("corner"), QVariant(0)) << "corners untouched";
    // The looks' colours are in the application's style sheet.
    EXPECT_TRUE(UIDefaultStyle::styleSheet().contains(UIDefaultStyle::kButtonNormal.name()));
    EXPECT_TRUE(UIDefaultStyle::styleSheet().contains(UIDefaultStyle::kGrayHighlighted.name()));
}

TEST(DefaultStyle, BottomSheetSitsOnTheTargetsLowerEdgeAndClosesOnATapOutside)
{
    AppWindow window;
    window.makeKeyAndVisible();
    struct Row
    {
        int sheetHeight;
        int topInset;
    };
    for (const Row row : {Row{280, 568 - 280}, Row{568, 0}}) {
        SCOPED_TRACE(row.sheetHeight);
        QPointer<FormSheetController> sheet = UIDefaultStyle::bottomAppearSheetCtrlWithSizeViewControllerTargetView(
            QSize(window.width(), row.sheetHeight), new PlaceholderViewController(QStringLiteral("选择")), &window);
        EXPECT_FALSE(sheet->isVisible()) << "made, not shown";
        EXPECT_EQ(sheet->portraitTopInset(), row.topInset);
        sheet->presentAnimated(false);
        EXPECT_EQ(sheet->viewController()->geometry(), QRect(0, row.topInset, window.width(), row.sheetHeight));
        bool dismissed = false;
        QObject::connect(sheet, &FormSheetController::dismissed, [&] { dismissed = true; });
        if (row.topInset > 0) {
            click(sheet, QPoint(10, 10));
            EXPECT_TRUE(waitUntil([&] { return dismissed; }));
        } else {
            sheet->dismissAnimated(false);
            EXPECT_TRUE(dismissed);
        }
        processDeferredDeletes();
        EXPECT_TRUE(sheet.isNull());
    }
}

TEST(ProgressOverlay, CoversTheScreenNotTheBar)
{
    AppWindow window;
    auto *navigation = new NavigationController(new ViewController);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    ViewController *screen = navigation->topViewController();
    ProgressHUD::showWithStatus(screen, QStringLiteral("正在登录..."));
    ProgressHUD *hud = ProgressHUD::of(screen);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->status(), "正在登录...");
    EXPECT_EQ(hud->geometry(), screen->rect());
    EXPECT_EQ(navigation->navigationBar()->mapTo(&window, QPoint(0, 0)).y(), 0);
    ProgressHUD::dismiss(screen);
    EXPECT_EQ(ProgressHUD::of(screen), nullptr);
}

// A screen with a field and a button under the overlay.
class BusyScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        navigation = new NavigationController(new ViewController);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        // Pushed: the bar has a back button to hold the focus.
        screen = new ViewController;
        navigation->pushViewController(screen, false);
        navigation->finishTransition();
        field = new QLineEdit(screen);
        field->setGeometry(20, 40, 200, 30);
        submit = new QPushButton(QStringLiteral("确定"), screen);
        submit->setGeometry(20, 100, 120, 40);
        field->show();
        submit->show();
        QObject::connect(field, &QLineEdit::returnPressed, submit, [this] { ++sent; });
        QObject::connect(submit, &QPushButton::clicked, submit, [this] { ++sent; });
    }

    AppWindow window;
    NavigationController *navigation = nullptr;
    ViewController *screen = nullptr;
    QLineEdit *field = nullptr;
    QPushButton *submit = nullptr;
    int sent = 0;
};

// The overlay stops the screen's keys with its touches: typing, Enter, Tab
// into the button and Space on it do nothing, whether the focus was in the
// screen or comes in from the bar; the focus goes back when it goes.
TEST_F(BusyScreen, KeysStopUnderTheOverlay)
{
    typeInto(field, QStringLiteral("ab"));
    ProgressHUD::show(screen);
    typeText(QStringLiteral("c"));
    pressKey(Qt::Key_Return);
    pressKey(Qt::Key_Tab);
    pressKey(Qt::Key_Space);
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(sent, 0);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_FALSE(submit->hasFocus());

    ProgressHUD::dismiss(screen);
    EXPECT_TRUE(field->hasFocus()) << "the focus goes back";
    typeText(QStringLiteral("c"));
    EXPECT_EQ(field->text(), "abc");

    // The focus on the bar when the overlay comes: Tab cannot lead into the
    // screen below.
    for (int tabs = 0; tabs < 10 && screen->isAncestorOf(QApplication::focusWidget()); ++tabs)
        pressKey(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), navigation->navigationBar()->backButton());
    ProgressHUD::show(screen);
    for (int tabs = 0; tabs < 3; ++tabs) {
        pressKey(Qt::Key_Tab);
        EXPECT_FALSE(field->hasFocus() || submit->hasFocus()) << "tab " << tabs;
    }
    ProgressHUD::dismiss(screen);
}

// The overlay and the disabled submit follow a flow: a request started from
// another's answer holds them too, and they go when the last has ended,
// however it ends; the submit comes back as it was before.
TEST_F(BusyScreen, TheOverlayFollowsTheFlowToItsLastRequest)
{
    struct Row
    {
        const char *name;
        bool secondFails; // the chained request ends with an error
        bool enabledBefore;
    };
    const Row rows[] = {{"both complete", false, true}, {"the second fails", true, true},
                        {"submit disabled before", false, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        submit->setEnabled(row.enabledBefore);
        std::optional<Subscriber<int>> first;
        std::optional<Subscriber<int>> second;
        const auto held = [](std::optional<Subscriber<int>> &into) {
            return Signal<int>([&into](const Subscriber<int> &subscriber) { into = subscriber; });
        };
        Disposable chained;
        const Disposable flow = ProgressHUD::showWhileRunning(screen, held(first), submit).subscribe([&](int) {
            chained = ProgressHUD::showWhileRunning(screen, held(second), submit).subscribe();
        });
        ASSERT_TRUE(first && ProgressHUD::of(screen));
        EXPECT_FALSE(submit->isEnabled());
        first->sendNext(1);
        first->sendCompleted();
        ASSERT_TRUE(second);
        EXPECT_NE(ProgressHUD::of(screen), nullptr) << "the first request's end leaves the overlay";
        EXPECT_FALSE(submit->isEnabled());
        if (row.secondFails)
            second->sendError(Error{QStringLiteral("test"), 1, QStringLiteral("failed")});
        else
            second->sendCompleted();
        EXPECT_EQ(ProgressHUD::of(screen), nullptr);
        EXPECT_EQ(submit->isEnabled(), row.enabledBefore);
        processDeferredDeletes();
    }

    // A flow left before its end (its screen going) lets go as well.
    const Disposable left = ProgressHUD::showWhileRunning(screen, Signal<int>::never(), submit).subscribe();
    EXPECT_NE(ProgressHUD::of(screen), nullptr);
    left.dispose();
    EXPECT_EQ(ProgressHUD::of(screen), nullptr);
    EXPECT_FALSE(submit->isEnabled()) << "as it was before";
}

TEST(Window, HidingOrMinimisingIsAnnounced)
{
    for (const char *how : {"hide", "minimise"}) {
        SCOPED_TRACE(how);
        AppWindow window;
        window.makeKeyAndVisible();
        QSignalSpy minimised(&window, &AppWindow::minimised);
        EXPECT_EQ(minimised.count(), 0);
        if (QLatin1String(how) == QLatin1String("hide"))
            window.hide();
        else
            window.setWindowState(Qt::WindowMinimized);
        EXPECT_TRUE(waitUntil([&] { return minimised.count() > 0; }));
    }
}

TEST(ViewHelpers, BorderLinesFollowTheView)
{
    QWidget view;
    view.resize(200, 50);
    view.show();
    ViewLayer::setBorderLineInsets(&view, QMargins(10, 0, 10, 0));
    ViewLayer::setBorderLineColorForDirectionMask(&view, QColor(255, 255, 255, 38), 2 | 4 | 8 | 16);
    ViewLayer::showBorderLineWithDirectionMask(&view, ViewLayer::Bottom);
    auto *bottom = view.findChild<QWidget *>(QStringLiteral("CKBorderLine_16"));
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->geometry(), QRect(10, 49, 180, 1));
    // A window's new size reaches it through the event loop.
    view.resize(300, 60);
    EXPECT_TRUE(waitUntil([&] { return bottom->geometry() == QRect(10, 59, 280, 1); }));
    EXPECT_EQ(ViewLayer::borderLineColorForDirection(&view, ViewLayer::Bottom), QColor(255, 255, 255, 38));
    ViewLayer::showBorderLineWithDirectionMask(&view, 0);
    EXPECT_TRUE(view.findChildren<QWidget *>(QStringLiteral("CKBorderLine_16")).isEmpty());
    QWidget plain;
    EXPECT_EQ(ViewLayer::borderLineColorForDirection(&plain, ViewLayer::Left), QColor(170, 170, 170));
}

// A row inside a list takes the list's Base background role; its lines are
// still drawn in their own colour.
TEST(ViewHelpers, BorderLinesKeepTheirColourInsideAList)
{
    QWidget list;
    list.resize(200, 50);
    list.setBackgroundRole(QPalette::Base);
    QWidget row(&list);
    row.resize(200, 50);
    ViewLayer::setBorderLineColorForDirectionMask(&row, QColor(255, 0, 0), ViewLayer::Bottom);
    ViewLayer::showBorderLineWithDirectionMask(&row, ViewLayer::Bottom);
    const QImage picture = screenshot(&list);
    EXPECT_EQ(picture.pixelColor(100, 49), QColor(255, 0, 0));
}

TEST(ViewHelpers, ColourFromHexText)
{
    const QColor colour = ColorWithHexString::colorWithHexAlpha(QStringLiteral("#cdcccc"), 1);
    EXPECT_EQ(colour, QColor(205, 204, 204));
    EXPECT_NEAR(ColorWithHexString::colorWithHexAlpha(QStringLiteral("#D4D4D4"), 0.5).alphaF(), 0.5, 0.001);
    // Character 0 is skipped whatever it is; a pair stops at a non-digit.
    EXPECT_EQ(ColorWithHexString::colorWithHexAlpha(QStringLiteral("x0fz0ff"), 1), QColor(0x0f, 0, 0xff));
    EXPECT_FALSE(ColorWithHexString::colorWithHexAlpha(QStringLiteral("#abc"), 1).isValid());
}

} // namespace

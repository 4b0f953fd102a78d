/*
 * Implements the journey fixture that the journey tests build on. Set-up strips the application's
 * look, starts it through MainShellCloud, and then checks that start-up applied UIDefaultStyle,
 * sized the window and reached the launch screen. The lookups find the shown navigation stack,
 * looking through the side menu when there is one, and the screen on its top; the waits also
 * require every animation with an end to have stopped. The user's acts (retyping fields, going
 * back, scrolling, answering alerts and sheets, opening the side menu, switching kettles) end by
 * waiting for their visible result. startSignedIn chains launchedBefore, passLaunchTime and
 * signInOnLoginScreen, and then waits for a connected kettle. Many helpers stop with gtest fatal
 * failures, so callers wrap them in ASSERT_NO_FATAL_FAILURE.
 */
#include "Journey/JourneyTest.h"

#include "Platform/KeyValueCache.h"
#include "UI/Foundation/UIActionSheet.h"
#include "UI/Foundation/UIAlertView.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/SideMenuViewController.h"
#include "UI/Kit/PopoverTableViewCell.h"
#include "UI/Kit/PopoverView.h"
#include "UI/Main/LeftSideViewController.h"
#include "UI/Main/ModeCell.h"
#include "UI/Main/ModeCollectionView.h"

#include <QStyle>
#include <QStyleFactory>
#include <QAbstractAnimation>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// The first widget of that class in window for which shown answers true.
template<class T, class Shown>
T *firstOf(const QWidget *window, Shown shown)
{
    // Widgets are checked in findChildren order; the result is null when none of them matches.
    const QList<T *> widgets = window->findChildren<T *>();
    const auto first = std::find_if(widgets.cbegin(), widgets.cend(), shown);
    return first == widgets.cend() ? nullptr : *first;
}

} // namespace

// The static folder lives as long as the process, so every test in the suite uses the same
// settings folder, and the user's own settings are never touched.
void JourneyTest::SetUpTestSuite()
{
    // The push token and the chat's drafts are kept in the settings.
    static QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    ASSERT_NO_FATAL_FAILURE(BrokerCloudTest::SetUpTestSuite());
}

void JourneyTest::SetUp()
{
    // The application as main has it before start-up: no look of its own, so
    // that the look users see is the one start-up applies.
    qApp->setStyleSheet(QString());
    QApplication::setFont(QFont());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    ASSERT_NO_FATAL_FAILURE(MainShellCloud::SetUp());
    ASSERT_EQ(qApp->styleSheet(), UIDefaultStyle::styleSheet()) << "start-up applies the application's look";
    ASSERT_EQ(QApplication::palette().color(QPalette::Text), UIDefaultStyle::palette().color(QPalette::Text));
    ASSERT_EQ(QApplication::font().family(), UIDefaultStyle::kFontFamily);
    ASSERT_EQ(window()->size(), AppWindow::kDefaultSize);
    // The desktop gives the new window the keyboard, as it does to a started
    // application.
    window()->activateWindow();
    ASSERT_TRUE(waitForWindowActive(window()));
    ASSERT_TRUE(waitForScreen(QStringLiteral("LaunchViewController")));
}

void JourneyTest::TearDown()
{
    // An alert left open by a failed step must not reach the next journey.
    for (int left = 5; left > 0 && UIAlertViewEx::visibleAlert(); --left) {
        answerAlert(UIAlertViewEx::visibleAlert()->buttonTitles().constLast());
        processPostedEvents();
    }
    MainShellCloud::TearDown();
}

void JourneyTest::launchedBefore()
{
    // With these two keys set, the launch leads straight to the login screen, which startSignedIn
    // relies on; without them the guide comes first, as in the first-launch journey.
    KeyValueCache &cache = *services().cache().dataCache();
    cache.setObjectForKey(QCoreApplication::applicationVersion(), QStringLiteral("AppVersion"));
    cache.setObjectForKey(true, QStringLiteral("EverLaunch"));
}

void JourneyTest::passLaunchTime()
{
    // The test's clock is moved on by the launch delay instead of waiting in real time; the posted
    // events are then run so the timed switch of screens takes place.
    clock.advanceBy(AppDelegate::kLaunchDelay);
    processPostedEvents();
}

NavigationController *JourneyTest::shownStack() const
{
    // When the root is the side menu, its content controller holds the stack; the result is null
    // when there is no window or the root is not a navigation stack.
    ViewController *root = window() ? window()->rootViewController() : nullptr;
    if (auto *menu = qobject_cast<SideMenuViewController *>(root))
        root = menu->contentViewController();
    return qobject_cast<NavigationController *>(root);
}

ViewController *JourneyTest::screenOnTop() const
{
    if (NavigationController *stack = shownStack())
        return stack->topViewController();
    // Without a stack, the window's root screen is taken as the one on top.
    return window() ? window()->rootViewController() : nullptr;
}

QString JourneyTest::screenOnTopName() const
{
    ViewController *top = screenOnTop();
    return top ? top->objectName() : QString();
}

bool JourneyTest::settled() const
{
    // A finite animation that is still running means the screen has not settled. Qt reports a
    // totalDuration of -1 for endlessly looping animations, so these are skipped.
    for (QAbstractAnimation *animation : window()->findChildren<QAbstractAnimation *>()) {
        // Endless ones (a spinner, a turning banner) never come to rest.
        if (animation->state() == QAbstractAnimation::Running && animation->totalDuration() >= 0)
            return false;
    }
    return true;
}

bool JourneyTest::waitForScreen(const QString &name)
{
    const bool shownOnTop = waitUntil([&] {
        ViewController *top = screenOnTop();
        return top && top->objectName() == name && top->isVisible() && settled();
    });
    // On a timeout, the screen actually on top is named so the failure shows where the journey
    // went instead.
    if (!shownOnTop)
        ADD_FAILURE() << "waited for " << name.toStdString() << ", on top: " << screenOnTopName().toStdString();
    processPostedEvents();
    return shownOnTop;
}

QString JourneyTest::barTitle() const
{
    NavigationController *stack = shownStack();
    if (!stack || stack->isNavigationBarHidden())
        return QString();
    // The main screen shows its own title label in place of the bar's title, so that label is read
    // there.
    if (auto *main = qobject_cast<MainViewController *>(stack->topViewController()))
        return main->lblTitle()->text();
    return stack->navigationBar()->titleLabel()->text();
}

bool JourneyTest::isEnabled(const QString &name) const
{
    auto *button = shown<QAbstractButton>(name);
    return button && button->isEnabled();
}

QStringList JourneyTest::texts() const
{
    QStringList shownTexts;
    if (ViewController *top = screenOnTop()) {
        // Only visible, non-empty labels of the top screen are collected, in findChildren order.
        for (QLabel *label : top->findChildren<QLabel *>()) {
            if (label->isVisible() && !label->text().isEmpty())
                shownTexts.append(label->text());
        }
    }
    return shownTexts;
}

void JourneyTest::retype(QLineEdit *field, const QString &text)
{
    click(field);
    // The focus is checked because keys pressed without it would go to another widget; Ctrl+A and
    // Backspace then clear whatever the field held.
    ASSERT_EQ(QApplication::focusWidget(), field) << "a click does not give the field the keyboard focus";
    pressKey(Qt::Key_A, Qt::ControlModifier);
    pressKey(Qt::Key_Backspace);
    typeText(text);
    ASSERT_EQ(field->text(), text);
}

void JourneyTest::goBack(const QString &revealed)
{
    NavigationController *stack = shownStack();
    ASSERT_NE(stack, nullptr);
    click(backButton(stack));
    ASSERT_TRUE(waitForScreen(revealed));
}

void JourneyTest::scrollIntoView(QWidget *target)
{
    ASSERT_NE(target, nullptr);
    QAbstractScrollArea *area = nullptr;
    // The nearest scroll-area ancestor is the one that moves the target.
    for (QWidget *above = target->parentWidget(); above && !area; above = above->parentWidget())
        area = qobject_cast<QAbstractScrollArea *>(above);
    ASSERT_NE(area, nullptr) << "nothing to scroll";
    QWidget *viewport = area->viewport();
    const auto inSight = [&] {
        return viewport->rect().contains(QRect(target->mapTo(viewport, QPoint(0, 0)), target->size()));
    };
    // The wheel is turned at the viewport's centre, down when the target's top lies below the
    // viewport's top. For example, a target at y 800 in a 600-high viewport takes turns of -1
    // until it is whole in sight; a target taller than the viewport fails after 30 turns.
    for (int turn = 0; turn < 30 && !inSight(); ++turn) {
        const bool below = target->mapTo(viewport, QPoint(0, 0)).y() > 0;
        turnWheel(viewport, below ? -1 : 1, QPoint(viewport->width() / 2, viewport->height() / 2));
    }
    ASSERT_TRUE(inSight()) << "the wheel does not bring it into sight";
}

void JourneyTest::clickGridItem(ModeCollectionView *grid, int item)
{
    ASSERT_NE(grid, nullptr);
    ModeCell *cell = grid->cellForItem(item);
    ASSERT_NE(cell, nullptr) << "no item " << item;
    // The click goes at the cell's centre in the grid's coordinates, so it passes through the grid
    // as a user's click would.
    click(grid, cell->mapTo(grid, cell->rect().center()));
}

QString JourneyTest::takeAlert(const QString &answer)
{
    UIAlertView *alert = waitForAlert();
    if (!alert) {
        ADD_FAILURE() << "no alert came";
        return QString();
    }
    // The message is read before answering, because the alert may be gone once it has been
    // answered.
    const QString message = alert->message();
    EXPECT_TRUE(answerAlert(answer)) << "the alert \"" << message.toStdString() << "\" has no button " << answer.toStdString();
    processPostedEvents();
    return message;
}

QString JourneyTest::confirmAlert()
{
    UIAlertView *alert = waitForAlert();
    if (!alert) {
        ADD_FAILURE() << "no alert came";
        return QString();
    }
    const QStringList buttons = alert->buttonTitles();
    // The first button not titled 取消 is taken as the confirming one.
    const auto yes = std::find_if(buttons.cbegin(), buttons.cend(), [](const QString &b) { return b != QStringLiteral("取消"); });
    if (yes == buttons.cend()) {
        ADD_FAILURE() << "the alert offers only 取消";
        return QString();
    }
    return takeAlert(*yes);
}

void JourneyTest::chooseInSheet(const QString &title)
{
    UIActionSheet *sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The first visible action sheet is taken, and it must have settled before its buttons are
        // clicked.
        sheet = firstOf<UIActionSheet>(window(), [](UIActionSheet *each) { return each->isVisible(); });
        return sheet && settled();
    })) << "no action sheet";
    for (int index = 0; index < sheet->numberOfButtons(); ++index) {
        if (sheet->buttonAtIndex(index)->text() == title) {
            click(sheet->buttonAtIndex(index));
            return;
        }
    }
    ADD_FAILURE() << "the sheet has no button " << title.toStdString();
}

void JourneyTest::openSideMenu()
{
    MainViewController *main = mainScreen();
    ASSERT_NE(main, nullptr);
    click(main->navigationItem()->leftBarButtonItem());
    // The menu counts as open only once it is visible and its slide has finished.
    ASSERT_TRUE(waitUntil([this] { return delegate->rootMenu()->isLeftMenuVisible() && settled(); }));
}

void JourneyTest::openSideMenuEntry(int row, const QString &screen)
{
    ASSERT_NO_FATAL_FAILURE(openSideMenu());
    auto *side = qobject_cast<LeftSideViewController *>(delegate->rootMenu()->leftMenuViewController());
    clickRow(side->tableView(), row);
    ASSERT_TRUE(waitForScreen(screen));
}

QVariantList JourneyTest::lastCommand(const devcloud::SimulatedKettle *kettle, int cmd)
{
    const QList<devcloud::SimulatedKettle::Request> requests = kettle->requests();
    // Requests are searched from the newest; an empty list comes back when the command was never
    // sent, so value(n) on it gives an invalid QVariant.
    for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
        if (it->cmd == cmd)
            return it->values;
    }
    return {};
}

void JourneyTest::switchKettle(const QString &guid)
{
    MainViewController *main = mainScreen();
    ASSERT_NE(main, nullptr);
    const QList<KettlePtr> listed = services().kettles().getNoDeleteKettles();
    const auto kettle = std::find_if(listed.cbegin(), listed.cend(), [&](const KettlePtr &k) { return k->guid() == guid; });
    ASSERT_NE(kettle, listed.cend()) << "the user has no kettle " << guid.toStdString();
    click(main->titleView());
    PopoverView *popover = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        popover = firstOf<PopoverView>(window(), [](PopoverView *each) { return each->isShown(); });
        return popover && settled();
    })) << "the title opens no list";
    QStringList names;
    for (const KettlePtr &each : listed)
        names.append(each->name().value_or(QString()));
    // The popover must list the kettles in the order of getNoDeleteKettles, since the row clicked
    // below is the kettle's position in that list.
    EXPECT_EQ(popover->titles(), names);
    click(popover->cellForRow(int(kettle - listed.cbegin())));
    ASSERT_TRUE(waitUntil([&] { return main->kettle() && main->kettle()->guid() == guid && settled(); }));
    EXPECT_EQ(barTitle(), (*kettle)->name().value_or(QString()));
}

void JourneyTest::signInOnLoginScreen(const QString &account, const QString &password)
{
    ASSERT_TRUE(waitForScreen(QStringLiteral("LoginViewController")));
    ASSERT_NO_FATAL_FAILURE(retype(shown<QLineEdit>(QStringLiteral("txtAccount")), account));
    ASSERT_NO_FATAL_FAILURE(retype(shown<QLineEdit>(QStringLiteral("txtPassword")), password));
    click(shown<QAbstractButton>(QStringLiteral("btnLogin")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("MainViewController")));
}

// The order matters: the cache keys must be set before the launch time passes, so that the login
// screen follows the launch screen instead of the guide.
void JourneyTest::startSignedIn()
{
    launchedBefore();
    passLaunchTime();
    ASSERT_NO_FATAL_FAILURE(signInOnLoginScreen(QString::fromLatin1(demoMobile), QString::fromLatin1(demoPassword)));
    // The current kettle is on the broker and has told its state.
    ASSERT_TRUE(waitUntil([this] {
        // The wait also covers the kettle's state arriving from the broker, not just the sign-in.
        const KettlePtr kettle = mainScreen()->kettle();
        return kettle && kettle->isConnected();
    }));
}

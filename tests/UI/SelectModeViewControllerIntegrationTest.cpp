// The mode selection screen against the stand-in's catalogue: its tabs and
// tag grid, the own modes with their swipe buttons, long press and editors,
// picking, and the open row that must not outlive its list.
#include "Service/WorkModeManager.h"
#include "UI/Foundation/FormSheetController.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/PlaceholderViewController.h"
#include "UI/Startup/SceneRegistry.h"
#include "support/InstalledScreenServices.h"
#include "UI/Kit/SwipeableCell.h"
#include "UI/Kit/UIGridTabBar.h"
#include "UI/Kit/UIScrollTabBar.h"
#include "UI/Mode/CustomMode1ViewController.h"
#include "UI/Mode/CustomMode2ViewController.h"
#include "UI/Mode/CustomModeEditor.h"
#include "UI/Mode/ModeAlertViewController.h"
#include "UI/Mode/ModeInfoViewController.h"
#include "UI/Mode/SearchModeViewController.h"
#include "UI/Mode/SelectModeViewController.h"
#include "support/EventLoop.h"
#include "support/ModeScreenCloud.h"
#include "support/WidgetHelpers.h"

#include "UI/Foundation/UIAlertView.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationItem.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

namespace {

class SelectMode : public ModeScreenCloud
{
protected:
    SelectModeViewController *open(const KettlePtr &kettle, int type = SelectModeViewController::Browse)
    {
        show(new PlaceholderViewController(QStringLiteral("首页")));
        auto *screen = static_cast<SelectModeViewController *>(
            installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
                QStringLiteral("SelectModeViewController"), QStringLiteral("Mode")));
        screen->setKettle(kettle);
        screen->setSelectModeType(type);
        screen->setSubmitBlock([this](const WorkModePtr &mode) { picked.append(mode); });
        navigation->pushViewController(screen, false);
        processPostedEvents();
        return screen;
    }

    static QStringList tabTitles(const SelectModeViewController *screen)
    {
        QStringList titles;
        for (int i = 0; i < screen->scrollBar()->count(); ++i)
            titles.append(screen->scrollBar()->itemAt(i)->text());
        return titles;
    }

    static QStringList names(const QList<WorkModePtr> &modes)
    {
        QStringList list;
        for (const WorkModePtr &mode : modes)
            list.append(mode->name().value_or(QString()));
        return list;
    }

    // The widget of a row, scrolled into view.
    static QWidget *rowWidget(SelectModeViewController *screen, int row)
    {
        QListWidgetItem *item = screen->tvMode()->item(row);
        EXPECT_NE(item, nullptr) << "no row " << row;
        if (!item)
            return nullptr;
        screen->tvMode()->scrollToItem(item);
        return screen->tvMode()->itemWidget(item);
    }

    // Slides an own mode's row open with the mouse, as far as both buttons.
    static void swipeOpen(SwipeableCell *cell)
    {
        ASSERT_NE(cell, nullptr);
        const QPoint from(cell->width() - 10, cell->height() / 2);
        drag(cell, from, from - QPoint(int(cell->buttonTotalWidth()) + 20, 0));
        EXPECT_TRUE(waitUntil([cell] { return !cell->isAnimating(); }));
    }

    void search(const QString &text)
    {
        QAbstractButton *searchButton = navigation->topViewController()->navigationItem()->rightBarButtonItem();
        ASSERT_NE(searchButton, nullptr);
        click(searchButton);
        auto *searchScreen = qobject_cast<SearchModeViewController *>(pushedScreen());
        ASSERT_NE(searchScreen, nullptr);
        typeInto(searchScreen->searchBar(), text);
        // Enter chooses only a highlighted row: the first match, by the key.
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Return);
    }

    // The own modes' create row, clicked: the editor of a new heating mode.
    CustomMode1ViewController *openNewModeEditor(SelectModeViewController *screen)
    {
        chooseTab(screen, QStringLiteral("自定义"));
        click(rowWidget(screen, int(screen->modes().size())));
        return qobject_cast<CustomMode1ViewController *>(pushedScreen());
    }

    void goBack()
    {
        navigation->finishTransition();
        click(backButton(navigation));
        navigation->finishTransition();
        processPostedEvents();
        processDeferredDeletes();
    }

    ViewController *pushedScreen()
    {
        navigation->finishTransition();
        processPostedEvents();
        return navigation->topViewController();
    }

    // The question asked before an own mode goes, answered.
    static void answerDeleteQuestion(const QString &mode, const QString &answer)
    {
        UIAlertView *alert = waitForAlert();
        ASSERT_NE(alert, nullptr) << "no question before deleting";
        EXPECT_EQ(alert->message(), QStringLiteral("确定删除\"%1\"模式?").arg(mode));
        EXPECT_TRUE(answerAlert(answer));
        processPostedEvents();
    }

    QList<WorkModePtr> picked;
};

TEST_F(SelectMode, GroupsOfTypeTwoAreNoTabsAndFavouritesOnlyForTheirModel)
{
    const KettlePtr soup = addKettle(services(), soupKettleGuid);
    auto *screen = open(soup);
    EXPECT_EQ(tabTitles(screen), (QStringList{"功效", "食材", "节日", "自定义", "我的收藏"}));
    chooseTab(screen, QStringLiteral("我的收藏"));
    EXPECT_EQ(names(screen->modes()), (QStringList{"花草茶", "红枣枸杞茶", "我的花茶"}));
    EXPECT_TRUE(findWidget<UIGridTabBar>(screen, "gridBar")->isHidden());

    const KettlePtr plain = addKettle(services(), kettleGuid);
    screen = open(plain);
    EXPECT_EQ(tabTitles(screen), (QStringList{"功效", "食材", "节日", "自定义"}));
}

TEST_F(SelectMode, TheTagGridShowsForSeveralTagsAndListsTheChosenTagsModes)
{
    const KettlePtr soup = addKettle(services(), soupKettleGuid);
    auto *screen = open(soup);
    // 功效: three tags, the first chosen.
    EXPECT_EQ(screen->modeTags().size(), 3);
    EXPECT_FALSE(findWidget<UIGridTabBar>(screen, "gridBar")->isHidden());
    EXPECT_EQ(findWidget<UIGridTabBar>(screen, "gridBar")->height(), 40);
    EXPECT_EQ(findWidget<UIGridTabBar>(screen, "gridBar")->selectItemIndex(), 0u);
    EXPECT_EQ(names(screen->modes()),
              names(services().modes().modesWithTagOfKettleType(screen->modeTags().first(), "3433H")));
    EXPECT_EQ(screen->tvMode()->count(), screen->modes().size()) << "no create row outside the own modes";
    click(findWidget<UIGridTabBar>(screen, "gridBar")->itemAt(2));
    EXPECT_EQ(names(screen->modes()),
              names(services().modes().modesWithTagOfKettleType(screen->modeTags().at(2), "3433H")));

    // 节日: no tags, nothing listed, no grid.
    chooseTab(screen, QStringLiteral("节日"));
    EXPECT_TRUE(screen->modes().isEmpty());
    EXPECT_TRUE(findWidget<UIGridTabBar>(screen, "gridBar")->isHidden());
}

TEST_F(SelectMode, OnlyOwnModesSwipeAndLongPressAndTheCreateRowDoesNeither)
{
    const KettlePtr soup = addKettle(services(), soupKettleGuid);
    auto *screen = open(soup);
    ASSERT_NE(cellAt(screen, 0), nullptr);
    EXPECT_FALSE(cellAt(screen, 0)->isSwipe()) << "a public mode";
    const auto hold = [](QWidget *row) {
        pressAndHold(row, std::chrono::milliseconds(SelectModeViewController::kLongPressMilliseconds + 200));
    };
    hold(rowWidget(screen, 0));
    EXPECT_EQ(screen->modeAlertSheet(), nullptr);
    EXPECT_EQ(pushedScreen(), screen) << "a long press is no click";

    chooseTab(screen, QStringLiteral("自定义"));
    EXPECT_EQ(names(screen->modes()), (QStringList{"我的花茶", "周末炖汤"}));
    ASSERT_EQ(screen->tvMode()->count(), 3) << "two own modes and the create row";
    EXPECT_TRUE(cellAt(screen, 0)->isSwipe());
    EXPECT_EQ(cellAt(screen, 2), nullptr) << "the create row is no mode row";
    // Held on the create row: its click opens the editor, nothing more.
    hold(rowWidget(screen, 2));
    EXPECT_EQ(screen->modeAlertSheet(), nullptr);
    ASSERT_NE(qobject_cast<CustomModeEditor *>(pushedScreen()), nullptr);
    goBack();

    // A press held for a second on an own mode.
    hold(cellAt(screen, 1));
    ASSERT_NE(screen->modeAlertSheet(), nullptr);
    EXPECT_EQ(pushedScreen(), screen) << "the release after a long press chooses nothing";
    auto *alert = qobject_cast<ModeAlertViewController *>(screen->modeAlertSheet()->viewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(findWidget<QLabel>(alert, "lblInfo")->text(), QStringLiteral("请选择修改或删除\"周末炖汤\"模式"));
    EXPECT_EQ(alert->size(), QSize(300, 190));

    // Refused by the service: the mode stays, and the user is told.
    cloud().forceRc(QStringLiteral("api/mode/delete"), 1);
    click(findWidget<QPushButton>(alert, "btnDelete"));
    UIAlertView *refusal = waitForAlert();
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->message(), QStringLiteral("删除模式失败"));
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
    EXPECT_EQ(screen->modes().size(), 2);
    ASSERT_TRUE(waitUntil([screen] { return !screen->modeAlertSheet() || !screen->modeAlertSheet()->isVisible(); }));

    // The sheet's 删除 answers its question: the list is read again without it.
    hold(cellAt(screen, 1));
    ASSERT_NE(screen->modeAlertSheet(), nullptr);
    alert = qobject_cast<ModeAlertViewController *>(screen->modeAlertSheet()->viewController());
    ASSERT_NE(alert, nullptr);
    click(findWidget<QPushButton>(alert, "btnDelete"));
    ASSERT_TRUE(waitUntil([screen] { return screen->modes().size() == 1; }));
    EXPECT_EQ(cloud().requestsTo(QStringLiteral("api/mode/delete")).size(), 2);
    EXPECT_EQ(names(screen->modes()), QStringList{"我的花茶"});
}

TEST_F(SelectMode, TheOwnModeSheetEditsOrCancels)
{
    const KettlePtr soup = addKettle(services(), soupKettleGuid);
    auto *screen = open(soup);
    chooseTab(screen, QStringLiteral("自定义"));
    const auto openSheet = [screen]() -> ModeAlertViewController * {
        pressAndHold(cellAt(screen, 1), std::chrono::milliseconds(SelectModeViewController::kLongPressMilliseconds + 200));
        FormSheetController *sheet = screen->modeAlertSheet();
        if (!sheet || !waitUntil([sheet] { return sheet->viewController()->isOnScreen(); }))
            return nullptr;
        return qobject_cast<ModeAlertViewController *>(sheet->viewController());
    };
    const auto sheetGone = [screen] {
        return waitUntil([screen] {
            processDeferredDeletes();
            return screen->modeAlertSheet() == nullptr;
        });
    };

    // 编辑: the sheet goes and the mode's editor opens on it.
    ModeAlertViewController *alert = openSheet();
    ASSERT_NE(alert, nullptr);
    click(findWidget<QPushButton>(alert, "btnEdit"));
    EXPECT_TRUE(sheetGone());
    auto *editor = qobject_cast<CustomModeEditor *>(pushedScreen());
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->theCopyMode(), nullptr);
    EXPECT_EQ(editor->theCopyMode()->name(), QStringLiteral("周末炖汤"));
    goBack();
    ASSERT_EQ(pushedScreen(), screen);

    // 取消: the sheet goes, the list stays and nothing is sent.
    alert = openSheet();
    ASSERT_NE(alert, nullptr);
    click(findWidget<QPushButton>(alert, "btnCancel"));
    EXPECT_TRUE(sheetGone());
    EXPECT_EQ(pushedScreen(), screen);
    EXPECT_EQ(UIAlertViewEx::visibleAlert(), nullptr);
    EXPECT_TRUE(cloud().requestsTo(QStringLiteral("api/mode/delete")).isEmpty());
    EXPECT_EQ(names(screen->modes()), (QStringList{"我的花茶", "周末炖汤"}));
    // The row answers a long press again.
    alert = openSheet();
    EXPECT_NE(alert, nullptr);
}

TEST_F(SelectMode, OneRowOpenAtATimeAndNoneAfterATabChange)
{
    const KettlePtr soup = addKettle(services(), soupKettleGuid);
    auto *screen = open(soup);
    chooseTab(screen, QStringLiteral("自定义"));
    swipeOpen(cellAt(screen, 0));
    EXPECT_EQ(screen->currentEditingRow(), 0);
    swipeOpen(cellAt(screen, 1));
    EXPECT_TRUE(waitUntil([screen] { return !cellAt(screen, 0)->isAnimating(); }));
    EXPECT_EQ(screen->currentEditingRow(), 1);
    EXPECT_EQ(cellAt(screen, 0)->rightConstant(), 0) << "the first row closed";

    // A tab change forgets the open row; the public rows there neither
    // slide nor offer a menu.
    chooseTab(screen, QStringLiteral("功效"));
    EXPECT_FALSE(screen->currentEditingRow().has_value());
    swipeOpen(cellAt(screen, 1));
    EXPECT_FALSE(screen->currentEditingRow().has_value()) << "a public mode's row does not open";
    EXPECT_EQ(cellAt(screen, 1)->rightConstant(), 0);
    rightClick(rowWidget(screen, 1));
    processPostedEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(cloud().requestsTo(QStringLiteral("api/mode/delete")).isEmpty());
    EXPECT_EQ(pushedScreen(), screen);

    // The open row's delete button asks first; cancelled, nothing goes.
    chooseTab(screen, QStringLiteral("自定义"));
    swipeOpen(cellAt(screen, 1));
    click(cellAt(screen, 1)->button1());
    answerDeleteQuestion(QStringLiteral("周末炖汤"), QStringLiteral("取消"));
    EXPECT_TRUE(cloud().requestsTo(QStringLiteral("api/mode/delete")).isEmpty());
    EXPECT_EQ(screen->modes().size(), 2);

    swipeOpen(cellAt(screen, 1));
    click(cellAt(screen, 1)->button1());
    answerDeleteQuestion(QStringLiteral("周末炖汤"), QStringLiteral("确定"));
    ASSERT_TRUE(waitUntil([screen] { return screen->modes().size() == 1; }));
    EXPECT_EQ(names(screen->modes()), QStringList{"我的花茶"});
    EXPECT_FALSE(screen->currentEditingRow().has_value());
}

// One click chooses a row, as a tap does; the second press of a double
// click chooses nothing more.
TEST_F(SelectMode, PickingHandsTheModeBackEachTimeAndStays)
{
    const KettlePtr soup = addKettle(services(), soupKettleGuid);
    auto *screen = open(soup, SelectModeViewController::Pick);
    click(rowWidget(screen, 0));
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.first(), screen->modes().first());
    click(rowWidget(screen, 0));
    EXPECT_EQ(picked.size(), 2) << "each time";
    doubleClick(rowWidget(screen, 1));
    ASSERT_EQ(picked.size(), 3) << "a double click is one choice";
    EXPECT_EQ(picked.last(), screen->modes().at(1));
    // The keyboard: the next row, Enter.
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Return);
    ASSERT_EQ(picked.size(), 4);
    EXPECT_EQ(picked.last(), screen->modes().at(2));
    EXPECT_EQ(pushedScreen(), screen);

    // Through the search: the search screen goes, the mode comes back.
    search(QStringLiteral("菊花"));
    ASSERT_EQ(picked.size(), 5);
    EXPECT_EQ(picked.last()->name(), QStringLiteral("菊花茶"));
    EXPECT_EQ(pushedScreen(), screen);
}

// The search opens ready to type: the keys go into its field at once.
TEST_F(SelectMode, TheSearchTakesTheKeyboardWhenItOpens)
{
    const KettlePtr soup = addKettle(services(), soupKettleGuid);
    auto *screen = open(soup, SelectModeViewController::Pick);
    click(screen->navigationItem()->rightBarButtonItem());
    auto *searchScreen = qobject_cast<SearchModeViewController *>(pushedScreen());
    ASSERT_NE(searchScreen, nullptr);
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusObject() == searchScreen->searchBar(); }));
    typeText(QStringLiteral("菊花"));
    EXPECT_EQ(searchScreen->searchBar()->text(), QStringLiteral("菊花"));
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Return);
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.last()->name(), QStringLiteral("菊花茶"));
}

TEST_F(SelectMode, BrowsingOpensTheModesDetailOnOneClick)
{
    const KettlePtr soup = addKettle(services(), soupKettleGuid);
    auto *screen = open(soup);
    click(rowWidget(screen, 0));
    auto *info = qobject_cast<ModeInfoViewController *>(pushedScreen());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->workMode(), screen->modes().first());
    goBack();

    // Through the search: the detail comes above the search screen.
    search(QStringLiteral("绿豆"));
    info = qobject_cast<ModeInfoViewController *>(pushedScreen());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->workMode()->name(), QStringLiteral("绿豆汤"));
    EXPECT_EQ(navigation->viewControllers().size(), 4) << "home, selection, search, detail";
    EXPECT_TRUE(picked.isEmpty());
}

// Back from a mode's detail the list is where it was under the see-through
// bar: the tab row right below the bar, its tabs clickable.
TEST_F(SelectMode, BackFromTheDetailTheTabsAreWhereTheyWere)
{
    const KettlePtr soup = addKettle(services(), soupKettleGuid);
    auto *screen = open(soup);
    const auto top = [](const QWidget *widget) { return widget->mapTo(widget->window(), QPoint(0, 0)).y(); };
    const int tabsTop = top(screen->scrollBar());
    ASSERT_TRUE(navigation->navigationBar()->isTranslucent());
    click(rowWidget(screen, 0));
    ASSERT_NE(qobject_cast<ModeInfoViewController *>(pushedScreen()), nullptr);
    goBack();
    ASSERT_EQ(pushedScreen(), screen);
    EXPECT_TRUE(navigation->navigationBar()->isTranslucent());
    EXPECT_EQ(top(screen->scrollBar()), tabsTop);
    chooseTab(screen, QStringLiteral("自定义"));
    EXPECT_TRUE(screen->isCustomTab());
}

// A new mode's editor follows the kettle's model; an existing mode's its own.
TEST_F(SelectMode, TheEditorFollowsTheModel)
{
    struct Case
    {
        QString guid;
        const char *newEditor;
    };
    const Case cases[] = {{soupKettleGuid, "CustomMode2ViewController"}, {kettleGuid, "CustomMode1ViewController"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.guid.toStdString());
        const KettlePtr kettle = addKettle(services(), c.guid);
        auto *screen = open(kettle);
        chooseTab(screen, QStringLiteral("自定义"));
        auto *add = qobject_cast<QPushButton *>(rowWidget(screen, int(screen->modes().size())));
        ASSERT_NE(add, nullptr);
        click(add);
        ViewController *editor = pushedScreen();
        EXPECT_EQ(editor->objectName(), QString::fromLatin1(c.newEditor));
        goBack();

        // Edit through the swipe button.
        const WorkModePtr mode = screen->modes().first();
        swipeOpen(cellAt(screen, 0));
        click(cellAt(screen, 0)->button2());
        editor = pushedScreen();
        const QString expected = mode->belongKettleType()->contains("3433H") ? "CustomMode2ViewController"
                                                                            : "CustomMode1ViewController";
        EXPECT_EQ(editor->objectName(), expected);
        EXPECT_EQ(findWidget<QLineEdit>(editor, "txtName")->text(), mode->name().value_or(QString()));
        EXPECT_FALSE(screen->currentEditingRow().has_value());
    }
}

// An editor's save reads the own modes again.
TEST_F(SelectMode, ASavedModeJoinsTheOwnModes)
{
    auto *screen = open(addKettle(services(), kettleGuid));
    auto *editor = openNewModeEditor(screen);
    ASSERT_NE(editor, nullptr);
    const qsizetype before = screen->modes().size();
    typeInto(findWidget<QLineEdit>(editor, "txtName"), QStringLiteral("night"));
    click(findWidget<QPushButton>(editor, "btnSave"));
    ASSERT_TRUE(waitUntil([&] { return screen->modes().size() == before + 1; }));
    EXPECT_EQ(screen->modes().last()->name(), QStringLiteral("night"));
    ASSERT_TRUE(waitUntil([&] { return pushedScreen() == screen; }));
}

// A new mode stored by the service while its read-back is refused: the own
// modes list it at once, under the editor still open. The editor goes on
// working on a copy of its own: a refused save changes nothing in the
// catalogue, and an accepted one changes it only once the service has it.
TEST_F(SelectMode, AStoredModeIsListedAtOnceAndOnlyAcceptedSavesChangeIt)
{
    auto *screen = open(addKettle(services(), kettleGuid));
    auto *editor = openNewModeEditor(screen);
    ASSERT_NE(editor, nullptr);
    const qsizetype before = screen->modes().size();
    const auto refusedSave = [&] {
        click(findWidget<QPushButton>(editor, "btnSave"));
        UIAlertView *alert = waitForAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->message(), QStringLiteral("保存模式失败"));
        EXPECT_TRUE(answerAlert(QStringLiteral("确定")));
        processPostedEvents();
    };

    typeInto(findWidget<QLineEdit>(editor, "txtName"), QStringLiteral("night"));
    cloud().forceRc(QStringLiteral("api/mode/params/get"), 1);
    ASSERT_NO_FATAL_FAILURE(refusedSave());
    ASSERT_EQ(screen->modes().size(), before + 1) << "stored, so listed";
    EXPECT_EQ(screen->tvMode()->count(), before + 2) << "the own modes and the create row";
    const WorkModePtr stored = screen->modes().last();
    EXPECT_EQ(stored->name(), QStringLiteral("night"));
    EXPECT_NE(stored, editor->theCopyMode());
    EXPECT_EQ(pushedScreen(), editor);

    // A refused change: memory keeps what the service keeps.
    typeOver(findWidget<QLineEdit>(editor, "txtName"), QStringLiteral("late"));
    cloud().forceRc(QStringLiteral("api/mode/private/update"), 2005);
    ASSERT_NO_FATAL_FAILURE(refusedSave());
    EXPECT_EQ(stored->name(), QStringLiteral("night"));

    // An accepted change reaches the catalogue with the service's answer.
    typeOver(findWidget<QLineEdit>(editor, "txtName"), QStringLiteral("dawn"));
    cloud().hold(QStringLiteral("api/mode/private/update"));
    click(findWidget<QPushButton>(editor, "btnSave"));
    ASSERT_TRUE(waitUntil([&] { return cloud().requestsTo(QStringLiteral("api/mode/private/update")).size() == 2; }));
    processPostedEvents();
    EXPECT_EQ(stored->name(), QStringLiteral("night")) << "not before the service has accepted it";
    cloud().release(QStringLiteral("api/mode/private/update"));
    ASSERT_TRUE(waitUntil([&] { return pushedScreen() == screen; }));
    EXPECT_EQ(stored->name(), QStringLiteral("dawn"));
    EXPECT_EQ(screen->modes().size(), before + 1);
    EXPECT_EQ(cloud().requestsTo(QStringLiteral("api/mode/private/add")).size(), 1);
}

// On the desktop an own mode's row also answers the Delete key and offers
// edit and delete in its context menu, and a delete asks first; other rows
// offer neither.
TEST_F(SelectMode, DeleteKeyAndContextMenuOnOwnModesAskFirst)
{
    const KettlePtr soup = addKettle(services(), soupKettleGuid);
    auto *screen = open(soup, SelectModeViewController::Pick);
    // A click gives the row the keyboard (and picks it).
    click(rowWidget(screen, 0));
    ASSERT_EQ(QApplication::focusWidget(), cellAt(screen, 0));
    pressKey(Qt::Key_Delete);
    rightClick(rowWidget(screen, 0));
    processPostedEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(UIAlertViewEx::visibleAlert(), nullptr);

    chooseTab(screen, QStringLiteral("自定义"));
    rightClick(rowWidget(screen, 0));
    QMenu *menu = waitForMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    ASSERT_TRUE(chooseMenuEntry(QStringLiteral("编辑")));
    EXPECT_EQ(pushedScreen()->objectName(), QStringLiteral("CustomMode2ViewController"));
    goBack();

    rightClick(rowWidget(screen, 1));
    ASSERT_TRUE(chooseMenuEntry(QStringLiteral("删除")));
    answerDeleteQuestion(QStringLiteral("周末炖汤"), QStringLiteral("取消"));
    click(rowWidget(screen, 1));
    ASSERT_EQ(QApplication::focusWidget(), cellAt(screen, 1));
    pressKey(Qt::Key_Delete);
    answerDeleteQuestion(QStringLiteral("周末炖汤"), QStringLiteral("取消"));
    EXPECT_TRUE(cloud().requestsTo(QStringLiteral("api/mode/delete")).isEmpty()) << "nothing without a yes";
    EXPECT_EQ(screen->modes().size(), 2);

    click(rowWidget(screen, 1));
    pressKey(Qt::Key_Delete);
    answerDeleteQuestion(QStringLiteral("周末炖汤"), QStringLiteral("确定"));
    ASSERT_TRUE(waitUntil([screen] { return screen->modes().size() == 1; }));
    EXPECT_EQ(names(screen->modes()), QStringList{"我的花茶"});
    EXPECT_EQ(cloud().requestsTo(QStringLiteral("api/mode/delete")).size(), 1) << "the public row deleted nothing";
}

} // namespace

// The mode selection screen against the stand-in's catalogue: its tabs and
// tag grid, the own modes with their swipe buttons, long press and editors,
// picking, and the open row that must not outlive its list.
#include "Service/WorkModeManager.h"
#include "UI/Common/FormSheetController.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/PlaceholderViewController.h"
#include "UI/Foundation/SceneRegistry.h"
#include "UI/Kit/SwipeableCell.h"
#include "UI/Kit/UIGridTabBar.h"
#include "UI/Kit/UIScrollTabBar.h"
#include "UI/Mode/CustomMode1ViewController.h"
#include "UI/Mode/CustomMode2ViewController.h"
#include "UI/Mode/ModeAlertViewController.h"
#include "UI/Mode/ModeInfoViewController.h"
#include "UI/Mode/SearchModeViewController.h"
#include "UI/Mode/SelectModeViewController.h"
#include "support/EventLoop.h"
#include "support/ModeScreenCloud.h"
#include "support/WidgetHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QContextMenuEvent>
#include <QPushButton>
#include <QTest>

namespace {

class SelectMode : public ModeScreenCloud
{
protected:
    SelectModeViewController *open(const KettlePtr &kettle, int type = SelectModeViewController::Browse)
    {
        show(new PlaceholderViewController(QStringLiteral("首页")));
        auto *screen = static_cast<SelectModeViewController *>(
            SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(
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

    static void chooseTab(SelectModeViewController *screen, const QString &title)
    {
        for (int i = 0; i < screen->scrollBar()->count(); ++i) {
            if (screen->scrollBar()->itemAt(i)->text() == title) {
                click(screen->scrollBar()->itemAt(i));
                return;
            }
        }
        ADD_FAILURE() << "no tab " << title.toStdString();
    }

    static void doubleClick(SelectModeViewController *screen, int row)
    {
        QWidget *widget = screen->tvMode()->itemWidget(screen->tvMode()->item(row));
        ASSERT_NE(widget, nullptr);
        const QPoint centre = widget->rect().center();
        QTest::mouseClick(widget, Qt::LeftButton, {}, centre);
        QTest::mouseDClick(widget, Qt::LeftButton, {}, centre);
    }

    ViewController *pushedScreen()
    {
        navigation->finishTransition();
        processPostedEvents();
        return navigation->topViewController();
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
    EXPECT_TRUE(screen->gridBar()->isHidden());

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
    EXPECT_FALSE(screen->gridBar()->isHidden());
    EXPECT_EQ(screen->gridBar()->height(), 40);
    EXPECT_EQ(screen->gridBar()->selectItemIndex(), 0u);
    EXPECT_EQ(names(screen->modes()),
              names(services().modes().modesWithTagOfKettleType(screen->modeTags().first(), "3433H")));
    EXPECT_EQ(screen->tvMode()->count(), screen->modes().size()) << "no create row outside the own modes";
    click(screen->gridBar()->itemAt(2));
    EXPECT_EQ(names(screen->modes()),
              names(services().modes().modesWithTagOfKettleType(screen->modeTags().at(2), "3433H")));

    // 节日: no tags, nothing listed, no grid.
    chooseTab(screen, QStringLiteral("节日"));
    EXPECT_TRUE(screen->modes().isEmpty());
    EXPECT_TRUE(screen->gridBar()->isHidden());
}

TEST_F(SelectMode, OnlyOwnModesSwipeAndLongPressAndTheCreateRowDoesNeither)
{
    const KettlePtr soup = addKettle(services(), soupKettleGuid);
    auto *screen = open(soup);
    ASSERT_NE(screen->cellAt(0), nullptr);
    EXPECT_FALSE(screen->cellAt(0)->isSwipe()) << "a public mode";
    screen->tableViewCellLongPressed(0);
    EXPECT_EQ(screen->modeAlertSheet(), nullptr);

    chooseTab(screen, QStringLiteral("自定义"));
    EXPECT_EQ(names(screen->modes()), (QStringList{"我的花茶", "周末炖汤"}));
    ASSERT_EQ(screen->tvMode()->count(), 3) << "two own modes and the create row";
    EXPECT_TRUE(screen->cellAt(0)->isSwipe());
    EXPECT_EQ(screen->cellAt(2), nullptr) << "the create row is no mode row";
    screen->tableViewCellLongPressed(2);
    EXPECT_EQ(screen->modeAlertSheet(), nullptr);

    // A press held for a second on an own mode.
    SwipeableCell *cell = screen->cellAt(1);
    QTest::mousePress(cell, Qt::LeftButton, {}, cell->rect().center());
    ASSERT_TRUE(waitUntil([screen] { return screen->modeAlertSheet() != nullptr; }));
    QTest::mouseRelease(cell, Qt::LeftButton, {}, cell->rect().center());
    auto *alert = qobject_cast<ModeAlertViewController *>(screen->modeAlertSheet()->viewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->lblInfo()->text(), QStringLiteral("请选择修改或删除\"周末炖汤\"模式"));
    EXPECT_EQ(alert->size(), QSize(300, 190));

    // Delete, at once: the list is read again without it.
    click(alert->btnDelete());
    ASSERT_TRUE(waitUntil([screen] { return screen->modes().size() == 1; }));
    EXPECT_EQ(cloud().requestsTo(QStringLiteral("api/mode/delete")).size(), 1);
    EXPECT_EQ(names(screen->modes()), QStringList{"我的花茶"});
}

TEST_F(SelectMode, OneRowOpenAtATimeAndNoneAfterATabChange)
{
    const KettlePtr soup = addKettle(services(), soupKettleGuid);
    auto *screen = open(soup);
    chooseTab(screen, QStringLiteral("自定义"));
    screen->cellAt(0)->openCell();
    EXPECT_EQ(screen->currentEditingRow(), 0);
    screen->cellAt(1)->openCell();
    screen->cellAt(0)->finishAnimation();
    EXPECT_EQ(screen->currentEditingRow(), 1);
    EXPECT_EQ(screen->cellAt(0)->rightConstant(), 0) << "the first row closed";

    // A tab change forgets the open row: the buttons of the row that now
    // holds a public mode delete nothing.
    chooseTab(screen, QStringLiteral("功效"));
    EXPECT_FALSE(screen->currentEditingRow().has_value());
    screen->cellAt(0)->openCell();
    processPostedEvents();
    screen->cellAt(0)->finishAnimation();
    EXPECT_FALSE(screen->currentEditingRow().has_value()) << "a public mode's row does not stay open";
    EXPECT_EQ(screen->cellAt(0)->rightConstant(), 0);
    screen->buttonDeleteAction(screen->cellAt(0));
    screen->buttonEditAction(screen->cellAt(0));
    processPostedEvents();
    EXPECT_TRUE(cloud().requestsTo(QStringLiteral("api/mode/delete")).isEmpty());
    EXPECT_EQ(pushedScreen(), screen);

    // Deleting through the open row's button.
    chooseTab(screen, QStringLiteral("自定义"));
    screen->cellAt(1)->openCell();
    click(screen->cellAt(1)->button1());
    ASSERT_TRUE(waitUntil([screen] { return screen->modes().size() == 1; }));
    EXPECT_EQ(names(screen->modes()), QStringList{"我的花茶"});
    EXPECT_FALSE(screen->currentEditingRow().has_value());
}

TEST_F(SelectMode, PickingHandsTheModeBackEachTimeAndStays)
{
    const KettlePtr soup = addKettle(services(), soupKettleGuid);
    auto *screen = open(soup, SelectModeViewController::Pick);
    doubleClick(screen, 0);
    doubleClick(screen, 0);
    ASSERT_EQ(picked.size(), 2);
    EXPECT_EQ(picked.first(), screen->modes().first());
    screen->tvMode()->setCurrentRow(1);
    QTest::keyClick(screen->tvMode(), Qt::Key_Return);
    ASSERT_EQ(picked.size(), 3);
    EXPECT_EQ(picked.last(), screen->modes().at(1));
    EXPECT_EQ(pushedScreen(), screen);

    // Through the search: the search screen goes, the mode comes back.
    screen->actionSearch();
    auto *search = qobject_cast<SearchModeViewController *>(pushedScreen());
    ASSERT_NE(search, nullptr);
    search->searchBar()->insert(QStringLiteral("菊花"));
    QTest::keyClick(search->searchBar(), Qt::Key_Return);
    ASSERT_EQ(picked.size(), 4);
    EXPECT_EQ(picked.last()->name(), QStringLiteral("菊花茶"));
    EXPECT_EQ(pushedScreen(), screen);
}

TEST_F(SelectMode, BrowsingOpensTheModesDetail)
{
    const KettlePtr soup = addKettle(services(), soupKettleGuid);
    auto *screen = open(soup);
    doubleClick(screen, 0);
    auto *info = qobject_cast<ModeInfoViewController *>(pushedScreen());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->workMode(), screen->modes().first());
    navigation->popViewControllerAnimated(false);

    // Through the search: the detail comes above the search screen.
    screen->actionSearch();
    auto *search = qobject_cast<SearchModeViewController *>(pushedScreen());
    ASSERT_NE(search, nullptr);
    search->searchBar()->insert(QStringLiteral("绿豆"));
    QTest::keyClick(search->searchBar(), Qt::Key_Return);
    info = qobject_cast<ModeInfoViewController *>(pushedScreen());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->workMode()->name(), QStringLiteral("绿豆汤"));
    EXPECT_EQ(navigation->viewControllers().size(), 4) << "home, selection, search, detail";
    EXPECT_TRUE(picked.isEmpty());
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
        auto *add = qobject_cast<QPushButton *>(screen->tvMode()->itemWidget(screen->tvMode()->item(screen->modes().size())));
        ASSERT_NE(add, nullptr);
        click(add);
        ViewController *editor = pushedScreen();
        EXPECT_EQ(editor->objectName(), QString::fromLatin1(c.newEditor));
        navigation->popViewControllerAnimated(false);
        processDeferredDeletes();

        // Edit through the swipe button.
        const WorkModePtr mode = screen->modes().first();
        screen->cellAt(0)->openCell();
        click(screen->cellAt(0)->button2());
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
    const KettlePtr kettle = addKettle(services(), kettleGuid);
    auto *screen = open(kettle);
    chooseTab(screen, QStringLiteral("自定义"));
    const qsizetype before = screen->modes().size();
    auto *add = qobject_cast<QPushButton *>(screen->tvMode()->itemWidget(screen->tvMode()->item(int(before))));
    click(add);
    auto *editor = qobject_cast<CustomMode1ViewController *>(pushedScreen());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor->txtName(), QStringLiteral("night"));
    click(editor->btnSave());
    ASSERT_TRUE(waitUntil([&] { return screen->modes().size() == before + 1; }));
    EXPECT_EQ(screen->modes().last()->name(), QStringLiteral("night"));
    ASSERT_TRUE(waitUntil([&] { return pushedScreen() == screen; }));
}

// On the desktop an own mode's row also answers the Delete key and offers
// edit and delete in its context menu; other rows offer neither.
TEST_F(SelectMode, DeleteKeyAndContextMenuOnOwnModes)
{
    const KettlePtr soup = addKettle(services(), soupKettleGuid);
    auto *screen = open(soup);
    SwipeableCell *publicRow = screen->cellAt(0);
    QTest::keyClick(publicRow, Qt::Key_Delete);
    QContextMenuEvent publicMenu(QContextMenuEvent::Mouse, publicRow->rect().center(),
                                 publicRow->mapToGlobal(publicRow->rect().center()));
    QCoreApplication::sendEvent(publicRow, &publicMenu);
    EXPECT_EQ(window->findChild<QMenu *>("swipeableCellMenu"), nullptr);

    chooseTab(screen, QStringLiteral("自定义"));
    const QPoint centre = screen->cellAt(0)->rect().center();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, centre, screen->cellAt(0)->mapToGlobal(centre));
    QCoreApplication::sendEvent(screen->cellAt(0), &menuEvent);
    auto *menu = screen->cellAt(0)->findChild<QMenu *>("swipeableCellMenu");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("编辑"));
    menu->actions().at(0)->trigger();
    EXPECT_EQ(pushedScreen()->objectName(), QStringLiteral("CustomMode2ViewController"));
    navigation->popViewControllerAnimated(false);
    processDeferredDeletes();

    QTest::keyClick(screen->cellAt(1), Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([screen] { return screen->modes().size() == 1; }));
    EXPECT_EQ(names(screen->modes()), QStringList{"我的花茶"});
    EXPECT_EQ(cloud().requestsTo(QStringLiteral("api/mode/delete")).size(), 1) << "the public row deleted nothing";
}

} // namespace

// The modes of a kettle: "更多" opens the catalogue, one click opens a mode,
// the search finds a mode by its pinyin initials, the mode becomes a
// favourite, an own mode is created and started on the kettle.
#include "Journey/JourneyTest.h"

#include "Service/Kettle.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Kit/UIScrollTabBar.h"
#include "UI/Main/WorkStatusView.h"
#include "UI/Main/HasKettlesViewController.h"
#include "UI/Main/ModeCell.h"
#include "UI/Main/ModeCollectionView.h"
#include "UI/Mode/ModeInfoViewController.h"
#include "UI/Mode/SearchModeViewController.h"
#include "UI/Mode/SelectModeViewController.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace {

// The demo user's soup kettle: a model with favourites.
const QString soupGuid = QStringLiteral("drev3433H100000000002");

// The modes' names in the list's order, an unnamed mode giving an empty string, so an index into
// the result is also an index into modes and a row of the list.
QStringList namesOf(const QList<WorkModePtr> &modes)
{
    QStringList names;
    for (const WorkModePtr &mode : modes)
        names.append(mode->name().value_or(QString()));
    return names;
}

// Steps on the mode catalogue; selection() casts whatever screen is on top, so it is null unless
// the catalogue is there.
class Modes : public JourneyTest
{
protected:
    SelectModeViewController *selection() const { return qobject_cast<SelectModeViewController *>(screenOnTop()); }

    // Clicks the catalogue's tab whose text is title and waits until nothing moves; with no such
    // tab the test fails but carries on.
    void chooseTab(const QString &title)
    {
        UIScrollTabBar *tabs = selection()->scrollBar();
        for (int index = 0; index < tabs->count(); ++index) {
            if (tabs->itemAt(index)->text() == title) {
                click(tabs->itemAt(index));
                // The switch of tabs may animate, and the next steps read the list, so they start
                // only once all is at rest.
                ASSERT_TRUE(waitUntil([&] { return settled(); }));
                return;
            }
        }
        ADD_FAILURE() << "no tab " << title.toStdString();
    }
};

TEST_F(Modes, OneClickOpensSearchFavouriteCreateAndStart)
{
    // Every step below returns to the catalogue or the home screen with goBack or waitForScreen
    // before it uses selection() again.
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_NO_FATAL_FAILURE(switchKettle(soupGuid));
    devcloud::SimulatedKettle *onBroker = simulated.value(soupGuid);
    HasKettlesViewController *home = mainScreen()->hasKettlesVC();
    // The home grid is only filled once the kettle's common modes have arrived, so the grid is
    // read after that.
    ASSERT_TRUE(waitUntil([&] { return !home->commonModes().isEmpty(); }));

    // "更多": the catalogue of the model.
    ModeCollectionView *grid = modeGrid(home);
    // The grid's last item is taken to be "更多"; the assertion stops the test when the grid ends
    // otherwise.
    ModeCell *more = grid->cellForItem(grid->numberOfItems() - 1);
    ASSERT_EQ(more->lblName()->text(), "更多");
    ASSERT_NO_FATAL_FAILURE(clickGridItem(grid, grid->numberOfItems() - 1));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SelectModeViewController")));
    EXPECT_EQ(barTitle(), "模式");
    ASSERT_FALSE(selection()->modes().isEmpty());

    // One click on a mode opens its detail.
    const WorkModePtr first = selection()->modes().first();
    clickRow(selection()->tvMode(), 0);
    ASSERT_TRUE(waitForScreen(QStringLiteral("ModeInfoViewController")));
    // The detail must hold the very mode of the first row, compared as the same pointer, not just
    // an equal name.
    EXPECT_EQ(qobject_cast<ModeInfoViewController *>(screenOnTop())->workMode(), first);
    EXPECT_EQ(barTitle(), first->name().value_or(QString()));
    ASSERT_NO_FATAL_FAILURE(goBack(QStringLiteral("SelectModeViewController")));

    // The search: pinyin initials find the mode, one click opens it.
    click(selection()->navigationItem()->rightBarButtonItem());
    ASSERT_TRUE(waitForScreen(QStringLiteral("SearchModeViewController")));
    auto *search = qobject_cast<SearchModeViewController *>(screenOnTop());
    EXPECT_EQ(barTitle(), "搜索模式");
    typeInto(search->searchBar(), QStringLiteral("ldt"));
    // The filter is checked twice: in the screen's filtered modes and in the rows the table
    // actually shows.
    EXPECT_EQ(namesOf(search->filterModes()), QStringList{"绿豆汤"});
    ASSERT_EQ(search->tableView()->count(), 1);
    clickRow(search->tableView(), 0);
    ASSERT_TRUE(waitForScreen(QStringLiteral("ModeInfoViewController")));
    auto *detail = qobject_cast<ModeInfoViewController *>(screenOnTop());
    EXPECT_EQ(detail->workMode()->name(), "绿豆汤");

    // A favourite: the button and the service agree.
    ASSERT_TRUE(detail->btnFavorite()->isVisible());
    // The start state is read, not assumed, so the check holds either way: a favourite must send
    // one delete request, any other mode one add request.
    const bool wasFavourite = ModeInfoViewController::isSelected(detail->btnFavorite());
    click(detail->btnFavorite());
    EXPECT_TRUE(waitUntil([&] { return ModeInfoViewController::isSelected(detail->btnFavorite()) != wasFavourite; }));
    EXPECT_EQ(cloud().requestsTo(wasFavourite ? QStringLiteral("api/mode/collect/delete")
                                              : QStringLiteral("api/mode/collect/add"))
                  .size(),
              1);
    ASSERT_NO_FATAL_FAILURE(goBack(QStringLiteral("SearchModeViewController")));
    ASSERT_NO_FATAL_FAILURE(goBack(QStringLiteral("SelectModeViewController")));

    // An own mode: created in the editor of the model, listed, started.
    ASSERT_NO_FATAL_FAILURE(chooseTab(QStringLiteral("自定义")));
    const qsizetype ownBefore = selection()->modes().size();
    QListWidget *rows = selection()->tvMode();
    // On the own tab the list has one row per own mode plus a last row that creates one; with 2
    // own modes, row 2 is that create row.
    ASSERT_EQ(rows->count(), ownBefore + 1) << "the own modes and the create row";
    clickRow(rows, int(ownBefore));
    ASSERT_TRUE(waitForScreen(QStringLiteral("CustomMode2ViewController")));
    EXPECT_EQ(barTitle(), "新建模式");
    typeInto(shown<QLineEdit>(QStringLiteral("txtName")), QStringLiteral("晚安茶"));
    click(shown<QPushButton>(QStringLiteral("btnSave")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SelectModeViewController")));
    const auto added = cloud().requestsTo(QStringLiteral("api/mode/private/add"));
    ASSERT_EQ(added.size(), 1);
    // The new mode belongs to the soup kettle's model, whose type is in its guid.
    EXPECT_EQ(added.first().json().value("deviceType").toString(), "3433H");
    ASSERT_TRUE(waitUntil([&] { return namesOf(selection()->modes()).contains(QStringLiteral("晚安茶")); }));
    // The new mode's place in the list is not known beforehand, so its row is found by name;
    // namesOf keeps the list's order, so the index is the row.
    const int ownRow = int(namesOf(selection()->modes()).indexOf(QStringLiteral("晚安茶")));
    const WorkModePtr own = selection()->modes().value(ownRow);

    clickRow(rows, ownRow);
    ASSERT_TRUE(waitForScreen(QStringLiteral("ModeInfoViewController")));
    detail = qobject_cast<ModeInfoViewController *>(screenOnTop());
    EXPECT_EQ(barTitle(), "晚安茶");
    click(detail->btnStart());
    // Started: back on the home screen, the kettle runs the own mode.
    ASSERT_TRUE(waitForScreen(QStringLiteral("MainViewController")));
    // Waiting for exactly one command 55 makes a doubled start fail as well as a missing one.
    ASSERT_TRUE(waitUntil([&] { return onBroker->requestCount(55) == 1; }));
    // The command's third field must carry the own mode's code; a mode without a code gives -1
    // here, which no field value matches.
    EXPECT_EQ(lastCommand(onBroker, 55).value(2).toLongLong(), own->code().value_or(-1));
    EXPECT_TRUE(waitUntil([&] { return workPanel(home)->isVisible(); })) << "the working panel";
}

} // namespace

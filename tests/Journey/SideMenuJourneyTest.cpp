// The side menu: every entry opens its screen once, by a click or a double
// click, and the bar's back button returns to the main screen; a click on
// the content's picture closes the menu.
#include "Journey/JourneyTest.h"

#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/SideMenuViewController.h"
#include "UI/Main/LeftSideViewController.h"

#include <QListWidget>

namespace {

using SideMenu = JourneyTest;

// Walks every entry of the side menu twice, first by click and then by double click, checking the
// screen, the bar title and the stack depth each time, then closes the menu by its content
// picture.
TEST_F(SideMenu, EveryEntryOpensItsScreenOnceAndBackLeadsHome)
{
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    // The side screen comes from the root menu's left controller; the cast gives null if that
    // controller is another class, and the next check turns that into a failure.
    auto *side = qobject_cast<LeftSideViewController *>(delegate->rootMenu()->leftMenuViewController());
    ASSERT_NE(side, nullptr);
    QListWidget *entries = side->tableView();
    struct Entry
    {
        const char *screen;
        const char *title;
    };
    // Row i of the list must open rows[i].screen with rows[i].title in the bar, so the count check
    // below guards the indexing into this table.
    const Entry rows[] = {{"UserInfoViewController", "个人资料"},
                          {"KettleListViewController", "我的Tirro"},
                          {"MallViewController", "商城"},
                          {"FeedbackViewController", "意见反馈"},
                          {"AboutViewController", "关于"}};
    ASSERT_EQ(entries->count(), int(std::size(rows)));
    // The outer loop runs all five entries by click first and then again by double click, ten
    // openings in all.
    for (const bool twice : {false, true}) {
        for (int row = 0; row < entries->count(); ++row) {
            SCOPED_TRACE(std::string(rows[row].screen) + (twice ? ", double click" : ", click"));
            ASSERT_NO_FATAL_FAILURE(openSideMenu());
            EXPECT_TRUE(side->isVisible());
            const QModelIndex index = entries->model()->index(row, 0);
            if (twice)
                doubleClickItem(entries, index);
            else
                clickItem(entries, index);
            ASSERT_TRUE(waitForScreen(QString::fromLatin1(rows[row].screen)));
            EXPECT_TRUE(waitUntil([&] { return !delegate->rootMenu()->isLeftMenuVisible() && settled(); }));
            // A stack of two, the main screen and the new one, shows a double click pushed the
            // screen only once.
            EXPECT_EQ(shownStack()->viewControllers().size(), 2) << "opened once";
            EXPECT_EQ(barTitle(), QString::fromUtf8(rows[row].title));
            ASSERT_NO_FATAL_FAILURE(goBack(QStringLiteral("MainViewController")));
            EXPECT_EQ(shownStack()->viewControllers().size(), 1);
        }
    }

    // A click on the content beside the menu closes it.
    ASSERT_NO_FATAL_FAILURE(openSideMenu());
    QWidget *picture = delegate->rootMenu()->findChild<QWidget *>(QStringLiteral("sideMenuContentPicture"));
    ASSERT_NE(picture, nullptr);
    // The click point is the middle of the content's frame when open, clipped to the window so it
    // lands on screen, then mapped into the picture's own coordinates.
    const QRect content = delegate->rootMenu()->contentFrameWhenOpen().intersected(window()->rect());
    click(picture, picture->mapFrom(window(), content.center()));
    EXPECT_TRUE(waitUntil([&] { return !delegate->rootMenu()->isLeftMenuVisible() && settled(); }));
    EXPECT_TRUE(waitForScreen(QStringLiteral("MainViewController")));
}

} // namespace

// The swipeable row: the thresholds as tables (pure and dragged with the
// mouse), the springs, the delegate's calls, the menu and the Delete key.
#include "UI/Kit/SwipeableCell.h"
#include "UI/Kit/SwipeableCellDelegate.h"
#include "support/EventLoop.h"
#include "support/LogCapture.h"
#include "support/WidgetHelpers.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using Step = SwipeableCell::PanStep;

class RecordingCellDelegate : public QObject, public SwipeableCellDelegate
{
public:
    void buttonDeleteAction(SwipeableCell *cell) override
    {
        calls.append(QStringLiteral("delete"));
        // As the lists do while their question is asked.
        if (closesOnDelete)
            cell->resetConstraintContstantsToZeroNotifyDelegateDidClose(true, false);
    }
    void buttonEditAction(SwipeableCell *) override { calls.append(QStringLiteral("edit")); }
    void cellDidOpen(SwipeableCell *) override { calls.append(QStringLiteral("open")); }
    void cellDidClose(SwipeableCell *) override { calls.append(QStringLiteral("close")); }
    QStringList calls;
    bool closesOnDelete = false;
};

TEST(SwipeThresholds, FollowingTheFinger)
{
    // Buttons of 60 points each: T = 120.
    const QList<std::tuple<qreal, qreal, Step>> cases{
        {0, -40, {Step::Follow, 40}},   // closed, left: the content follows
        {0, -119, {Step::Follow, 119}},
        {0, -120, {Step::Open, 120}},   // all the way: opens before the release
        {0, -200, {Step::Open, 120}},
        {0, 0, {Step::Close, 0}},       // closed, not left: stays shut
        {0, 30, {Step::Close, 0}},
        {120, 80, {Step::Follow, 40}},  // open, right: closes with the finger
        {120, 20, {Step::Follow, 100}},
        {120, 120, {Step::Close, 0}},
        {120, 200, {Step::Close, 0}},
        {120, -10, {Step::Open, 120}},  // open, further left: stays open
        {60, -30, {Step::Follow, 90}},  // a pan begun half open
    };
    for (const auto &[start, dx, expected] : cases)
        EXPECT_EQ(SwipeableCell::panChanged(start, dx, 120), expected) << start << " " << dx;
}

TEST(SwipeThresholds, Releasing)
{
    const QList<std::tuple<qreal, qreal, bool>> cases{
        {0, 40, true},    // at least half of the delete button
        {0, 30, true},
        {0, 29, false},
        {0, 25, false},
        {120, 40, false}, // below 60 + 30
        {120, 89, false},
        {120, 90, true},
        {120, 100, true},
    };
    for (const auto &[start, right, opens] : cases)
        EXPECT_EQ(SwipeableCell::panEndedOpens(start, right, 60, 60), opens) << start << " " << right;
}

class Cell : public ::testing::Test
{
protected:
    Cell()
    {
        cell.resize(320, 60);
        cell.setIsSwipe(true);
        cell.setDelegate(&delegate);
        cell.show();
    }

    // Presses in the middle of the content, moves sideways until the pan
    // begins, then dx further, and releases there unless told not to;
    // answers where the pointer is.
    QPoint drag(qreal dx, bool release = true)
    {
        const QPoint press(160, 30);
        const int begin = QApplication::startDragDistance() + 1;
        const QPoint began = press + QPoint(dx < 0 ? -begin : begin, 0);
        pressMouse(&cell, press);
        moveMouse(&cell, began);
        const QPoint end = began + QPoint(qRound(dx), 0);
        moveMouse(&cell, end);
        if (release)
            releaseMouse(&cell, end);
        return end;
    }

    bool restsOpen() const
    {
        return !cell.isAnimating() && cell.rightConstant() == 120 && cell.leftConstant() == -120 &&
               cell.startingRightLayoutConstraintConstant() == 120 && cell.contentOffset() == -120;
    }
    bool restsClosed() const
    {
        return !cell.isAnimating() && cell.rightConstant() == 0 && cell.leftConstant() == 0 &&
               cell.startingRightLayoutConstraintConstant() == 0 && cell.contentOffset() == 0;
    }

    SwipeableCell cell;
    RecordingCellDelegate delegate;
};

TEST_F(Cell, DraggedWithTheMouse)
{
    ASSERT_EQ(cell.buttonTotalWidth(), 120);
    struct Case
    {
        bool open;
        qreal dx;
        bool opens;
    };
    const QList<Case> cases{{false, -40, true}, {false, -25, false}, {true, 80, false}, {true, 20, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.open ? "open" : "closed") << " dragged " << c.dx);
        c.open ? cell.openCell() : cell.closeCell();
        delegate.calls.clear();
        drag(c.dx);
        EXPECT_TRUE(cell.isAnimating()) << "springs";
        cell.finishAnimation();
        EXPECT_TRUE(c.opens ? restsOpen() : restsClosed());
        EXPECT_EQ(delegate.calls, QStringList{c.opens ? "open" : "close"});
    }
}

TEST_F(Cell, AFarDragOpensBeforeTheReleaseWithTheOvershoot)
{
    const QPoint held = drag(-200, false);
    EXPECT_TRUE(cell.isAnimating());
    EXPECT_EQ(cell.rightConstant(), 140) << "20 points past the buttons";
    EXPECT_TRUE(delegate.calls.isEmpty()) << "told only at the release";
    ASSERT_TRUE(waitUntil([this] { return !cell.isAnimating(); })) << "the spring runs by itself";
    EXPECT_TRUE(restsOpen());
    releaseMouse(&cell, held);
    cell.finishAnimation();
    EXPECT_TRUE(restsOpen());
    EXPECT_EQ(delegate.calls, QStringList{"open"});
}

TEST_F(Cell, WithoutSwipingDragsDoNothingAndTapsStillCount)
{
    cell.setIsSwipe(false);
    int taps = 0;
    QObject::connect(&cell, &SwipeableCell::tapped, [&taps] { ++taps; });
    drag(-100);
    EXPECT_TRUE(restsClosed());
    // Not even a pan told to it directly moves it (no user path gets there
    // without the mouse, but the list's own code could).
    cell.panThisCell(SwipeableCell::PanState::Began, {});
    cell.panThisCell(SwipeableCell::PanState::Changed, {-100, 0});
    EXPECT_TRUE(restsClosed());
    click(&cell, QPoint(100, 30));
    EXPECT_EQ(taps, 1);
    ASSERT_TRUE(cell.hasFocus()) << "a click gives the row the keyboard";
    pressKey(Qt::Key_Delete);
    rightClick(&cell, QPoint(100, 30));
    EXPECT_EQ(cell.findChild<QMenu *>(), nullptr);
    EXPECT_TRUE(delegate.calls.isEmpty());
}

TEST_F(Cell, OpeningAndClosingTellTheDelegateReuseDoesNot)
{
    cell.closeCell();
    EXPECT_EQ(delegate.calls, QStringList{"close"}) << "even when nothing moves";
    EXPECT_TRUE(restsClosed());
    cell.openCell();
    EXPECT_TRUE(restsOpen()) << "at once";
    cell.prepareForReuse();
    EXPECT_TRUE(restsClosed());
    EXPECT_EQ(delegate.calls, (QStringList{"close", "open"}));

    // A pan cancelled with Esc goes back where it began, and says so.
    cell.openCell();
    delegate.calls.clear();
    const QPoint held = drag(70, false);
    EXPECT_EQ(cell.rightConstant(), 50);
    EXPECT_EQ(cell.contentOffset(), -50);
    pressKey(Qt::Key_Escape);
    releaseMouse(&cell, held);
    cell.finishAnimation();
    EXPECT_TRUE(restsOpen());
    EXPECT_EQ(delegate.calls, QStringList{"open"});
}

// Right after its delete button, the row swings shut: a swipe begun at once,
// where the button still shows, is a swipe of the row and opens it again;
// it deletes nothing more.
TEST_F(Cell, ASwipeWhileSwingingShutOpensTheRowAgain)
{
    delegate.closesOnDelete = true;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_NO_FATAL_FAILURE(swipeOpen(&cell));
        EXPECT_TRUE(restsOpen());
        click(cell.button1());
        ASSERT_TRUE(cell.isAnimating()) << "swinging shut";
        ASSERT_LT(cell.contentOffset(), -50) << "the button still shows";
    }
    ASSERT_NO_FATAL_FAILURE(swipeOpen(&cell));
    EXPECT_TRUE(restsOpen());
    EXPECT_EQ(delegate.calls, (QStringList{"open", "delete", "open", "delete", "open"}));
}

TEST_F(Cell, ButtonsMenuAndDeleteKeyReachTheDelegate)
{
    cell.openCell();
    delegate.calls.clear();
    click(cell.button1());
    click(cell.button2());
    EXPECT_EQ(delegate.calls, (QStringList{"delete", "edit"}));

    delegate.calls.clear();
    cell.closeCell();
    delegate.calls.clear();
    // A click on the closed row gives it the keyboard; Delete deletes.
    click(&cell, QPoint(100, 30));
    pressKey(Qt::Key_Delete);
    EXPECT_EQ(delegate.calls, QStringList{"delete"});

    rightClick(&cell, QPoint(100, 30));
    QMenu *menu = waitForMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("swipeableCellMenu"));
    const QList<QAction *> actions = menu->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(0)->text(), QStringLiteral("编辑"));
    EXPECT_EQ(actions.at(1)->text(), QStringLiteral("删除"));
    ASSERT_TRUE(chooseMenuEntry(QStringLiteral("编辑")));
    EXPECT_EQ(delegate.calls, (QStringList{"delete", "edit"}));
    ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
    processDeferredDeletes();

    // Anything but the two buttons is only logged: a guard no user reaches
    // (only the cell's own buttons are connected), so it is called directly.
    QObject stranger;
    const LogCapture log(LogCapture::everyCategory);
    cell.buttonClicked(&stranger);
    EXPECT_TRUE(log.contains(QStringLiteral("Clicked unknown button!")));
    EXPECT_EQ(delegate.calls, (QStringList{"delete", "edit"}));

    cell.setDelegate(nullptr);
    cell.openCell();
    click(cell.button1()); // no delegate: nothing to tell
}

} // namespace

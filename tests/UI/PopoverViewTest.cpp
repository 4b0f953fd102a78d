// The popover list: its heights, where it hangs, its check mark by row and
// what it tells its user.
#include "UI/Kit/PopoverTableViewCell.h"
#include "UI/Kit/PopoverView.h"
#include "support/EventLoop.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

QStringList titlesOf(int count)
{
    QStringList titles;
    for (int i = 0; i < count; ++i)
        titles.append(QStringLiteral("水壶%1").arg(i + 1));
    return titles;
}

TEST(PopoverGeometry, ContentHeightIsTheRowsUpToTheGreatest)
{
    struct Row
    {
        int rows, maxHeight, height;
    };
    for (const Row &r : {Row{0, 400, 0}, Row{1, 400, 44}, Row{3, 400, 132}, Row{9, 400, 396}, Row{10, 400, 400},
                         Row{3, 132, 132}, Row{3, 100, 100}}) {
        EXPECT_EQ(PopoverView::contentHeightForRowCount(r.rows, r.maxHeight), r.height) << r.rows << " rows";
    }
}

TEST(PopoverGeometry, HangsBelowTheAnchorWithinTheHost)
{
    const QSize host(320, 568);
    const QSize content(150, 132);
    struct Row
    {
        const char *what;
        QPoint anchor;
        QRect frame;
        int tip;
    };
    const Row rows[] = {
        {"centred under the anchor", {160, 60}, {85, 60, 150, 140}, 75},
        {"kept off the left side", {20, 60}, {5, 60, 150, 140}, 15},
        {"kept off the right side", {310, 30}, {165, 30, 150, 140}, 136},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        const QRect frame = PopoverView::frameForAnchor(r.anchor, content, host);
        EXPECT_EQ(frame, r.frame);
        EXPECT_EQ(PopoverView::arrowTipX(r.anchor, frame), r.tip);
    }
    // The arrow's tip never leaves the straight part of the top edge.
    EXPECT_EQ(PopoverView::arrowTipX({0, 0}, {5, 0, 150, 140}), PopoverView::kCornerRadius + 8);
    EXPECT_EQ(PopoverView::arrowTipX({400, 0}, {5, 0, 150, 140}), 150 - PopoverView::kCornerRadius - 8);
}

TEST(PopoverGeometry, RowLayout)
{
    struct Row
    {
        QSize content, check;
        QRect checkmark, title;
    };
    const Row rows[] = {
        {{150, 44}, {13, 13}, {132, 15, 13, 13}, {18, 0, 114, 44}},
        {{200, 45}, {13, 13}, {182, 16, 13, 13}, {18, 0, 164, 45}},
        {{150, 10}, {13, 13}, {132, -2, 13, 13}, {18, 0, 114, 10}}, // floor((10 - 13) / 2)
    };
    for (const Row &r : rows) {
        EXPECT_EQ(PopoverTableViewCell::checkmarkFrame(r.content, r.check), r.checkmark);
        const QRect title = PopoverTableViewCell::titleFrame(r.content, r.check);
        EXPECT_EQ(title, r.title);
        // Centred: equal margins on both sides.
        EXPECT_EQ(title.left(), r.content.width() - 1 - title.right());
    }
}

class Popover : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(320, 568);
        host->show();
        processPostedEvents();
    }

    void TearDown() override
    {
        host.reset();
        processDeferredDeletes();
    }

    // A popover as the main shell makes it: width 150, greatest height 400,
    // the chosen row set before the callback, which records.
    PopoverView *show(const QStringList &titles, int chosen, bool animated = false)
    {
        PopoverView *made = PopoverView::popoverViewMaxWithContentSizeTitles(QSize(150, 400), titles);
        made->setSelectedIndex(chosen);
        made->setDidSelectedBlock([this](int index) { told.append(index); });
        made->showAtAnchorPointInViewAnimated(QPoint(260, 50), host.get(), animated);
        popover = made;
        return made;
    }

    // The rows whose check mark shows.
    QList<int> checked() const
    {
        QList<int> rows;
        for (int row = 0; row < popover->titles().size(); ++row) {
            if (!popover->cellForRow(row)->checkmarkView()->isHidden())
                rows.append(row);
        }
        return rows;
    }

    void tapRow(int row)
    {
        PopoverTableViewCell *cell = popover->cellForRow(row);
        if (scrollIntoView(cell))
            click(cell);
    }

    bool closed() { return waitUntil([this] { return popover.isNull(); }); }

    std::unique_ptr<QWidget> host;
    QPointer<PopoverView> popover;
    QList<int> told;
};

TEST_F(Popover, ThreeRowsFitWithoutScrolling)
{
    show(titlesOf(3), 0);
    EXPECT_EQ(popover->contentSize(), QSize(150, 132));
    EXPECT_EQ(popover->contentView()->size(), QSize(150, 132));
    EXPECT_EQ(popover->tableView()->height(), 132);
    EXPECT_EQ(popover->cellForRow(2)->geometry(), QRect(0, 88, 150, 44));
    EXPECT_EQ(popover->tableView()->verticalScrollBar()->maximum(), 0);
    // Hangs from the anchor, its body below the arrow.
    EXPECT_EQ(popover->geometry(), QRect(165, 50, 150, 132 + PopoverView::kArrowHeight));
    EXPECT_TRUE(popover->isVisible());
}

TEST_F(Popover, TenRowsAre400HighAndScroll)
{
    show(titlesOf(10), 0);
    EXPECT_EQ(popover->contentSize(), QSize(150, 400));
    QScrollBar *bar = popover->tableView()->verticalScrollBar();
    EXPECT_EQ(bar->maximum(), 10 * 44 - 400);
    turnWheel(popover->tableView()->viewport(), -1, QPoint(75, 200));
    EXPECT_GT(bar->value(), 0);
}

TEST_F(Popover, EveryRowButTheLastHasAFaintBottomLine)
{
    show(titlesOf(4), 0);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(popover->cellForRow(row)->isBottomLineShown(), row != 3) << row;
        EXPECT_EQ(popover->cellForRow(row)->titleLabel()->text(), QStringLiteral("水壶%1").arg(row + 1));
    }
    // White at 0.15 over the dark body: lighter than the body, far from white.
    PopoverTableViewCell *cell = popover->cellForRow(1);
    auto *line = cell->findChild<QWidget *>(QStringLiteral("CKBorderLine_16"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->geometry(), QRect(10, 43, 130, 1));
    const QImage picture = screenshot(host.get());
    const QPoint onLine = line->mapTo(host.get(), QPoint(20, 0));
    const QColor drawn = picture.pixelColor(onLine);
    const QColor body = picture.pixelColor(onLine - QPoint(0, 4));
    EXPECT_GT(drawn.lightness(), body.lightness());
    EXPECT_LT(drawn.lightness(), 128) << drawn.name().toStdString() << " over " << body.name().toStdString();
}

TEST_F(Popover, APresetMarksItsRowWithoutTellingAnyone)
{
    show(titlesOf(3), 2);
    EXPECT_EQ(checked(), QList<int>{2});
    // In the application's look the mark keeps its own small frame at the
    // right, clear of the title.
    PopoverTableViewCell *cell = popover->cellForRow(2);
    EXPECT_EQ(cell->checkmarkView()->geometry(), QRect(132, 15, 13, 13));
    EXPECT_EQ(cell->titleLabel()->geometry(), QRect(18, 0, 114, 44));
    EXPECT_EQ(popover->selectedIndex(), 2);
    EXPECT_TRUE(told.isEmpty());
}

// A sheet rule for another screen's "tableView" once painted the list white
// under its white titles: the switcher showed a blank list.
TEST_F(Popover, TheTitlesAreWhiteOnTheDarkBody)
{
    show(titlesOf(3), 0);
    PopoverTableViewCell *cell = popover->cellForRow(1);
    const QImage picture = screenshot(host.get());
    const QRect title(cell->titleLabel()->mapTo(host.get(), QPoint()), cell->titleLabel()->size());
    int brightest = 0;
    int darkest = 255;
    for (int x = title.left(); x <= title.right(); ++x) {
        const int lightness = picture.pixelColor(x, title.center().y()).lightness();
        brightest = std::max(brightest, lightness);
        darkest = std::min(darkest, lightness);
    }
    EXPECT_LT(darkest, 100) << "the body behind the title is dark";
    EXPECT_GT(brightest, 200) << "the title is light";
}

TEST_F(Popover, TappingTheChosenRowClosesAndTellsNothing)
{
    show(titlesOf(3), 1);
    tapRow(1);
    ASSERT_TRUE(closed());
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(Popover, TappingAnotherRowTellsItsIndexOnceAndMovesTheMark)
{
    // Chosen row 0 as made: the mark must leave row 0 for the new row.
    PopoverView *shown = show(titlesOf(3), 0, true);
    QList<QList<int>> marksAtClose;
    QObject::connect(shown, &PopoverView::dismissed, [this, &marksAtClose] { marksAtClose.append(checked()); });
    const QPointer<PopoverTableViewCell> other = popover->cellForRow(1);
    tapRow(2);
    // A tap while it fades away tells nothing; on a machine slow enough the
    // fade may be over before the second tap can come.
    if (other && other->isVisible())
        click(other);
    ASSERT_TRUE(closed());
    EXPECT_EQ(told, QList<int>{2});
    EXPECT_EQ(marksAtClose, QList<QList<int>>{{2}});
}

TEST_F(Popover, TappingOutsideClosesAndTellsNothing)
{
    show(titlesOf(3), 0);
    QPushButton *cancel = popover->cancelView();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->parentWidget(), host.get());
    EXPECT_EQ(cancel->geometry(), host->rect());
    // The layer follows the host's size.
    host->resize(400, 600);
    EXPECT_EQ(cancel->geometry(), QRect(0, 0, 400, 600));
    click(cancel, QPoint(20, 500));
    ASSERT_TRUE(closed());
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(host->findChild<QPushButton *>(QStringLiteral("cancelView")), nullptr);
}

TEST_F(Popover, EscClosesAndEnterChoosesTheHighlightedRow)
{
    show(titlesOf(3), 0);
    ASSERT_TRUE(popover->hasFocus()) << "a shown popover takes the keys";
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(closed());
    EXPECT_TRUE(told.isEmpty());

    // The keys start on the chosen row, marked at once; they stop at the ends.
    show(titlesOf(12), 1);
    EXPECT_EQ(popover->highlightedRow(), 1);
    EXPECT_TRUE(popover->cellForRow(1)->isHighlighted());
    ASSERT_TRUE(popover->hasFocus());
    pressKey(Qt::Key_Up);
    EXPECT_EQ(popover->highlightedRow(), 0);
    pressKey(Qt::Key_Up);
    EXPECT_EQ(popover->highlightedRow(), 0);
    for (int i = 0; i < 15; ++i)
        pressKey(Qt::Key_Down);
    EXPECT_EQ(popover->highlightedRow(), 11);
    // Tab walks the rows too, never out to what lies below.
    pressKey(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(popover->highlightedRow(), 10);
    pressKey(Qt::Key_Tab);
    EXPECT_TRUE(popover->hasFocus());
    EXPECT_TRUE(popover->cellForRow(11)->isHighlighted());
    EXPECT_FALSE(popover->cellForRow(1)->isHighlighted());
    // Scrolled to it.
    EXPECT_EQ(popover->tableView()->verticalScrollBar()->value(), 12 * 44 - 400);
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(closed());
    EXPECT_EQ(told, QList<int>{11});
}

TEST_F(Popover, RowsOfOneTitleEachCarryTheirOwnMark)
{
    const QStringList twins{QStringLiteral("我的水壶"), QStringLiteral("我的水壶"), QStringLiteral("办公室")};
    show(twins, 1);
    EXPECT_EQ(checked(), QList<int>{1});
    popover->setSelectedIndex(0);
    EXPECT_EQ(checked(), QList<int>{0});
    popover->setSelectedIndex(2);
    EXPECT_EQ(checked(), QList<int>{2});
    popover->setSelectedIndex(1);
    EXPECT_EQ(checked(), QList<int>{1});
    // A position outside the list marks no row.
    popover->setSelectedIndex(7);
    EXPECT_TRUE(checked().isEmpty());
    EXPECT_EQ(told, (QList<int>{0, 2, 1, 7}));

    tapRow(0);
    ASSERT_TRUE(closed());
    EXPECT_EQ(told.last(), 0);
}

TEST_F(Popover, GoesWithItsHost)
{
    show(titlesOf(3), 0);
    host.reset();
    EXPECT_TRUE(popover.isNull());
}

} // namespace

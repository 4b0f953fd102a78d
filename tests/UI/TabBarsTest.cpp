// The scroll tab bar and the grid tab bar: widths, heights, the lines drawn
// (rendered to a picture), choices and their delegates.
#include "UI/Kit/UIGridTabBar.h"
#include "UI/Kit/UIGridTabBarDelegate.h"
#include "UI/Kit/UIScrollTabBar.h"
#include "UI/Kit/UIScrollTabBarDelegate.h"
#include "support/EventLoop.h"
#include "support/WidgetHelpers.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Implements both tab-bar delegate interfaces and appends each reported index in call order, so a
// test can compare the whole sequence of callbacks, repeats included, with one list.
class RecordingTabDelegate : public QObject, public UIScrollTabBarDelegate, public UIGridTabBarDelegate
{
public:
    void scrollTabBarDidSelectIndex(UIScrollTabBar *, unsigned index) override { scroll.append(index); }
    void gridTabBarDidSelectIndex(UIGridTabBar *, unsigned index) override { grid.append(index); }
    // The two bars report into separate lists, so a grid callback can never pass for a scroll one.
    QList<unsigned> scroll;
    QList<unsigned> grid;
};

// Pure geometry helpers, checked with no widget.
TEST(ScrollTabBarGeometry, TabsShareTheWidthAndChoicesSnapToATab)
{
    // 320 points shared by 5 tabs gives 64 each, by 3 tabs 320/3 ≈ 106.667, and 0 tabs gives 0
    // rather than a division by zero.
    EXPECT_DOUBLE_EQ(UIScrollTabBar::buttonWidthFor(320, 5), 64);
    EXPECT_NEAR(UIScrollTabBar::buttonWidthFor(320, 3), 106.667, 1e-3);
    EXPECT_DOUBLE_EQ(UIScrollTabBar::buttonWidthFor(320, 0), 0);
    // Eight tabs would get 40 each, but the third argument, 52, is a floor that the width is
    // raised to.
    EXPECT_DOUBLE_EQ(UIScrollTabBar::buttonWidthFor(320, 8, 52), 52) << "never narrower than a title";
    // Tab 3 at width 64 starts at 3 × 64 = 192 and spans the bar's full 40 height.
    EXPECT_EQ(UIScrollTabBar::tabFrame(3, 64, 40), QRectF(192, 0, 64, 40));
    // The 9 × 6 marker is centred in the tab, (64 − 9) / 2 = 27.5, and sits on its bottom edge, 40
    // − 6 = 34.
    EXPECT_EQ(UIScrollTabBar::markerFrame(64, 40), QRectF(27.5, 34, 9, 6));

    // Each row is a scroll offset, a tab width and the expected boundary. An offset on a boundary
    // stays (0, 128), and any other moves forward to the next one: 1 and 63 go to 64, 100 goes to
    // 128. With width 106.667 the boundary at 107 keeps 107, while 108 goes on to 2 × 106.667 ≈
    // 213.
    const QList<std::tuple<int, qreal, int>> offsets{
        {0, 64, 0}, {128, 64, 128}, {1, 64, 64}, {63, 64, 64}, {100, 64, 128}, {107, 106.667, 107}, {108, 106.667, 213},
    };
    for (const auto &[offset, width, expected] : offsets)
        EXPECT_EQ(UIScrollTabBar::nextTabBoundary(offset, width), expected) << offset << " / " << width;
}

TEST(ScrollTabBar, FiveTabsOnAScreenWideBarHaveNothingToScroll)
{
    UIScrollTabBar bar;
    bar.resize(320, 40);
    bar.addItems({"功效", "食材", "节日", "自定义", "我的收藏"});
    ASSERT_EQ(bar.count(), 5);
    for (int index = 0; index < 5; ++index) {
        EXPECT_EQ(bar.itemAt(index)->geometry(), QRect(64 * index, 0, 64, 40)) << index;
        EXPECT_EQ(bar.itemAt(index)->property("tag").toInt(), index);
    }
    // Five 64-wide tabs fill exactly 320, so the bar has no scroll range.
    EXPECT_EQ(bar.horizontalScrollBar()->maximum(), 0);
    // The selection marker is created lazily and does not exist before any choice.
    EXPECT_EQ(bar.marker(), nullptr) << "made at the first choice";
}

TEST(ScrollTabBar, AChoiceMovesTheMarkerAndTellsTheDelegate)
{
    UIScrollTabBar bar;
    bar.resize(320, 40);
    bar.addItems({"功效", "食材", "节日", "自定义", "我的收藏"});
    bar.show();

    // Without a delegate the marker still moves.
    bar.setSelectItemIndex(1);
    // The marker is a child of the chosen tab button, so it moves along with that tab.
    ASSERT_NE(bar.marker(), nullptr);
    EXPECT_EQ(bar.marker()->parentWidget(), bar.itemAt(1));
    EXPECT_EQ(bar.selectItemIndex(), 1u);

    RecordingTabDelegate delegate;
    // Once a delegate is set, both a programmatic choice (2) and a click (4) are reported. Index 9
    // is past the five tabs, so it is neither reported nor changes the choice.
    bar.setTabBarDelegate(&delegate);
    bar.setSelectItemIndex(2);
    click(bar.itemAt(4));
    bar.setSelectItemIndex(9); // no such tab: nothing
    EXPECT_EQ(delegate.scroll, (QList<unsigned>{2, 4}));
    EXPECT_EQ(bar.selectItemIndex(), 4u);
    EXPECT_EQ(bar.marker()->parentWidget(), bar.itemAt(4));
    // The marker's 27.5 from markerFrame becomes 28 in integer widget geometry.
    EXPECT_EQ(bar.marker()->geometry(), QRect(28, 34, 9, 6));
    EXPECT_TRUE(bar.marker()->isVisible());
}

TEST(ScrollTabBar, ManyTabsScrollWithTheWheelAndAChoiceSnapsToATab)
{
    UIScrollTabBar bar;
    bar.resize(320, 40);
    QStringList texts;
    for (int index = 0; index < 12; ++index)
        texts.append(QStringLiteral("第%1组标签").arg(index + 1));
    bar.addItems(texts);
    bar.show();
    const qreal width = bar.btnWidth();
    // The titles are wider than a twelfth of 320 (about 26.7), so the content overflows the 320
    // viewport.
    ASSERT_GT(width, 320.0 / 12) << "as wide as the titles";
    ASSERT_GT(bar.horizontalScrollBar()->maximum(), 0);

    // One wheel notch on the viewport scrolls by exactly one rounded tab width.
    turnWheel(bar.viewport(), -1, QPoint(100, 20));
    EXPECT_EQ(bar.horizontalScrollBar()->value(), qRound(width)) << "one tab per turn";

    // From half a tab in, choosing tab 3 scrolls asynchronously, hence the wait, forward to the
    // boundary at one tab width, as nextTabBoundary computes.
    bar.horizontalScrollBar()->setValue(qRound(width / 2));
    bar.setSelectItemIndex(3);
    ASSERT_TRUE(waitUntil([&] { return bar.horizontalScrollBar()->value() == qRound(width); }))
        << "forward to the next tab boundary";
}

TEST(GridTabBarGeometry, HeightsFramesAndLines)
{
    // Each row is an item count and the expected height with 4 items per 40-high row; the rows
    // round up, so 0 → 0, 1–4 → 40, 5–8 → 80 and 9 → 120.
    const QList<std::tuple<int, qreal>> heights{{0, 0}, {1, 40}, {4, 40}, {5, 80}, {6, 80}, {8, 80}, {9, 120}};
    for (const auto &[count, height] : heights)
        EXPECT_DOUBLE_EQ(UIGridTabBar::heightFor(count, 4, 40), height) << count;
    // Item 5, with 4 per row, is at row 1, column 1, so its origin is (80, 40); the 80 × 40 cell
    // shrinks by one point on each side to 79 × 39, leaving room for the separators.
    EXPECT_EQ(UIGridTabBar::itemFrame(5, 4, 80, 40), QRectF(80, 40, 79, 39));

    // Six items, four to a row: a line under each row, and lines right of
    // every item but those of the last column.
    QList<QLineF> expected;
    // The bar emits one full-width horizontal line per item, so row 0's four items give four
    // identical lines at y 40 and row 1's two items give two at y 80.
    for (int index = 0; index < 4; ++index)
        expected.append(QLineF(0, 40, 320, 40));
    for (int index = 0; index < 2; ++index)
        expected.append(QLineF(0, 80, 320, 80));
    // The vertical lines sit right of columns 0–2 in row 0 (x 80, 160, 240) and right of items 4
    // and 5 in row 1 (x 80, 160); there is none at 240 in row 1 because no item 6 exists.
    expected += {QLineF(80, 0, 80, 40), QLineF(160, 0, 160, 40), QLineF(240, 0, 240, 40), QLineF(80, 40, 80, 80),
                 QLineF(160, 40, 160, 80)};
    QList<QLineF> lines = UIGridTabBar::separatorLines(6, 4, 80, 40, 320);
    // Both lists are sorted lexicographically by their endpoints, so the comparison ignores the
    // order in which separatorLines emits its lines.
    const auto order = [](const QLineF &a, const QLineF &b) {
        return std::tuple(a.x1(), a.y1(), a.x2(), a.y2()) < std::tuple(b.x1(), b.y1(), b.x2(), b.y2());
    };
    std::sort(lines.begin(), lines.end(), order);
    std::sort(expected.begin(), expected.end(), order);
    EXPECT_EQ(lines, expected);
    // Five to a row: a line right of column 3 too, none right of column 4.
    const QList<QLineF> five = UIGridTabBar::separatorLines(5, 5, 64, 40, 320);
    EXPECT_TRUE(five.contains(QLineF(256, 0, 256, 40)));
    EXPECT_FALSE(five.contains(QLineF(320, 0, 320, 40)));

    // Item 5 spans x 80–160 in row 1 (y 40–80). Its bar is centred at 120, running 120 ± 16, and
    // is drawn at y 70, 30 below the row's top.
    EXPECT_EQ(UIGridTabBar::selectionBar(5, 6, 4, 80, 40), QLineF(104, 70, 136, 70)) << "row 1, column 1";
    EXPECT_EQ(UIGridTabBar::selectionBar(6, 6, 4, 80, 40), std::nullopt) << "no such item";
}

// Compares only the RGB part, so alpha differences in the rendered image are ignored.
bool isColour(const QImage &image, int x, int y, const QColor &color)
{
    return image.pixelColor(x, y).rgb() == color.rgb();
}

TEST(GridTabBar, SixItemsDrawTwoRowsOfSeparatorsAndTheChosenItemsBar)
{
    UIGridTabBar bar;
    bar.setItemHeight(40);
    bar.setItemNumInRow(4);
    // The height given here is replaced once items are added: 6 items at 4 per row make 2 rows of
    // 40.
    bar.resize(320, 10);
    bar.addItems({"养颜", "安神", "清热", "花茶", "五谷", "汤羹"});
    EXPECT_EQ(bar.height(), 80);
    EXPECT_EQ(bar.itemAt(5)->geometry(), QRect(80, 40, 79, 39));

    bar.setSelectItemIndex(5);
    const QImage image = screenshot(&bar);
    const QColor line = UIGridTabBar::kLineColor;
    // The sampled pixels sit one point before the separator positions (40 and 80 down, 80/160/240
    // across), where the lines are rendered.
    EXPECT_TRUE(isColour(image, 10, 39, line)) << "under row 0";
    EXPECT_TRUE(isColour(image, 300, 79, line)) << "under row 1, across the bar";
    for (const int x : {79, 159, 239})
        EXPECT_TRUE(isColour(image, x, 20, line)) << "right of column " << x / 80;
    EXPECT_FALSE(isColour(image, 319, 20, line)) << "nothing right of the last column";
    EXPECT_TRUE(isColour(image, 159, 60, line)) << "right of item 5";
    EXPECT_FALSE(isColour(image, 239, 60, line)) << "no item 6, no line";
    // The point (120, 70) is the middle of item 5's selection bar, as computed by selectionBar.
    EXPECT_TRUE(isColour(image, 120, 70, UIGridTabBar::kSelectionColor)) << "under item 5";
    EXPECT_FALSE(isColour(image, 40, 30, UIGridTabBar::kSelectionColor));
    EXPECT_FALSE(isColour(image, 40, 20, line)) << "inside an item";
}

TEST(GridTabBar, AChoiceMarksOneItemAndTellsTheDelegate)
{
    UIGridTabBar bar;
    bar.resize(320, 10);
    bar.addItems({"养颜", "安神", "清热", "花茶", "五谷", "汤羹"});
    bar.show();

    bar.setSelectItemIndex(5); // no delegate: the choice is still made
    for (int index = 0; index < 6; ++index)
        EXPECT_EQ(bar.itemAt(index)->isChecked(), index == 5) << index;

    RecordingTabDelegate delegate;
    bar.setTabBarDelegate(&delegate);
    click(bar.itemAt(2));
    click(bar.itemAt(2)); // a second tap leaves it chosen
    // Index 6 is past the six items, so it is not reported and item 2 stays the checked one.
    bar.setSelectItemIndex(6);
    // The second tap on an already chosen item is still reported, giving index 2 twice.
    EXPECT_EQ(delegate.grid, (QList<unsigned>{2, 2}));
    for (int index = 0; index < 6; ++index)
        EXPECT_EQ(bar.itemAt(index)->isChecked(), index == 2) << index;
    const QImage image = screenshot(&bar);
    // Item 2 is at row 0, column 2, spanning x 160–240, so (200, 30) is the centre of its bar, 30
    // below the row's top.
    EXPECT_TRUE(isColour(image, 200, 30, UIGridTabBar::kSelectionColor));
}

TEST(GridTabBar, EmptyAndRefilled)
{
    UIGridTabBar bar;
    bar.resize(320, 10);
    // An empty list makes zero rows and so zero height.
    bar.addItems({});
    EXPECT_EQ(bar.height(), 0);
    bar.addItems({"养颜", "安神", "清热", "花茶", "五谷"});
    bar.setSelectItemIndex(3);
    // removeAllItems clears the items and the height but keeps selectItemIndex at 3. After a
    // refill with one item, index 3 does not exist, so nothing is checked and no selection bar is
    // drawn.
    bar.removeAllItems();
    EXPECT_EQ(bar.count(), 0);
    EXPECT_EQ(bar.height(), 0);
    EXPECT_EQ(bar.selectItemIndex(), 3u) << "the choice stays";
    bar.addItems({"当季"});
    EXPECT_EQ(bar.height(), 40);
    EXPECT_FALSE(bar.itemAt(0)->isChecked());
    bar.resize(320, 40);
    const QImage image = screenshot(&bar);
    EXPECT_FALSE(isColour(image, 40, 30, UIGridTabBar::kSelectionColor)) << "no bar under a missing item";
    // The separator under the single row is still drawn.
    EXPECT_TRUE(isColour(image, 10, 39, UIGridTabBar::kLineColor));
}

} // namespace

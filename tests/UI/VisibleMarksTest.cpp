// The marks a user must make out that are not texts: the bar's picture
// buttons, a switch's edge, the grid's selection bar, the focus ring of an
// alert's button, the edges of segments and fields and a wheel's band, each
// read from the rendered picture against what is drawn behind it: every one
// reaches WCAG's 3:1 for non-text contrast. Selected text in a field reads
// as any text does (4.5:1).
#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/PlaceholderViewController.h"
#include "UI/Foundation/UIAlertView.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Kit/CKSegmentControl.h"
#include "UI/Kit/PageControl.h"
#include "UI/Kit/PickerView.h"
#include "UI/Kit/PickerViewDataSource.h"
#include "UI/Kit/UIGridTabBar.h"
#include "support/EventLoop.h"
#include "support/TextContrast.h"
#include "support/WidgetHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace visible_marks {

QImage shownPicture(QWidget *window)
{
    window->show();
    EXPECT_TRUE(waitUntilInView(window));
    processPostedEvents();
    return screenshot(window);
}

// Where a picture-only bar button's picture lies in window.
QRect iconIn(const QWidget *window, const QAbstractButton *button)
{
    const QRect icon = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, button->iconSize(), button->rect());
    return QRect(button->mapTo(window, icon.topLeft()), icon.size());
}

struct BarButton
{
    const char *name;
    QColor ground; // invalid: the bar's own light picture
    const char *image; // null: the back button
};

const BarButton kBarButtons[] = {
    {"back on the light bar", QColor(), nullptr},
    {"add on the light bar", QColor(), "add_kettle"},
    {"search on the light bar", QColor(), "search"},
    {"menu on the light bar", QColor(), "nav_menu"},
    {"back on a dark bar", QColor(38, 84, 112), nullptr},
    {"add on a dark bar", QColor(38, 84, 112), "add_kettle"},
};

// A picture button turns dark on the light bar as its title does, and stays
// white on a dark one; a bar that changes from one to the other takes its
// buttons with it.
TEST(VisibleMarks, EveryBarButtonStandsOutFromItsBar)
{
    for (const BarButton &row : kBarButtons) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<QWidget> window = groundWindow(80, Qt::white);
        auto *bar = new NavigationBar;
        window->layout()->addWidget(bar);
        auto *item = new NavigationItem(bar);
        item->setTitle(QStringLiteral("水壶列表"));
        // The colour comes after the buttons, as a screen sets it when it appears.
        if (row.image)
            item->setRightBarButtonItem(NavigationItem::barButtonWithImage(QString::fromLatin1(row.image), QString()));
        bar->showItem(item, !row.image);
        if (row.ground.isValid())
            bar->setBackgroundColor(row.ground);
        QAbstractButton *button = row.image ? item->rightBarButtonItem() : bar->backButton();
        const QImage picture = shownPicture(window.get());
        const TextColours colours = textColoursIn(picture, iconIn(window.get(), button));
        EXPECT_GE(colours.contrast(), kDiscernible)
            << colours.text.name().toStdString() << " on " << colours.background.name().toStdString();
    }
}

// An off switch on a white row: the pill's edge and the knob's edge all
// round, each against the row and the pill's fill on either side; as the
// window draws it at its own scale (one picture a point), and the picture
// of two pixels a point that a window of that scale takes.
TEST(VisibleMarks, AnOffSwitchShowsItsEdgesOnAWhiteRow)
{
    const QColor row = UIDefaultStyle::designColours().value(QStringLiteral("surface"));
    std::unique_ptr<QWidget> window = groundWindow(80, row);
    auto *toggle = new QCheckBox;
    toggle->setProperty("look", "switch");
    window->layout()->addWidget(toggle);
    shownPicture(window.get());
    QStyleOptionButton option;
    option.initFrom(toggle);
    const QRect indicator = toggle->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, toggle);
    ASSERT_EQ(indicator.size(), QSize(51, 31));
    const qreal scale = window->devicePixelRatioF();
    const QRect around(toggle->mapTo(window.get(), indicator.topLeft()) - QPoint(2, 2), indicator.size() + QSize(4, 4));
    const SwitchEdges drawn =
        offSwitchEdges(drawnIn(window.get(), around, scale), QRect(QPoint(2, 2), indicator.size()), scale);
    EXPECT_GE(drawn.pill, kDiscernible) << "the pill's edge";
    EXPECT_GE(drawn.knob, kDiscernible) << "the knob's edge";

    QImage sharp(around.size() * 2, QImage::Format_RGB32);
    sharp.fill(row);
    QImage picture(QStringLiteral(":/images/switch_off@2x.png"));
    ASSERT_EQ(picture.size(), QSize(102, 62));
    // Its pixels one for one (the name's "@2x" gives it two pixels a point).
    picture.setDevicePixelRatio(1);
    QPainter(&sharp).drawImage(QPoint(4, 4), picture);
    const SwitchEdges twice = offSwitchEdges(sharp, QRect(QPoint(2, 2), indicator.size()), 2);
    EXPECT_GE(twice.pill, kDiscernible) << "the pill's edge, two pixels a point";
    EXPECT_GE(twice.knob, kDiscernible) << "the knob's edge, two pixels a point";
}

// A switch the keyboard reaches shows its focus: round its box, away from
// the rounded corners, every pixel of the ring differs from the same pixel
// unfocused by 3:1.
TEST(VisibleMarks, AFocusedSwitchShowsItsFocus)
{
    std::unique_ptr<QWidget> window = groundWindow(80, UIDefaultStyle::designColours().value(QStringLiteral("surface")));
    auto *before = new QPushButton(QStringLiteral("上一项"));
    auto *toggle = new QCheckBox;
    toggle->setProperty("look", "switch");
    window->layout()->addWidget(before);
    window->layout()->addWidget(toggle);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(waitForWindowActive(window.get()));
    before->setFocus();
    processPostedEvents();
    const QRect box(toggle->mapTo(window.get(), QPoint()), toggle->size());
    const QImage resting = drawnIn(window.get(), box, 1);
    pressKey(Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([toggle] { return toggle->hasFocus(); }));
    processPostedEvents();
    const QImage focused = drawnIn(window.get(), box, 1);
    double worst = 21;
    const int corner = 8;
    const auto compare = [&](int x, int y) {
        worst = std::min(worst, contrastRatio(focused.pixelColor(x, y), resting.pixelColor(x, y)));
    };
    for (int x = corner; x < box.width() - corner; ++x) {
        compare(x, 0);
        compare(x, box.height() - 1);
    }
    for (int y = corner; y < box.height() - corner; ++y) {
        compare(0, y);
        compare(box.width() - 1, y);
    }
    EXPECT_GE(worst, kDiscernible);
}

// The short bar under the chosen tag, against the white row under it.
TEST(VisibleMarks, TheGridsSelectionBarStandsOutFromItsRow)
{
    std::unique_ptr<QWidget> window = groundWindow(120, Qt::white);
    auto *grid = new UIGridTabBar;
    window->layout()->addWidget(grid);
    grid->addItems({QStringLiteral("花茶"), QStringLiteral("养生"), QStringLiteral("炖汤")});
    grid->setSelectItemIndex(1);
    const QImage picture = shownPicture(window.get());
    const QPushButton *chosen = grid->itemAt(1);
    // The bar lies 10 points above the bottom of its row, under the middle.
    const QPoint bar = grid->mapTo(window.get(), QPoint(chosen->geometry().center().x(),
                                                        qRound((chosen->geometry().top() + grid->itemHeight()) - 10)));
    const QColor mark = picture.pixelColor(bar);
    const QColor behind = picture.pixelColor(bar + QPoint(0, 4));
    EXPECT_GE(contrastRatio(mark, behind), kDiscernible) << mark.name().toStdString() << " on " << behind.name().toStdString();
}

// An alert's focused button (Enter answers it) against the panel.
TEST(VisibleMarks, TheFocusedAlertButtonShowsItsFocus)
{
    AppWindow window;
    window.setRootViewController(new PlaceholderViewController(QStringLiteral("首页")));
    window.makeKeyAndVisible();
    window.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return window.isActiveWindow(); }));
    UIAlertViewEx::ask(std::nullopt, QStringLiteral("确定删除这个水壶吗？"), 1, &window, [](int) {});
    QPushButton *focused = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        focused = qobject_cast<QPushButton *>(QApplication::focusWidget());
        return UIAlertViewEx::visibleAlert() && focused && focused->property("alertButton").isValid();
    }));
    processPostedEvents();
    const QImage picture = screenshot(&window);
    // The button's left edge, next to the other button.
    const QRect edge(focused->mapTo(&window, QPoint(0, 8)), QSize(6, focused->height() - 16));
    const TextColours colours = textColoursIn(picture, edge);
    EXPECT_GE(colours.contrast(), kDiscernible)
        << colours.text.name().toStdString() << " on " << colours.background.name().toStdString();
    EXPECT_TRUE(answerAlert(focused->text()));
}

// A field or a segment in a window of its ground colour, and where its edge
// is read: a small patch across the edge, mostly what lies outside, the edge
// and a little of what lies inside.
struct Edge
{
    const char *name;
    QColor ground;
    std::function<QWidget *(QWidget *window)> make; // returns the marked widget
    std::function<QRect(const QWidget *marked)> patch; // in the marked widget
};

// Across the middle of a widget's left edge.
QRect leftEdge(const QWidget *widget)
{
    return QRect(-4, widget->height() / 2 - 4, 7, 8);
}

QWidget *field(QWidget *window)
{
    auto *line = new QLineEdit;
    window->layout()->addWidget(line);
    return line;
}

QWidget *segments(QWidget *window)
{
    auto *control = new CKSegmentControl;
    control->setItems({QStringLiteral("开"), QStringLiteral("关")});
    control->setSelectedSegmentIndex(0);
    window->layout()->addWidget(control);
    // The segment not chosen: its white fill on the white row.
    return control->findChild<QPushButton *>(QStringLiteral("segment1"));
}

// Across the middle of a segment's top edge.
QRect topEdge(const QWidget *widget)
{
    return QRect(widget->width() / 2 - 4, -4, 8, 7);
}

TEST(VisibleMarks, EveryControlsEdgeStandsOutFromItsGround)
{
    const auto &colour = UIDefaultStyle::designColours();
    const Edge edges[] = {
        {"a field on a white row", colour.value(QStringLiteral("surface")), field, leftEdge},
        {"a field on the light ground", colour.value(QStringLiteral("ground")), field, leftEdge},
        {"a field on the grouped ground", colour.value(QStringLiteral("groupedGround")), field, leftEdge},
        {"a segment not chosen on a white row", colour.value(QStringLiteral("surface")), segments, topEdge},
        {"a segment not chosen on the light ground", colour.value(QStringLiteral("ground")), segments, topEdge},
    };
    for (const Edge &row : edges) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<QWidget> window = groundWindow(120, row.ground);
        const QWidget *marked = row.make(window.get());
        ASSERT_NE(marked, nullptr);
        const QImage picture = shownPicture(window.get());
        const QRect patch = row.patch(marked);
        const TextColours colours = textColoursIn(picture, QRect(marked->mapTo(window.get(), patch.topLeft()), patch.size()));
        EXPECT_GE(colours.contrast(), kDiscernible)
            << colours.text.name().toStdString() << " on " << colours.background.name().toStdString();
    }
}

// Text selected in a field: white on the selection's colour.
TEST(VisibleMarks, SelectedTextInAFieldReads)
{
    std::unique_ptr<QWidget> window = groundWindow(80, Qt::white);
    auto *line = new QLineEdit;
    line->setAccessibleName(QStringLiteral("水壶名称"));
    window->layout()->addWidget(line);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow(); }));
    typeInto(line, QStringLiteral("客厅的水壶"));
    pressKey(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return line->selectedText() == QStringLiteral("客厅的水壶"); }));
    processPostedEvents();
    const QImage picture = screenshot(window.get());
    // The letters, from the text's start to the cursor after them.
    const QRect cursor = line->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QRect letters(QPoint(line->contentsRect().left() + 6, cursor.top() + 1),
                        QPoint(cursor.left() - 2, cursor.bottom() - 1));
    const TextColours colours = textColoursIn(picture, QRect(line->mapTo(window.get(), letters.topLeft()), letters.size()));
    EXPECT_GE(colours.contrast(), kReadable)
        << colours.text.name().toStdString() << " on " << colours.background.name().toStdString();
}

// One column of three rows.
class ThreeRows : public PickerViewDataSource
{
public:
    int numberOfComponentsInPickerView(const PickerView *) const override { return 1; }
    int pickerViewNumberOfRowsInComponent(const PickerView *, int) const override { return 3; }
    QString pickerViewTitleForRowForComponent(const PickerView *, int row, int) const override
    {
        return QString::number(row + 1);
    }
    int pickerViewWidthForComponent(const PickerView *, int) const override { return 0; }
};

// The band's top line at the wheel's left end, away from the rows' text,
// against the band under it; once the wheel has the keyboard, its focus
// ring differs from the unfocused look by 3:1 (not in hue alone).
TEST(VisibleMarks, AWheelsBandAndItsFocusStandOut)
{
    std::unique_ptr<QWidget> window = groundWindow(240, Qt::white);
    // What has the keyboard first, as a sheet's field would.
    auto *other = new QLineEdit;
    window->layout()->addWidget(other);
    ThreeRows rows;
    auto *wheel = new PickerView;
    wheel->setAccessibleName(QStringLiteral("数值"));
    wheel->setDataSource(&rows);
    wheel->setFixedHeight(5 * PickerView::kRowHeight);
    window->layout()->addWidget(wheel);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow() && other->hasFocus(); }));
    const int top = wheel->height() / 2 - PickerView::kRowHeight / 2;
    const QPoint line = wheel->mapTo(window.get(), QPoint(4, top));
    processPostedEvents();
    const QImage unfocused = screenshot(window.get());
    EXPECT_GE(contrastRatio(unfocused.pixelColor(line), unfocused.pixelColor(line + QPoint(0, 3))), kDiscernible)
        << unfocused.pixelColor(line).name().toStdString() << " on " << unfocused.pixelColor(line + QPoint(0, 3)).name().toStdString();

    click(wheel, QPoint(wheel->width() / 2, wheel->height() / 2));
    ASSERT_TRUE(waitUntil([&] { return wheel->hasFocus(); }));
    processPostedEvents();
    const QImage focused = screenshot(window.get());
    // The strongest change along the band's top edge and just inside it.
    double change = 1;
    for (const QPoint &at : {line, line + QPoint(0, 1), line + QPoint(0, 2)})
        change = std::max(change, contrastRatio(focused.pixelColor(at), unfocused.pixelColor(at)));
    EXPECT_GE(change, kDiscernible) << "the focus shows in hue alone";
}

// A banner's or a guide's page dots over the lightest, a bright and the
// darkest picture: the other pages' dots against what lies between them,
// and the current page's dot against theirs.
TEST(VisibleMarks, ThePageDotsShowOnAnyPicture)
{
    for (const QColor &picture : {QColor(Qt::white), QColor(13, 220, 239), QColor(Qt::black)}) {
        SCOPED_TRACE(picture.name().toStdString());
        std::unique_ptr<QWidget> window = groundWindow(80, picture);
        auto *dots = new PageControl;
        dots->setNumberOfPages(3);
        dots->setCurrentPage(1);
        window->layout()->addWidget(dots);
        const QImage shown = shownPicture(window.get());
        const auto at = [&](QPoint point) { return shown.pixelColor(dots->mapTo(window.get(), point)); };
        const QRect first = PageControl::dotRect(0, dots->size(), 3);
        const QColor other = at(first.center());
        const QColor current = at(PageControl::dotRect(1, dots->size(), 3).center());
        const QColor between = at(QPoint((first.right() + PageControl::dotRect(1, dots->size(), 3).left()) / 2, first.center().y()));
        EXPECT_GE(contrastRatio(other, between), kDiscernible) << other.name().toStdString() << " on " << between.name().toStdString();
        EXPECT_GE(contrastRatio(current, other), kDiscernible) << current.name().toStdString() << " by " << other.name().toStdString();
    }
}

} // namespace visible_marks

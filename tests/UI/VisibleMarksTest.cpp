// The marks a user must make out that are not texts: the bar's picture
// buttons, a switch's edge, the grid's selection bar and the focus ring of
// an alert's button, each read from the rendered picture against what is
// drawn behind it: every one reaches WCAG's 3:1 for non-text contrast.
#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/PlaceholderViewController.h"
#include "UI/Foundation/UIAlertView.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Kit/UIGridTabBar.h"
#include "support/EventLoop.h"
#include "support/TextContrast.h"
#include "support/WidgetHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVBoxLayout>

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

// An off switch on a white row: the pill's edge, where the knob is not.
TEST(VisibleMarks, AnOffSwitchShowsItsEdgeOnAWhiteRow)
{
    std::unique_ptr<QWidget> window = groundWindow(80, UIDefaultStyle::designColours().value(QStringLiteral("surface")));
    auto *toggle = new QCheckBox;
    toggle->setProperty("look", "switch");
    window->layout()->addWidget(toggle);
    const QImage picture = shownPicture(window.get());
    QStyleOptionButton option;
    option.initFrom(toggle);
    const QRect indicator = toggle->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, toggle);
    ASSERT_GE(indicator.width(), 40);
    // The right quarter, away from the knob, edge included.
    const QRect right(indicator.right() - indicator.width() / 4, indicator.top() - 1, indicator.width() / 4 + 2,
                      indicator.height() + 2);
    const TextColours colours = textColoursIn(picture, QRect(toggle->mapTo(window.get(), right.topLeft()), right.size()));
    EXPECT_GE(colours.contrast(), kDiscernible)
        << colours.text.name().toStdString() << " on " << colours.background.name().toStdString();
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

} // namespace visible_marks

// The main shell against the stand-in and simulated kettles: the title
// follows the current kettle and its name, the popover switches kettles, the
// side menu shows the user and opens its screens, the kettles' messages show
// in the window.
#include "Service/User.h"
#include "UI/Foundation/ToastView.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/SideMenuViewController.h"
#include "UI/Foundation/BundleImage.h"
#include "UI/Foundation/ImageView.h"
#include "UI/Kit/ElidedLabel.h"
#include "UI/Kit/PopoverTableViewCell.h"
#include "UI/Kit/PopoverView.h"
#include "UI/Kit/ViewTag.h"
#include "UI/Main/HasKettlesViewController.h"
#include "UI/Main/LeftSideViewController.h"
#include "UI/Main/NoKettlesViewController.h"
#include "devcloud/PictureEndpoints.h"
#include "support/MainShellCloud.h"
#include "support/WidgetHelpers.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>

#include <functional>

namespace {

class MainShell : public MainShellCloud
{
protected:
    QString title() const { return mainScreen()->lblTitle()->text(); }

    LeftSideViewController *menu() const
    {
        return qobject_cast<LeftSideViewController *>(delegate->rootMenu()->leftMenuViewController());
    }

    QImage shownFigure() const
    {
        return menu()->figureImage();
    }

    // Opens the side menu with the main screen's menu button.
    void openMenu()
    {
        click(mainScreen()->navigationItem()->leftBarButtonItem());
        delegate->rootMenu()->finishTransition();
        ASSERT_TRUE(delegate->rootMenu()->isLeftMenuVisible());
    }
};

TEST_F(MainShell, WithoutAKettleTheTitleInvitesToAddOneAndDoesNothing)
{
    signIn();
    showMainShell();
    MainViewController *main = mainScreen();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(title(), "添加水壶");
    EXPECT_FALSE(main->arrowImageView()->isVisible());
    EXPECT_EQ(main->currentVC(), main->noKettlesVC());
    EXPECT_TRUE(main->noKettlesVC()->isVisible());
    EXPECT_FALSE(main->hasKettlesVC()->isVisible());
    // Without the arrow the words stand in the bar's middle (the hidden
    // arrow's room once put them 8 points to the left).
    const QWidget *words = main->titleView()->findChild<QLabel *>(QStringLiteral("lblTitle"));
    ASSERT_NE(words, nullptr);
    const QWidget *bar = main->navigationController()->navigationBar();
    const int middle = words->mapTo(bar, QPoint(words->width() / 2, 0)).x();
    EXPECT_LE(std::abs(middle - bar->width() / 2), 2) << middle << " in a bar " << bar->width() << " wide";

    click(qobject_cast<QAbstractButton *>(main->titleView()));
    processPostedEvents();
    EXPECT_EQ(shownPopover(), nullptr) << "no kettle to choose";
}

TEST_F(MainShell, TheCurrentKettleDecidesTitleBackgroundAndBody)
{
    signIn();
    showMainShell();
    const QList<KettlePtr> kettles = readKettles();
    ASSERT_GE(kettles.size(), 3);
    MainViewController *main = mainScreen();
    KettleManager &registry = services().kettles();
    ASSERT_TRUE(waitUntil([&] { return main->kettle() == registry.currentKettle() && main->kettle(); }));

    for (const KettlePtr &kettle : kettles) {
        SCOPED_TRACE(kettle->guid().toStdString());
        registry.setCurrentKettle(kettle);
        ASSERT_TRUE(waitUntil([&] { return main->kettle() == kettle; }));
        EXPECT_EQ(title(), kettle->name().value_or(QString()));
        EXPECT_TRUE(main->arrowImageView()->isVisible());
        EXPECT_EQ(main->bgImageView()->image(), kettle->type()->backImage());
        EXPECT_EQ(main->currentVC(), main->hasKettlesVC());
        EXPECT_EQ(main->hasKettlesVC()->kettle(), kettle);
        expectPanelShowsColourOf(kettle);
        EXPECT_EQ(main->hasKettlesVC()->navigationItem()->title(), kettle->name().value_or(QString()));
        EXPECT_TRUE(main->hasKettlesVC()->isVisible());
        EXPECT_FALSE(main->noKettlesVC()->isVisible());
    }

    // The current kettle deleted elsewhere (the kettle list): the next one,
    // then none.
    while (registry.currentKettle()) {
        const KettlePtr gone = registry.currentKettle();
        ASSERT_EQ(run(registry.rac_deleteKettle(gone)).values(), QList<bool>{true});
        ASSERT_TRUE(waitUntil([&] { return main->kettle() != gone; }));
        EXPECT_EQ(main->kettle(), registry.currentKettle());
    }
    EXPECT_EQ(title(), "添加水壶");
    EXPECT_EQ(main->currentVC(), main->noKettlesVC());
    EXPECT_TRUE(main->noKettlesVC()->isVisible());
}

TEST_F(MainShell, ARenameChangesTheTitleAtOnce)
{
    signIn();
    showMainShell();
    readKettles();
    const KettlePtr kettle = services().kettles().currentKettle();
    ASSERT_TRUE(kettle);
    ASSERT_TRUE(waitUntil([&] { return mainScreen()->kettle() == kettle; }));
    EXPECT_EQ(run(kettle->rac_modifyKettleName(QStringLiteral("客厅"))).values(), QList<bool>{true});
    EXPECT_TRUE(waitUntil([&] { return title() == "客厅"; })) << title().toStdString();

    // A name from the service is shown as it stands, never as markup.
    kettle->setName(QStringLiteral("<b>厨房</b>"));
    ASSERT_TRUE(waitUntil([&] { return title() == "<b>厨房</b>"; }));
    EXPECT_EQ(mainScreen()->lblTitle()->textFormat(), Qt::PlainText);

    // The kettle shown before no longer names the title.
    const QList<KettlePtr> listed = services().kettles().getNoDeleteKettles();
    const KettlePtr other = listed.value(0) == kettle ? listed.value(1) : listed.value(0);
    services().kettles().setCurrentKettle(other);
    ASSERT_TRUE(waitUntil([&] { return mainScreen()->kettle() == other; }));
    kettle->setName(QStringLiteral("旧壶"));
    processPostedEvents();
    EXPECT_EQ(title(), other->name().value_or(QString()));
}

TEST_F(MainShell, ThePopoverMarksTheCurrentKettleAndSwitchesToAnother)
{
    signIn();
    showMainShell();
    readKettles();
    KettleManager &registry = services().kettles();
    // The popover lists them in the registry's order.
    const QList<KettlePtr> kettles = registry.getNoDeleteKettles();
    registry.setCurrentKettle(kettles.value(2));
    ASSERT_TRUE(waitUntil([&] { return mainScreen()->kettle() == kettles.value(2); }));

    click(qobject_cast<QAbstractButton *>(mainScreen()->titleView()));
    ASSERT_TRUE(waitUntil([&] { return shownPopover() != nullptr; }));
    PopoverView *popover = shownPopover();
    QStringList names;
    for (const KettlePtr &kettle : registry.getNoDeleteKettles())
        names.append(kettle->name().value_or(QString()));
    EXPECT_EQ(popover->titles(), names);
    EXPECT_EQ(popover->selectedIndex(), 2);

    // Choosing the current kettle again changes nothing.
    click(popover->cellForRow(2));
    ASSERT_TRUE(waitUntil([&] { return shownPopover() == nullptr; })) << "a choice closes the popover";
    EXPECT_EQ(registry.currentKettle(), kettles.value(2));

    click(qobject_cast<QAbstractButton *>(mainScreen()->titleView()));
    ASSERT_TRUE(waitUntil([&] { return shownPopover() != nullptr; }));
    popover = shownPopover();
    click(popover->cellForRow(0));
    ASSERT_TRUE(waitUntil([&] { return mainScreen()->kettle() == kettles.value(0); }));
    EXPECT_EQ(registry.currentKettle(), kettles.value(0));
    EXPECT_EQ(title(), kettles.value(0)->name().value_or(QString()));
}

// A nickname too long for the menu shows its start and ends in "…" inside
// the menu's part of the window, instead of being cut at its edge.
TEST_F(MainShell, ALongNicknameInTheSideMenuEndsInAnEllipsis)
{
    const std::shared_ptr<User> user = signIn();
    showMainShell();
    const QString name = QStringLiteral("开头在这里的一个非常非常长的昵称ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    user->setNickName(name);
    openMenu();
    QListWidget *table = menu()->tableView();
    QWidget *cell = table->itemWidget(table->item(0));
    ASSERT_NE(cell, nullptr);
    auto *label = qobject_cast<ElidedLabel *>(ViewTag::viewWithTag(cell, 1002));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), name);
    const QString shown = label->shownText();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
    EXPECT_TRUE(name.startsWith(shown.chopped(1))) << shown.toStdString();
    const QWidget *viewport = table->viewport();
    EXPECT_TRUE(viewport->rect().contains(QRect(label->mapTo(viewport, QPoint()), label->size())))
        << "the name passes the menu's edge";
}

// An emoji in a name is drawn from the colour emoji font, not as an empty
// box: the menu's white text on its dark picture shows coloured pixels.
TEST_F(MainShell, AnEmojiInTheNicknameIsDrawnInColour)
{
    const std::shared_ptr<User> user = signIn();
    showMainShell();
    user->setNickName(QStringLiteral("小壶\U0001F600"));
    openMenu();
    QListWidget *table = menu()->tableView();
    QWidget *label = ViewTag::viewWithTag(table->itemWidget(table->item(0)), 1002);
    ASSERT_NE(label, nullptr);
    const QImage picture = label->grab().toImage();
    int coloured = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // The face's yellow: plainly red and green, little blue.
            if (pixel.red() > 180 && pixel.green() > 120 && pixel.blue() < 90)
                ++coloured;
        }
    }
    EXPECT_GE(coloured, 20) << "no colour emoji drawn";
}

TEST_F(MainShell, TheSideMenuShowsTheUserAndOpensEveryEntry)
{
    const std::shared_ptr<User> user = signIn();
    ASSERT_NE(user, nullptr);
    showMainShell();
    SideMenuViewController *root = delegate->rootMenu();
    ASSERT_NE(root, nullptr);
    LeftSideViewController *side = menu();
    ASSERT_NE(side, nullptr);
    QListWidget *table = side->tableView();
    ASSERT_EQ(table->count(), 5);
    const QStringList texts{"我的Tirro", "Tirro商城", "意见反馈", "关于软件"};
    for (int row = 1; row <= 4; ++row) {
        QWidget *cell = table->itemWidget(table->item(row));
        const QList<QLabel *> labels = cell->findChildren<QLabel *>();
        const auto text = std::find_if(labels.cbegin(), labels.cend(),
                                       [](QLabel *label) { return label->property("tag").toInt() == 1002; });
        ASSERT_NE(text, labels.cend());
        EXPECT_EQ((*text)->text(), texts.value(row - 1));
    }
    EXPECT_EQ(table->visualItemRect(table->item(0)).height(), LeftSideViewController::kUserRowHeight);
    EXPECT_EQ(table->visualItemRect(table->item(1)).height(), LeftSideViewController::kMenuRowHeight);

    const char *screens[] = {"UserInfoViewController", "KettleListViewController", "MallViewController",
                             "FeedbackViewController", "AboutViewController"};
    NavigationController *stack = delegate->mainNavVC();
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(screens[row]);
        openMenu();
        EXPECT_TRUE(side->isVisible());
        clickRow(table, row);
        root->finishTransition();
        stack->finishTransition();
        EXPECT_FALSE(root->isLeftMenuVisible());
        EXPECT_EQ(stack->topViewController()->objectName(), screens[row]);
        // The stack gave the pushed screen its "nav_back" button.
        QAbstractButton *back = stack->topViewController()->navigationItem()->leftBarButtonItem();
        ASSERT_NE(back, nullptr) << "nav_back";
        EXPECT_TRUE(back->isVisible());
        EXPECT_EQ(back->accessibleName(), "返回");
        EXPECT_FALSE(stack->navigationBar()->backButton()->isVisible()) << "in place of the bar's own";
        // Esc goes back, and so does the button.
        if (row % 2 == 0)
            pressKey(Qt::Key_Escape);
        else
            click(back);
        stack->finishTransition();
        processDeferredDeletes();
        EXPECT_EQ(stack->topViewController(), mainScreen());
    }
    EXPECT_FALSE(stack->navigationBar()->backButton()->isVisible()) << "the first screen has none";
    EXPECT_EQ(mainScreen()->navigationItem()->leftBarButtonItem()->accessibleName(), "菜单")
        << "the first screen keeps its own left button";

    // Esc and a click on the strip of content still in view close the menu.
    openMenu();
    pressKey(Qt::Key_Escape);
    root->finishTransition();
    EXPECT_FALSE(root->isLeftMenuVisible());
    EXPECT_TRUE(mainScreen()->isVisible());
    openMenu();
    QWidget *picture = findWidget<QWidget>(root, "sideMenuContentPicture");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->geometry(), root->contentFrameWhenOpen() & root->rect()) << "only the strip in view";
    click(picture);
    root->finishTransition();
    EXPECT_FALSE(root->isLeftMenuVisible());
}

TEST_F(MainShell, AnEntryOpensItsScreenOnceHoweverFastTheClicks)
{
    signIn();
    showMainShell();
    QListWidget *table = menu()->tableView();
    NavigationController *stack = delegate->mainNavVC();
    struct Row
    {
        const char *name;
        std::function<void()> clicks;
        const char *opened;
    };
    const Row rows[] = {
        {"a double click", [&] { doubleClickItem(table, table->model()->index(1, 0)); }, "KettleListViewController"},
        // The second entry is clicked while the menu is closing.
        {"a click on another entry at once",
         [&] {
             clickRow(table, 4);
             clickRow(table, 1);
         },
         "AboutViewController"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        openMenu();
        row.clicks();
        delegate->rootMenu()->finishTransition();
        stack->finishTransition();
        processDeferredDeletes();
        EXPECT_EQ(stack->viewControllers().size(), 2);
        EXPECT_EQ(stack->topViewController()->objectName(), row.opened);
        click(backButton(stack));
        stack->finishTransition();
        processDeferredDeletes();
        ASSERT_EQ(stack->topViewController(), mainScreen());
    }
}

TEST_F(MainShell, TheAvatarIsTheUsersPictureOrTheDefaultOne)
{
    const std::shared_ptr<User> user = signIn();
    ASSERT_NE(user, nullptr);
    showMainShell();
    const QImage fallback = BundleImage::imageNamed(QStringLiteral("default_figure")).toImage();
    // The demo user has no avatar address.
    EXPECT_EQ(shownFigure(), fallback);

    // A new avatar of the signed-in user shows at once.
    const QUrl red = cloud().pictures().add(QStringLiteral("avatar-red.png"),
                                            devcloud::PictureEndpoints::makePng(Qt::red, 40, 40));
    user->setFigureUrl(red.toString());
    ASSERT_TRUE(waitUntil([&] { return shownFigure() != fallback; }));
    EXPECT_EQ(shownFigure().pixelColor(20, 20), QColor(Qt::red));

    // One that does not load: the default picture.
    user->setFigureUrl(cloud().pictures().url(QStringLiteral("missing.png")).toString());
    ASSERT_TRUE(waitUntil([&] { return shownFigure() == fallback; }));

    // A late picture of an address given up since is dropped.
    const QUrl blue = cloud().pictures().add(QStringLiteral("avatar-blue.png"),
                                             devcloud::PictureEndpoints::makePng(Qt::blue, 40, 40));
    cloud().stall(QStringLiteral("pic/avatar-blue.png"));
    user->setFigureUrl(blue.toString());
    user->setFigureUrl(red.toString());
    ASSERT_TRUE(waitUntil([&] { return shownFigure() != fallback; }));
    EXPECT_EQ(shownFigure().pixelColor(20, 20), QColor(Qt::red));

    // The nickname follows the user too.
    user->setNickName(QStringLiteral("新昵称"));
    QWidget *userCell = menu()->tableView()->itemWidget(menu()->tableView()->item(0));
    const QList<QLabel *> labels = userCell->findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(labels.cbegin(), labels.cend(),
                            [](QLabel *label) { return label->text() == QStringLiteral("新昵称"); }));
}

TEST_F(MainShell, TheKettlesMessagesShowInTheWindow)
{
    signIn();
    showMainShell();
    readKettles();
    const KettlePtr kettle = services().kettles().currentKettle();
    ASSERT_TRUE(kettle);
    ASSERT_TRUE(waitUntil([&] { return kettle->isConnected(); }));
    // Event 10: the water has boiled. Timed from before the event: the
    // toast's own three seconds start when it shows, which a busy machine
    // may let this test notice late.
    QElapsedTimer shown;
    shown.start();
    simulated.value(kettle->guid())->sendEvent(10);
    ASSERT_TRUE(waitUntil([&] { return ToastView::visibleToast(delegate->window()) != nullptr; }));
    EXPECT_EQ(ToastView::visibleToast(delegate->window())->text(),
              kettle->name().value_or(QString()) + QStringLiteral(":烧水已完成"));
    // It stays three seconds, then goes by itself.
    ASSERT_TRUE(waitUntil([&] {
        processDeferredDeletes();
        return ToastView::visibleToast(delegate->window()) == nullptr;
    }));
    // A coarse timer may end up to 5 % early.
    EXPECT_GE(shown.elapsed(), 2850);
}

} // namespace

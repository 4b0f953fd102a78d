// The no-kettle screen against the stand-in: the two sheets, the demo
// kettles handed to the add screen, and the goods rows with their buttons.
#include "Service/KettleManager.h"
#include "Service/User.h"
#include "Service/VirtualKettle.h"
#include "UI/Assistant/CouponsViewController.h"
#include "UI/Common/MallCell.h"
#include "UI/Foundation/FormSheetController.h"
#include "UI/Foundation/UIActionSheet.h"
#include "UI/Common/WebViewController.h"
#include "UI/Device/AddKettleViewController.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Kit/StatusRoundView.h"
#include "UI/Kit/ViewTag.h"
#include "UI/Main/IdleStatusView.h"
#include "UI/Main/HasKettlesViewController.h"
#include "UI/Main/NoKettlesViewController.h"
#include "support/MainShellCloud.h"
#include "support/WidgetHelpers.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// The parts of a goods row, by tag.
QLabel *titleOf(const QWidget *cell)
{
    // qobject_cast yields nullptr when no child carries the tag or the tagged child is not a
    // QLabel; the next three helpers behave the same way for their own tag and class.
    return qobject_cast<QLabel *>(ViewTag::viewWithTag(cell, 20));
}

QLabel *descOf(const QWidget *cell)
{
    return qobject_cast<QLabel *>(ViewTag::viewWithTag(cell, 30));
}

// The detail and coupon buttons are looked up per row, so a test can reach the buttons of any row
// it has in hand.
QPushButton *detailOf(const QWidget *cell)
{
    return qobject_cast<QPushButton *>(ViewTag::viewWithTag(cell, 40));
}

QPushButton *couponOf(const QWidget *cell)
{
    return qobject_cast<QPushButton *>(ViewTag::viewWithTag(cell, 60));
}

// Each test starts signed in with the main shell shown and the no-kettle screen visible; SetUp
// stops at the first step that fails, so later steps never run on a missing user or screen.
class NoKettles : public MainShellCloud
{
protected:
    void SetUp() override
    {
        // ASSERT_NO_FATAL_FAILURE is needed because a fatal failure inside the base SetUp only
        // returns from that call; without it this SetUp would carry on as if the shell were ready.
        ASSERT_NO_FATAL_FAILURE(MainShellCloud::SetUp());
        user = signIn();
        ASSERT_NE(user, nullptr) << "the demo user could not sign in";
        showMainShell();
        ASSERT_NE(mainScreen(), nullptr);
        // The screen under test comes from the main screen rather than from the navigation stack.
        screen = mainScreen()->noKettlesVC();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->isVisible());
    }

    NavigationController *navigation() const { return delegate->mainNavVC(); }

    ViewController *top() const
    {
        // Finishing any running push or pop first means the top screen read below is the one the
        // last step led to, not the one being left.
        navigation()->finishTransition();
        return navigation()->topViewController();
    }

    // Waits until the screen of that object name is on top.
    bool waitForTop(const QString &name) const
    {
        // The screen is matched by object name, so it works for screens this file does not
        // include; on timeout the failure names whatever screen is on top instead.
        if (waitUntil([this, name] { return top()->objectName() == name; }))
            return true;
        ADD_FAILURE() << "no " << name.toStdString() << " came on top, but " << top()->objectName().toStdString();
        return false;
    }

    // Opens a sheet with button and taps its button of that title.
    void choose(QPushButton *button, const QString &title)
    {
        click(button);
        // The action sheet is looked up after the click, so the button must actually open one; a
        // null sheet ends this helper with a fatal failure.
        UIActionSheet *sheet = waitForActionSheet();
        ASSERT_NE(sheet, nullptr);
        // The sheet slides up; the user clicks once it is there, and the
        // next click waits until it has gone.
        ASSERT_TRUE(waitUntil([sheet] { return sheet->isOnScreen(); }));
        // Buttons are matched by their exact text, and the first match wins.
        for (int index = 0; index < sheet->numberOfButtons(); ++index) {
            if (sheet->buttonAtIndex(index)->text() == title) {
                click(sheet->buttonAtIndex(index));
                // The sheet's form-sheet controller is removed with deferred deletion, so each
                // poll runs the deferred deletes before checking that none is left in the window.
                EXPECT_TRUE(waitUntil([this] {
                    processDeferredDeletes();
                    return delegate->window()->findChild<FormSheetController *>() == nullptr;
                }));
                return;
            }
        }
        // When no button has the title, the sheet is left open and the failure names the title
        // sought.
        ADD_FAILURE() << "no button " << title.toStdString();
    }

    // Back to the main screen with the bar's back button.
    void goBack()
    {
        // Each pass taps the bar's back button once, with transitions settled before the tap and
        // after it, so the stack size read on the next pass is current; the loop stops with only
        // the root screen left.
        while (navigation()->viewControllers().size() > 1) {
            navigation()->finishTransition();
            click(backButton(navigation()));
            navigation()->finishTransition();
        }
        // Popped screens are deleted here, before the caller's next step can find them.
        processDeferredDeletes();
    }

    std::shared_ptr<User> user;
    NoKettlesViewController *screen = nullptr;
};

// Each demo button leads to the add screen with a virtual kettle; in every row the guid is the
// text at the start, then the model, then the number checked below.
TEST_F(NoKettles, DemoKettlesAreOfTheirModelAndOwnedByTheUser)
{
    const struct
    {
        const char *button;
        const char *guid;
        const char *name;
        const char *model;
    } cases[] = {
        {"Tirro经典壶", "drev3461H201400000000", "虚拟经典壶", "3461H"},
        {"Tirro青春壶", "drev3448H201400000000", "虚拟青春壶", "3448H"},
        {"Tirro养生壶", "drev3433H201400000000", "虚拟养生壶", "3433H"},
    };
    for (const auto &c : cases) {
        // The button title labels any failure in this pass, so a failing model can be told apart.
        SCOPED_TRACE(c.button);
        choose(addDemoKettleButton(screen), QString::fromUtf8(c.button));
        auto *add = waitForTopScreen<AddKettleViewController>(navigation());
        ASSERT_TRUE(add);
        const KettlePtr kettle = add->kettle();
        ASSERT_TRUE(kettle);
        // A non-null cast is the proof that the add screen holds a virtual kettle rather than one
        // from the service.
        EXPECT_NE(std::dynamic_pointer_cast<VirtualKettle>(kettle), nullptr);
        EXPECT_EQ(kettle->guid(), c.guid);
        EXPECT_EQ(kettle->name(), QString::fromUtf8(c.name));
        EXPECT_EQ(kettle->type()->name(), c.model);
        EXPECT_EQ(kettle->number(), "201400000000");
        // The owner fields come from the signed-in user.
        EXPECT_EQ(kettle->ownerId(), user->userId());
        EXPECT_EQ(kettle->ownerName(), user->detailName());
        // Each pass returns to the main screen so the next choice starts from the no-kettle
        // screen.
        goBack();
    }
    // Nothing of it reached the service.
    EXPECT_TRUE(cloud().requestsTo(QStringLiteral("api/device/add")).isEmpty());
    // Index 3, one past the three rows of the table, yields no kettle.
    EXPECT_EQ(NoKettlesViewController::virtualKettleAtIndex(3, user), nullptr);
}

TEST_F(NoKettles, AnAddedDemoKettleBecomesCurrentAndTheHomeScreenShowsIt)
{
    choose(addDemoKettleButton(screen), QStringLiteral("Tirro养生壶"));
    auto *add = waitForTopScreen<AddKettleViewController>(navigation());
    ASSERT_TRUE(add);
    // Confirming on the add screen is the step that makes the kettle current, with no request to
    // the service.
    click(add->btnAddKettle());
    ASSERT_TRUE(waitUntil([] {
        const KettlePtr current = KettleManager::defaultInstance().currentKettle();
        return current && current->guid() == "drev3433H201400000000";
    }));
    // After the add, the navigation must be back at its root before the home screen is checked.
    ASSERT_TRUE(waitUntil([this] { return top() == navigation()->viewControllers().value(0); }));
    // With a current kettle the main screen shows its has-kettles screen in place of the no-kettle
    // one.
    ASSERT_TRUE(waitUntil([this] { return mainScreen()->hasKettlesVC() && mainScreen()->hasKettlesVC()->isVisible(); }));
    EXPECT_TRUE(std::dynamic_pointer_cast<VirtualKettle>(KettleManager::defaultInstance().currentKettle()));
    EXPECT_TRUE(cloud().requestsTo(QStringLiteral("api/device/add")).isEmpty());
    // Idle, and the dial says so, as it does for a real kettle.
    const StatusRoundView *dial = idlePanel(mainScreen()->hasKettlesVC())->roundView();
    // On failure the dial's actual status text is printed.
    EXPECT_TRUE(waitUntil([dial] { return dial->isVisible() && dial->statusText() == QStringLiteral("空闲中..."); }))
        << dial->statusText().toStdString();
}

TEST_F(NoKettles, TheAddSheetOpensSetupOrAddingAnExistingKettleAndCancelDoesNothing)
{
    // Each option of the add sheet is checked by the object name of the screen it pushes, and
    // goBack returns to the root between options.
    choose(addKettleButton(screen), QStringLiteral("配置新壶"));
    EXPECT_TRUE(waitForTop(QStringLiteral("WifiConfigViewController")));
    goBack();
    choose(addKettleButton(screen), QStringLiteral("添加已有壶"));
    EXPECT_TRUE(waitForTop(QStringLiteral("ConfigExistKettleViewController")));
    goBack();
    choose(addKettleButton(screen), QStringLiteral("取消"));
    // Cancel on either sheet leaves the main screen on top and pushes nothing.
    EXPECT_EQ(top(), mainScreen());
    choose(addDemoKettleButton(screen), QStringLiteral("取消"));
    EXPECT_EQ(top(), mainScreen());
    EXPECT_EQ(navigation()->viewControllers().size(), 1);
}

TEST_F(NoKettles, GoodsRowsShowTheirCouponButtonOnlyWhenTheyHaveOne)
{
    // The goods list fills after the screen appears, so the test waits for its three rows.
    ASSERT_TRUE(waitUntil([&] { return goodsList(screen)->count() == 3; }));
    const QList<Goods> goods = screen->saleGoodes();
    for (int row = 0; row < goods.size(); ++row) {
        SCOPED_TRACE(row);
        MallCell *cell = goodsRow(screen, row);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(titleOf(cell)->text(), goods[row].title());
        EXPECT_EQ(descOf(cell)->text(), goods[row].desc());
        // isVisibleTo(cell) asks whether the button would be shown with its row, regardless of
        // whether the window itself is on screen.
        EXPECT_EQ(couponOf(cell)->isVisibleTo(cell), goods[row].hasCoupon());
        // Each row is a third of the screen's width high, by integer division: a width of 375
        // gives rows 125 high.
        EXPECT_EQ(goodsList(screen)->item(row)->sizeHint().height(), screen->width() / 3);
    }
    // The reuse checks below need a first row with a coupon and a second without one.
    ASSERT_TRUE(goods[0].hasCoupon());
    ASSERT_FALSE(goods[1].hasCoupon());

    // Row 0 reused for goods without a coupon: no coupon button.
    MallCell *first = goodsRow(screen, 0);
    // Swapping the two goods puts the coupon-less goods into the row that just showed a coupon
    // button.
    screen->setSaleGoodes({goods[1], goods[0]});
    // The row widget is the same object as before, so stale state in it would show here.
    EXPECT_EQ(goodsRow(screen, 0), first) << "the row is reused";
    EXPECT_FALSE(couponOf(first)->isVisibleTo(first));
    EXPECT_EQ(titleOf(first)->text(), goods[1].title());
    EXPECT_TRUE(couponOf(goodsRow(screen, 1))->isVisibleTo(goodsRow(screen, 1)));
    // The list shrinks to the two goods given.
    EXPECT_EQ(goodsList(screen)->count(), 2);

    // The reused row's buttons act for the goods it shows now.
    click(couponOf(goodsRow(screen, 1)));
    auto *coupons = waitForTopScreen<CouponsViewController>(navigation());
    ASSERT_NE(coupons, nullptr);
    // Row 1 now shows goods[0], so its coupon button must open the coupons screen for goods[0].
    EXPECT_EQ(coupons->goods().goodsId(), goods[0].goodsId());
    goBack();
    // The first row now shows goods[1], so its detail button opens goods[1]'s page with its title
    // in the bar.
    click(detailOf(first));
    auto *page = waitForTopScreen<WebViewController>(navigation());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->urlString(), goods[1].webUrl());
    EXPECT_EQ(page->navigationItem()->title(), goods[1].title());
    goBack();
    // A tap on the row itself opens the page too.
    click(goodsRow(screen, 1), QPoint(4, 4));
    page = waitForTopScreen<WebViewController>(navigation());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->urlString(), goods[0].webUrl());
    goBack();

    // Goods whose page is no web address open nothing.
    Goods odd = goods[0];
    // A web address that is not an http page is used to check the refusal path.
    odd.setWebUrl(QStringLiteral("javascript:alert(1)"));
    screen->setSaleGoodes({odd});
    click(detailOf(goodsRow(screen, 0)));
    // An alert explains the refusal, and answering it leaves the main screen on top with nothing
    // pushed.
    EXPECT_TRUE(answerAlert(QStringLiteral("确定"))) << "the user learns why";
    EXPECT_EQ(top(), mainScreen());

    // An empty list: an empty table, and the add buttons still work.
    screen->setSaleGoodes({});
    // With no goods the table is empty, yet the add sheet above it still opens its screens.
    EXPECT_EQ(goodsList(screen)->count(), 0);
    choose(addKettleButton(screen), QStringLiteral("配置新壶"));
    EXPECT_TRUE(waitForTop(QStringLiteral("WifiConfigViewController")));
}

} // namespace

// The kettle list, edit and parameter screens against the REST stand-in, the
// broker and simulated kettles.
#include "Platform/HttpClient.h"
#include "Service/KettleManager.h"
#include "Service/KettleType.h"
#include "Service/User.h"
#include "Service/VirtualKettle.h"
#include "UI/Common/SingleInputViewController.h"
#include "UI/Common/TextPickerViewController.h"
#include "UI/Foundation/UIActionSheet.h"
#include "UI/Foundation/UIAlertView.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Device/AddKettleViewController.h"
#include "UI/Device/ConfigExistKettleViewController.h"
#include "UI/Device/KettleEditViewController.h"
#include "UI/Device/KettleListViewController.h"
#include "UI/Device/KettleParamViewController.h"
#include "UI/Device/ShareKettleViewController.h"
#include "UI/Device/WifiConfigViewController.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Kit/CKSegmentControl.h"
#include "UI/Kit/GroupedTableView.h"
#include "UI/Kit/SwipeableCell.h"
#include "devcloud/CloudReply.h"
#include "devcloud/SimulatedKettle.h"
#include "support/EventLoop.h"
#include "support/KettleScreenTest.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

namespace {

// Tests for the kettle list, edit and parameter screens. Each fixture signs in through
// KettleScreenTest, loads the account's kettles, shows one scene inside a navigation stack and
// drives it with clicks, keys, swipes and context menus. Results are checked on the widgets and on
// the requests that cloud() recorded or the simulated kettle counted. Alerts are consumed in the
// order they appear by takeAlert, so every expected alert is taken before noAlert is checked.
// listedGuid is the kettle that most tests work on; sharedGuid is used where ownership and sharing
// matter.
const QString listedGuid = QStringLiteral("drev3461H100000000001"); // user 1000's "厨房水壶"
const QString sharedGuid = QStringLiteral("drev3433H200000000001"); // user 1001's, shared with 1000

// Finds a QLabel by its view tag inside a cell. When there is none, it returns a placeholder
// naming the tag, so a failed EXPECT_EQ prints which tag was missing instead of dereferencing
// null.
QString labelText(const QWidget *cell, int tag)
{
    const QLabel *label = GroupedTableView::viewWithTag<QLabel>(cell, tag);
    return label ? label->text() : QStringLiteral("<no label %1>").arg(tag);
}

// Returns the button texts in index order, so comparing the result with a list also checks the
// order of the buttons.
QStringList sheetTitles(const UIActionSheet *sheet)
{
    QStringList titles;
    for (int index = 0; index < sheet->numberOfButtons(); ++index)
        titles.append(sheet->buttonAtIndex(index)->text());
    return titles;
}

// showList must run before rowOf, because rowOf reads the list field that showList sets.
class KettleList : public KettleScreenTest
{
protected:
    KettleListViewController *showList()
    {
        list = scene<KettleListViewController>("KettleListViewController");
        stack = showInStack(list);
        return list;
    }

    // Linear search of the list's kettles in section-0 row order. It returns -1 when the guid is
    // absent, which callers reject with ASSERT_GE(row, 0).
    int rowOf(const QString &guid) const
    {
        const QList<KettlePtr> kettles = list->kettles();
        for (int row = 0; row < kettles.size(); ++row) {
            if (kettles.at(row)->guid() == guid)
                return row;
        }
        return -1;
    }

    KettleListViewController *list = nullptr;
    NavigationController *stack = nullptr;
};

// Table rows are expected in the same order as loadKettles returns them, because each row is
// compared with kettles.at(row).
TEST_F(KettleList, RowsShowEachKettleAndDeletedOnesOfferAddingAgain)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    const QList<KettlePtr> kettles = loadKettles();
    ASSERT_FALSE(kettles.isEmpty());
    // The flag is set before the list is shown, so the list builds the first row as a deleted
    // kettle from the start.
    kettles.first()->setIsDelete(true);
    showList();

    GroupedTableView *table = list->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), kettles.size());
    for (int row = 0; row < kettles.size(); ++row) {
        SCOPED_TRACE(kettles.at(row)->guid().toStdString());
        const QWidget *cell = table->cellForRow(0, row);
        const KettlePtr &kettle = kettles.at(row);
        if (kettle->isDelete()) {
            EXPECT_EQ(cell->objectName(), "DeleteKettleCell");
            EXPECT_EQ(labelText(cell, 10), kettle->name().value_or(QString()));
            EXPECT_EQ(labelText(cell, 20), kettle->number());
            // Deleted rows get no swipeable cell at all, so they offer no delete button.
            EXPECT_EQ(table->swipeableCellForRow(0, row), nullptr) << "not deletable";
        } else {
            EXPECT_EQ(cell->objectName(), "NormalKettleCell");
            EXPECT_EQ(GroupedTableView::viewWithTag<QLabel>(cell, 10)->property("imageName").toString(), "notconnect");
            EXPECT_EQ(labelText(cell, 20), kettle->name().value_or(QString()));
            EXPECT_EQ(labelText(cell, 30), QStringLiteral("ID:") + kettle->guid());
            ASSERT_NE(table->swipeableCellForRow(0, row), nullptr);
            // The swipe offers only its first button; the second must stay hidden.
            EXPECT_TRUE(table->swipeableCellForRow(0, row)->button2()->isHidden()) << "it deletes, nothing else";
        }
    }

    // The deleted kettle's button opens the add screen with it; its row
    // itself opens the edit screen.
    click(GroupedTableView::viewWithTag<QPushButton>(table->cellForRow(0, 0), 30));
    // waitForTopScreen yields null if the add screen never reaches the top, hence the ASSERT
    // before it is dereferenced.
    auto *add = waitForTopScreen<AddKettleViewController>(stack);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->kettle(), kettles.first());
    click(backButton(stack));
    // Completes the pop so the list is on top again before its row is clicked.
    stack->finishTransition();
    click(table->cellForRow(0, 0));
    auto *edit = waitForTopScreen<KettleEditViewController>(stack);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->kettle(), kettles.first());
}

TEST_F(KettleList, DeletingBySwipeMenuOrKeyAsksFirst)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    loadKettles();
    showList();
    const int row = rowOf(listedGuid);
    ASSERT_GE(row, 0);
    const QString deletePath = QStringLiteral("api/device/delete");
    GroupedTableView *table = list->tableView();
    // Looked up on every call rather than stored, so each check sees whichever widget the table
    // holds for the row at that moment.
    const auto cell = [&] { return table->cellForRow(0, row); };
    struct Way
    {
        const char *name;
        std::function<void()> ask;
    };
    // The order matters below: ways[1] is the context menu and ways[2] is the Delete key.
    const Way ways[] = {
        {"the swipe", [&] { swipeToDelete(table->swipeableCellForRow(0, row)); }},
        {"the context menu",
         [&] {
             rightClick(cell());
             ASSERT_TRUE(chooseMenuEntry(QStringLiteral("删除")));
         }},
        // The menu's gesture makes the row current and gives the list the
        // keyboard; Esc closes the menu, then the key.
        {"the Delete key",
         [&] {
             rightClick(cell());
             ASSERT_NE(waitForMenu(), nullptr);
             pressKey(Qt::Key_Escape);
             ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
             pressKey(Qt::Key_Delete);
         }},
    };
    // Each way asks, naming the kettle; cancelled, nothing is sent.
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        way.ask();
        // takeAlert is given the button to press and its result is compared with the question, so
        // both the answer and the wording are checked in one step.
        EXPECT_EQ(takeAlert(QStringLiteral("取消")), "确定删除水壶厨房水壶吗？");
        // Lets any request that the cancel might have queued get recorded before the emptiness
        // check.
        processPostedEvents();
        EXPECT_TRUE(cloud().requestsTo(deletePath).isEmpty());
        EXPECT_EQ(cell()->objectName(), "NormalKettleCell");
    }

    // Confirmed but refused: the row stays, and the user is told.
    cloud().forceRc(deletePath, 1002);
    ways[1].ask();
    EXPECT_EQ(takeAlert(QStringLiteral("确定")), "确定删除水壶厨房水壶吗？");
    // Two alerts come in order: first the question, then the refusal message.
    EXPECT_EQ(takeAlert(), "删除水壶失败");
    // One request reached cloud(): the refusal happened there, not before sending.
    EXPECT_EQ(cloud().requestsTo(deletePath).size(), 1);
    EXPECT_EQ(cell()->objectName(), "NormalKettleCell");
    // A request that fails says why.
    cloud().replyWith(deletePath, devcloud::CloudReply{500, "text/plain", "", {}});
    ways[1].ask();
    EXPECT_EQ(takeAlert(QStringLiteral("确定")), "确定删除水壶厨房水壶吗？");
    EXPECT_EQ(takeAlert(), "服务暂时不可用，请稍后再试");
    EXPECT_EQ(cell()->objectName(), "NormalKettleCell");

    // Confirmed: the owner's kettle stays listed, deleted.
    ways[2].ask();
    EXPECT_EQ(takeAlert(QStringLiteral("确定")), "确定删除水壶厨房水壶吗？");
    // The row turns into a deleted row only after the reply is handled, so the test waits instead
    // of checking at once.
    ASSERT_TRUE(waitUntil([&] { return cell()->objectName() == "DeleteKettleCell"; }));
    processPostedEvents();
    // Destroys the replaced cell widgets before the right-click below, so the click lands on the
    // current row.
    processDeferredDeletes();
    // The body of the accepted request names the kettle by its deviceGuid.
    EXPECT_EQ(cloud().requestsTo(deletePath).last().json().value("deviceGuid").toString(), listedGuid);
    // A deleted kettle cannot be deleted again: no swipe, no menu.
    EXPECT_EQ(table->swipeableCellForRow(0, row), nullptr);
    rightClick(cell());
    processPostedEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(noAlert());
    // Three requests: one refused, one failed and one accepted. Neither the missing swipe nor the
    // right-click afterwards sent another.
    EXPECT_EQ(cloud().requestsTo(deletePath).size(), 3);
}

// A row whose question was cancelled slides open again at once, as often as
// the user swipes it.
TEST_F(KettleList, ASwipedRowOpensAgainRightAfterACancelledQuestion)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    loadKettles();
    showList();
    const int row = rowOf(ownedGuid);
    ASSERT_GE(row, 0);
    SwipeableCell *cell = list->tableView()->swipeableCellForRow(0, row);
    // Three rounds show that the row reopens every time, not only after the first cancelled
    // question.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_NO_FATAL_FAILURE(swipeOpen(cell));
        // An open row rests with its right constraint equal to the total width of its buttons.
        EXPECT_EQ(cell->rightConstant(), cell->buttonTotalWidth()) << "rests open";
        ASSERT_TRUE(canReach(cell->button1())) << "the delete button is uncovered";
        click(cell->button1());
        // Answered at once, while the row still swings shut behind it.
        EXPECT_EQ(takeAlert(QStringLiteral("取消")), "确定删除水壶厨房水壶吗？");
    }
    processPostedEvents();
    EXPECT_TRUE(cloud().requestsTo(QStringLiteral("api/device/delete")).isEmpty());
}

TEST_F(KettleList, TheAddSheetOpensNewOrExistingKettleSetup)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    showList();
    struct Case
    {
        int button;
        const char *pushed;
    };
    // Button 0 opens Wi-Fi setup, button 1 opens setup of an existing kettle, and button 2
    // cancels, which leaves the list on top.
    for (const Case &c : {Case{0, "WifiConfigViewController"}, Case{1, "ConfigExistKettleViewController"},
                          Case{2, "KettleListViewController"}}) {
        SCOPED_TRACE(c.button);
        click(findWidget<QAbstractButton>(window.get(), QStringLiteral("btnAddKettle")));
        UIActionSheet *sheet = list->actionSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheetTitles(sheet), (QStringList{"配置新壶", "添加已有壶", "取消"}));
        // The sheet slides in, so the test waits until the button is in view before clicking it.
        ASSERT_TRUE(waitUntilInView(sheet->buttonAtIndex(c.button)));
        click(sheet->buttonAtIndex(c.button));
        ASSERT_TRUE(sheetsGone());
        // Each poll completes any running transition, so an animated push counts as soon as it has
        // started.
        EXPECT_TRUE(waitUntil([&] {
            stack->finishTransition();
            return stack->topViewController()->objectName() == c.pushed;
        })) << "on top: " << stack->topViewController()->objectName().toStdString();
        // Only a pushed screen is popped. After cancelling, the list is still on top and there is
        // nothing to go back from.
        if (stack->topViewController() != list)
            click(backButton(stack));
        stack->finishTransition();
        processPostedEvents();
    }
}

// showEdit sets the kettle before the screen goes into the stack, so the screen has its kettle
// when it loads.
class KettleEdit : public KettleScreenTest
{
protected:
    KettleEditViewController *showEdit(const KettlePtr &kettle)
    {
        edit = scene<KettleEditViewController>("KettleEditViewController");
        edit->setKettle(kettle);
        stack = showInStack(edit);
        return edit;
    }

    KettleEditViewController *edit = nullptr;
    NavigationController *stack = nullptr;
};

TEST_F(KettleEdit, SectionsFollowOwnership)
{
    struct Case
    {
        const char *name;
        QString account;
        // The cases pair an account with a kettle. Only the owner sees the second section, which
        // lists its controllers and ends with the share button.
        QString guid; // empty: a demo kettle
        int sections;
        QStringList controllers;
    };
    const Case cases[] = {
        {"owner, no other controller", demoMobile, listedGuid, 2, {}},
        {"owner of a shared kettle", demoEmail, sharedGuid, 2, {QStringLiteral("演示用户")}},
        {"shared with the user", demoMobile, sharedGuid, 1, {}},
        {"demo kettle", demoMobile, QString(), 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(signIn(c.account));
        KettlePtr kettle;
        if (c.guid.isEmpty()) {
            // A demo kettle is built locally from the first demo guid with owner 1000; it is not
            // loaded from the account.
            kettle = std::make_shared<VirtualKettle>();
            kettle->setGuid(VirtualKettle::demoGuids().first());
            kettle->setOwnerId(1000);
        } else {
            loadKettles();
            kettle = services().kettles().kettleByGuid(c.guid);
        }
        ASSERT_NE(kettle, nullptr);
        // The screen reads who else controls a real kettle, and the answer
        // rebuilds the table: the user looks (and clicks) once it has come,
        // never while a row is being replaced.
        const QString controllersPath = QStringLiteral("api/device/controller/get");
        const qsizetype readsBefore = cloud().requestsTo(controllersPath).size();
        // The controllers read is held so that the test can watch the rebuild it causes. Demo
        // kettles make no such read.
        if (!c.guid.isEmpty())
            cloud().hold(controllersPath);
        showEdit(kettle);
        GroupedTableView *table = edit->tableView();
        if (!c.guid.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return cloud().requestsTo(controllersPath).size() > readsBefore; }))
                << "the controllers were not asked for";
            // The spy is created before the release, so the modelReset that the answer triggers
            // cannot be missed.
            QSignalSpy rebuilt(table->model(), &QAbstractItemModel::modelReset);
            cloud().release(controllersPath);
            ASSERT_TRUE(waitUntil([&] { return !rebuilt.isEmpty(); })) << "the controllers' answer was not shown";
        }
        processPostedEvents();
        EXPECT_EQ(table->numberOfSections(), c.sections);
        EXPECT_EQ(table->headerForSection(0)->text(), "基本信息");
        EXPECT_EQ(table->numberOfRowsInSection(0), 7);
        EXPECT_EQ(labelText(table->cellForRow(0, 0), 20), kettle->number());
        EXPECT_EQ(labelText(table->cellForRow(0, 1), 20), kettle->name().value_or(QString()));
        if (c.sections == 2) {
            EXPECT_EQ(table->headerForSection(1)->text(), "拥有控制权的用户");
            for (int row = 0; row < c.controllers.size(); ++row)
                EXPECT_EQ(labelText(table->cellForRow(1, row), 10), c.controllers.at(row));
            // The last row is the share button and opens the sharing screen.
            QWidget *last = table->cellForRow(1, int(c.controllers.size()));
            EXPECT_EQ(last->objectName(), "ButtonCell");
            QPushButton *shareButton = GroupedTableView::viewWithTag<QPushButton>(last, 10);
            ASSERT_TRUE(waitUntilInView(shareButton)) << "the share button is not shown";
            click(shareButton);
            auto *share = waitForTopScreen<ShareKettleViewController>(stack);
            ASSERT_NE(share, nullptr);
            EXPECT_EQ(share->kettle(), kettle);
        } else {
            EXPECT_EQ(table->headerForSection(1), nullptr);
        }
        // Replacing the root and removing every kettle lets the next case start with no screen and
        // no loaded kettles left over.
        window->setRootViewController(new ViewController);
        processPostedEvents();
        services().kettles().removeAllKettle();
    }
}

TEST_F(KettleEdit, WithdrawingAsksWithTheNicknameAsPlainTextThenReadsTheControllersAgain)
{
    ASSERT_NO_FATAL_FAILURE(signIn(demoEmail));
    loadKettles();
    const KettlePtr kettle = services().kettles().kettleByGuid(sharedGuid);
    ASSERT_NE(kettle, nullptr);
    auto controller = std::make_shared<User>();
    controller->setUserId(1000);
    // The nickname carries markup, so the test can tell whether the question shows it literally or
    // renders it.
    controller->setNickName(QStringLiteral("<b>小明</b>"));
    showEdit(kettle);
    // Waits until the screen's own read has filled section 1 (one controller plus the share
    // button). Otherwise that reply could overwrite the controller injected next.
    ASSERT_TRUE(waitUntil([&] { return edit->tableView()->numberOfRowsInSection(1) == 2; }));
    kettle->setControlUsers({controller});
    // reloadData redraws the table so that the injected controller occupies row 0.
    edit->reloadData();
    const auto withdraw = [&] { swipeToDelete(edit->tableView()->swipeableCellForRow(1, 0)); };

    // Cancelled: nothing is sent.
    withdraw();
    UIAlertView *alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "确定取消用户<b>小明</b>的控制权吗？");
    // The message label is set to plain text, so the tags in the nickname are shown as characters.
    EXPECT_EQ(alert->findChild<QLabel *>(QStringLiteral("alertMessage"))->textFormat(), Qt::PlainText);
    ASSERT_TRUE(answerAlert(QStringLiteral("取消")));
    processPostedEvents();
    EXPECT_TRUE(cloud().requestsTo(QStringLiteral("api/device/unshare")).isEmpty());

    const qsizetype reads = cloud().requestsTo(QStringLiteral("api/device/controller/get")).size();
    withdraw();
    ASSERT_EQ(takeAlert(), "确定取消用户<b>小明</b>的控制权吗？");
    // After the confirmation, the screen reads the controllers again. The test expects only the
    // share button to be left in section 1.
    ASSERT_TRUE(waitUntil([&] { return edit->tableView()->numberOfRowsInSection(1) == 1; }));
    const auto unshare = cloud().requestsTo(QStringLiteral("api/device/unshare"));
    ASSERT_EQ(unshare.size(), 1);
    // The unshare body names the withdrawn user by id in targetUserIds.
    EXPECT_EQ(unshare.first().json().value("targetUserIds").toArray(), QJsonArray({1000}));
    // Exactly one more controllers read follows the withdrawal.
    EXPECT_EQ(cloud().requestsTo(QStringLiteral("api/device/controller/get")).size(), reads + 1);
}

TEST_F(KettleEdit, AWithdrawalThatIsNotMadeSaysWhy)
{
    signIn(demoEmail);
    loadKettles();
    const KettlePtr kettle = services().kettles().kettleByGuid(sharedGuid);
    ASSERT_NE(kettle, nullptr);
    // Each read of the controllers redraws the rows: a swipe starts once
    // every read has been answered, not on a row about to go. The screen
    // reads once when it opens and once after each withdrawal; the stand-in's
    // count alone could lag behind a read just sent.
    const QString readPath = QStringLiteral("api/device/controller/get");
    qsizetype answered = 0;
    qsizetype expected = 0;
    // Counts finished replies whose path ends with the controllers read, independently of
    // cloud()'s own request log.
    const QMetaObject::Connection counting = QObject::connect(
        &HttpClient::networkAccessManager(), &QNetworkAccessManager::finished, [&answered](QNetworkReply *reply) {
            if (reply->url().path().endsWith(QStringLiteral("/controller/get")))
                ++answered;
        });
    // Each call expects one more answered read than before: 1 after opening, then 2 and 3 after
    // the two refused withdrawals. It passes only when no read is still in flight, meaning the
    // answered count has reached the expected count and equals the number of recorded requests.
    const auto readsAnswered = [&] {
        ++expected;
        const bool settled =
            waitUntil([&] { return answered >= expected && answered == cloud().requestsTo(readPath).size(); });
        processPostedEvents();
        return settled;
    };
    showEdit(kettle);
    ASSERT_TRUE(readsAnswered());
    ASSERT_EQ(edit->tableView()->numberOfRowsInSection(1), 2);
    const QString unsharePath = QStringLiteral("api/device/unshare");
    const std::pair<devcloud::CloudReply, QString> cases[] = {
        {devcloud::CloudReply::rc(1002), QStringLiteral("取消控制权失败")},
        {devcloud::CloudReply{500, "text/plain", "", {}}, QStringLiteral("服务暂时不可用，请稍后再试")},
    };
    // Each reply is a refusal or a failure, so the controller stays listed and section 1 keeps its
    // two rows.
    for (const auto &[reply, shown] : cases) {
        SCOPED_TRACE(shown.toStdString());
        cloud().replyWith(unsharePath, reply);
        swipeToDelete(edit->tableView()->swipeableCellForRow(1, 0));
        ASSERT_TRUE(takeAlert().startsWith(QStringLiteral("确定取消用户")));
        EXPECT_EQ(takeAlert(), shown);
        ASSERT_TRUE(readsAnswered());
        EXPECT_EQ(edit->tableView()->numberOfRowsInSection(1), 2);
    }
    // The connection captures local variables by reference, and the network access manager
    // outlives this test, so the connection is dropped here.
    QObject::disconnect(counting);
}

TEST_F(KettleEdit, RenamingChecksTheNameAndShowsTheOutcome)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    loadKettles();
    const KettlePtr kettle = services().kettles().kettleByGuid(listedGuid);
    showEdit(kettle);
    EXPECT_EQ(stack->navigationBar()->titleLabel()->text(), "厨房水壶");
    click(edit->tableView()->cellForRow(0, 1));
    auto *input = waitForTopScreen<SingleInputViewController>(stack);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->inputTitle(), "水壶名称");
    EXPECT_EQ(input->inputField()->text(), kettle->name().value_or(QString()));
    const QString renamePath = QStringLiteral("api/device/name/update");

    // An empty name is rejected on the screen itself, and no request is sent.
    typeOver(input->inputField(), QString());
    click(input->btnOK());
    EXPECT_EQ(takeAlert(), "水壶名称不能为空");
    EXPECT_TRUE(cloud().requestsTo(renamePath).isEmpty());

    // A refusal keeps the input screen open and leaves the edit screen's name unchanged.
    cloud().forceRc(renamePath, 1003);
    typeOver(input->inputField(), QStringLiteral("新名字"));
    click(input->btnOK());
    EXPECT_EQ(takeAlert(), "修改水壶名称失败");
    EXPECT_EQ(topScreen<SingleInputViewController>(stack), input);
    EXPECT_EQ(edit->valueLabel(1)->text(), "厨房水壶");

    // Enter while the rename runs sends nothing more.
    cloud().hold(renamePath);
    typeOver(input->inputField(), QStringLiteral("新名字"));
    pressKey(Qt::Key_Return);
    // Two requests so far: the refused one and the one now held.
    ASSERT_TRUE(waitUntil([&] { return cloud().requestsTo(renamePath).size() == 2; }));
    // While the rename runs, the OK button is disabled, and a second Return adds no request.
    EXPECT_FALSE(input->btnOK()->isEnabled());
    pressKey(Qt::Key_Return);
    processPostedEvents();
    cloud().release(renamePath);
    // Once released, the accepted rename pops the input screen, leaving the edit screen on top.
    ASSERT_TRUE(waitUntil([&] { return topScreen<KettleEditViewController>(stack) == edit; }));
    EXPECT_EQ(cloud().requestsTo(renamePath).size(), 2);
    EXPECT_EQ(edit->valueLabel(1)->text(), "新名字");
    EXPECT_EQ(services().kettles().kettleByGuid(listedGuid)->name(), "新名字");
    EXPECT_EQ(cloud().requestsTo(renamePath).last().json().value("deviceName").toString(), "新名字");
    // The title follows the new name (the name's change reaches the screen posted).
    EXPECT_TRUE(waitUntil([&] { return stack->navigationBar()->titleLabel()->text() == "新名字"; }))
        << stack->navigationBar()->titleLabel()->text().toStdString();
    EXPECT_TRUE(noAlert());
}

// The keep-warm wheel shown last (a dismissed one goes once its sheet has slid away).
TextPickerViewController *newestPicker()
{
    const QList<TextPickerViewController *> pickers =
        AppWindow::keyWindow()->findChildren<TextPickerViewController *>();
    return pickers.isEmpty() ? nullptr : pickers.last();
}

// Clicks the keep-warm row of the edit screen; the wheel, once it has the
// keyboard.
TextPickerViewController *openKeepWarmWheel(KettleEditViewController *edit)
{
    // Row 3 of the basic section is the keep-warm row.
    click(edit->tableView()->cellForRow(0, 3));
    TextPickerViewController *picker = nullptr;
    if (waitUntil([&] {
            picker = newestPicker();
            // The wheel must own the focus widget before it is returned, so the arrow keys pressed
            // afterwards reach it.
            return picker && picker->isAncestorOf(QApplication::focusWidget());
        }))
        return picker;
    // On timeout the helper records a failure and returns null; callers ASSERT_NE on the result.
    ADD_FAILURE() << "no keep-warm wheel with the keyboard came";
    return nullptr;
}

// The parameter screen talks to a simulated kettle through the broker.
class KettleParam : public KettleScreenTest
{
protected:
    // The order matters: the simulated kettle must be connected to the broker and ready before
    // sign-in and openRegistry, and the kettles must be loaded before listedGuid can be looked up.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(KettleScreenTest::SetUp());
        ASSERT_TRUE(simulated.start({broker().host(), broker().port(), broker().userName(), broker().password()}));
        ASSERT_TRUE(waitUntil([this] { return simulated.isReady(); }));
        ASSERT_NO_FATAL_FAILURE(signIn());
        ASSERT_NO_FATAL_FAILURE(openRegistry());
        loadKettles();
        kettle = services().kettles().kettleByGuid(listedGuid);
        ASSERT_NE(kettle, nullptr);
    }

    // The parameter screen of the kettle, shown, with its controls.
    void showParam()
    {
        auto *param = scene<KettleParamViewController>("KettleParamViewController");
        param->setKettle(kettle);
        showInStack(param);
        light = findWidget<QCheckBox>(param, QStringLiteral("switchLight"));
        keySound = findWidget<CKSegmentControl>(param, QStringLiteral("segKeySound"));
        promptSound = findWidget<CKSegmentControl>(param, QStringLiteral("segPromptSound"));
    }

    // Sums the three setting requests that the simulated kettle counts. Comparing the sum before
    // and after shows whether the screen sent any setting.
    int settingRequests() const
    {
        return simulated.requestCount(52) + simulated.requestCount(53) + simulated.requestCount(54);
    }

    // Simulates the kettle with listedGuid, the short name of its type and 1000.
    devcloud::SimulatedKettle simulated{listedGuid, KettleType::kettleTypeByName(QStringLiteral("3461H"))->abbrName(), 1000};
    KettlePtr kettle;
    QCheckBox *light = nullptr;
    CKSegmentControl *keySound = nullptr;
    CKSegmentControl *promptSound = nullptr;
};

TEST_F(KettleParam, LoadingShowsTheKettlesParametersAndSendsNothing)
{
    // run waits for each setting to take effect on the simulated kettle before the test goes on.
    ASSERT_FALSE(run(kettle->rac_setKeySoundType(2)).error().has_value());
    ASSERT_FALSE(run(kettle->rac_setLightOnoff(true)).error().has_value());
    // The local model is reset to other values, so the values the screen shows can only come from
    // its own read.
    kettle->setKeySoundType(0); // what the screen shows comes from the read
    kettle->setIsLightOnoff(false);
    const int sent = settingRequests();

    showParam();
    ASSERT_TRUE(waitUntil([&] { return keySound->selectedSegmentIndex() == 2; }));
    EXPECT_TRUE(light->isChecked());
    // Showing the screen made exactly one read.
    EXPECT_EQ(simulated.requestCount(2), 1);
    processPostedEvents();
    // Drawing the values that were read sends no settings back to the kettle.
    EXPECT_EQ(settingRequests(), sent);
    EXPECT_TRUE(noAlert());
}

TEST_F(KettleParam, ARefusedSettingPutsTheControlBackAndSaysWhy)
{
    // Settings the screen can tell from the defaults once it has read them.
    ASSERT_FALSE(run(kettle->rac_setKeySoundType(2)).error().has_value());
    ASSERT_FALSE(run(kettle->rac_setLightOnoff(true)).error().has_value());
    showParam();
    ASSERT_TRUE(waitUntil([&] { return simulated.requestCount(2) == 1; }));
    processPostedEvents();

    simulated.forceReturnCode(53, 3);
    click(keySound->findChildren<QPushButton *>().value(1));
    // The control moves at once, before the answer arrives.
    EXPECT_EQ(keySound->selectedSegmentIndex(), 1);
    EXPECT_EQ(takeAlert(), "设置按键声音失败");
    // After the refusal, the control goes back, and the kettle model still holds the earlier
    // value.
    EXPECT_EQ(keySound->selectedSegmentIndex(), 2);
    EXPECT_EQ(kettle->keySoundType(), 2);

    simulated.forceReturnCode(52, 3);
    click(light);
    EXPECT_FALSE(light->isChecked());
    EXPECT_EQ(takeAlert(), "设置指示灯效果失败");
    EXPECT_TRUE(light->isChecked());

    // Accepted: the control stays as set and the kettle keeps it.
    simulated.clearScript();
    click(light);
    ASSERT_TRUE(waitUntil([&] { return !kettle->isLightOnoff(); }));
    EXPECT_FALSE(light->isChecked());
    EXPECT_FALSE(simulated.lightOn());
    EXPECT_TRUE(noAlert());
}

// The kettle answers the first read late: the key sound that the user sets
// meanwhile stays as chosen; the controls not touched show what was read.
TEST_F(KettleParam, TheFirstReadLeavesAChangeMadeBeforeItsReply)
{
    // What the screen shows before the read differs from what the kettle keeps.
    kettle->setIsLightOnoff(false);
    kettle->setKeySoundType(0);
    kettle->setPromptSoundType(0);
    // The read is answered 1.5 s late, leaving time to change the key sound before the reply
    // comes.
    simulated.setReplyDelay(2, 1500);
    showParam();
    ASSERT_TRUE(waitUntil([&] { return simulated.requestCount(2) == 1; }));

    click(keySound->findChildren<QPushButton *>().value(2));
    // The key sound setting reaches the kettle while the read is still pending.
    ASSERT_TRUE(waitUntil([&] { return simulated.keySound() == 2 && simulated.requestCount(53) == 1; }));
    ASSERT_FALSE(light->isChecked()) << "the read's reply has not come yet";

    ASSERT_TRUE(waitUntil([&] { return light->isChecked(); }));
    processPostedEvents();
    // The late read does not overwrite the key sound that the user chose; the untouched prompt
    // sound shows the kettle's value.
    EXPECT_EQ(keySound->selectedSegmentIndex(), 2);
    EXPECT_EQ(promptSound->selectedSegmentIndex(), simulated.promptSound());
    EXPECT_TRUE(noAlert());
}

// Answers redraw only their own control, and only for its latest change: a
// refused key sound leaves the light the user is switching alone, and the
// answer to a choice already replaced by another says nothing.
TEST_F(KettleParam, AnAnswerRedrawsOnlyItsOwnControlForItsLatestChange)
{
    showParam();
    // The read's reply shows what the kettle keeps.
    ASSERT_TRUE(waitUntil([&] {
        return light->isChecked() && keySound->selectedSegmentIndex() == 1;
    }));

    // The key sound is refused while the light's change still waits.
    simulated.forceReturnCode(53, 3);
    // The delays make the key-sound refusal (300 ms) arrive well before the light's answer (1500
    // ms).
    simulated.setReplyDelay(53, 300);
    simulated.setReplyDelay(52, 1500);
    click(keySound->findChildren<QPushButton *>().value(0));
    click(light);
    EXPECT_EQ(takeAlert(), "设置按键声音失败");
    EXPECT_EQ(keySound->selectedSegmentIndex(), 1);
    // The refusal reverts only the key sound; the light keeps the user's pending change.
    EXPECT_FALSE(light->isChecked()) << "its own change still waits";
    ASSERT_TRUE(waitUntil([&] { return !kettle->isLightOnoff(); }));
    EXPECT_FALSE(light->isChecked());
    EXPECT_FALSE(simulated.lightOn());

    // Two quick choices of the prompt sound: the first one's request is
    // replaced by the second and its end redraws nothing.
    simulated.clearScript();
    simulated.setReplyDelay(54, 300);
    click(promptSound->findChildren<QPushButton *>().value(0));
    click(promptSound->findChildren<QPushButton *>().value(2));
    // Both choices were sent, and the model ends on the second one.
    ASSERT_TRUE(waitUntil([&] { return simulated.requestCount(54) == 2 && kettle->promptSoundType() == 2; }));
    processPostedEvents();
    // The first request's answer, which arrives for a replaced choice, redraws nothing and leaves
    // the second choice shown.
    EXPECT_EQ(promptSound->selectedSegmentIndex(), 2);
    EXPECT_EQ(simulated.promptSound(), 2);
    EXPECT_TRUE(noAlert());
}

TEST_F(KettleParam, TheKeepWarmLabelChangesOnlyWhenTheKettleTakesTheTemperature)
{
    auto *edit = scene<KettleEditViewController>("KettleEditViewController");
    edit->setKettle(kettle);
    showInStack(edit);
    // The screen reads the kettle on showing; the label is checked only once a keep-warm
    // temperature has arrived.
    ASSERT_TRUE(waitUntil([&] { return simulated.requestCount(1) >= 1 && kettle->keepWarmTemp().isValid(); }));
    processPostedEvents();
    const QString shown = edit->valueLabel(3)->text();
    EXPECT_EQ(shown, QStringLiteral("%1°C").arg(simulated.keepWarmTemp()));

    const auto choose = [&](const QString &text) {
        TextPickerViewController *picker = openKeepWarmWheel(edit);
        ASSERT_NE(picker, nullptr);
        // 61 rows, one per degree from 35°C to 95°C, matching the presets checked in the next
        // test.
        EXPECT_EQ(picker->dataSource().size(), 61);
        // The wheel turns with the arrow keys, a row a press.
        const int steps = int(picker->rows().indexOf(text) - picker->rows().indexOf(picker->selectText().value_or(QString())));
        for (int step = 0; step < std::abs(steps); ++step)
            pressKey(steps > 0 ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_EQ(picker->selectText(), text);
        click(picker->btnOK());
        EXPECT_TRUE(sheetsGone());
        // Destroys the dismissed wheel so that newestPicker finds the next one and not this one.
        processDeferredDeletes();
    };
    choose(QStringLiteral("70°C"));
    ASSERT_TRUE(waitUntil([&] { return edit->valueLabel(3)->text() == "70°C"; }));
    EXPECT_EQ(simulated.keepWarmTemp(), 70);
    // An accepted temperature updates the label, the simulated kettle and the model.
    EXPECT_EQ(kettle->keepWarmTemp().toInt(), 70);

    simulated.forceReturnCode(58, 3);
    choose(QStringLiteral("60°C"));
    // Two requests: the accepted 70°C and the refused 60°C.
    ASSERT_TRUE(waitUntil([&] { return simulated.requestCount(58) == 2; }));
    // The kettle answers in order: once a later read has come back, the
    // refusal has been heard.
    EXPECT_EQ(takeAlert(), "设置保温温度失败");
    // A refused temperature leaves the label and the model at the previous 70°C.
    EXPECT_EQ(edit->valueLabel(3)->text(), "70°C");
    EXPECT_EQ(kettle->keepWarmTemp().toInt(), 70);
}

TEST_F(KettleParam, TheKeepWarmWheelOpensOnATemperatureItShows)
{
    auto *edit = scene<KettleEditViewController>("KettleEditViewController");
    edit->setKettle(kettle);
    showInStack(edit);
    ASSERT_TRUE(waitUntil([&] { return simulated.requestCount(1) >= 1 && kettle->keepWarmTemp().isValid(); }));
    processPostedEvents();
    struct Case
    {
        QVariant reported;
        const char *preset;
    };
    // The wheel's start row is clamped to its range: no value or 20 opens at 35°C, 120 opens at
    // 95°C, and 80 opens on itself.
    for (const Case &c : {Case{QVariant(), "35°C"}, Case{120, "95°C"}, Case{20, "35°C"}, Case{80, "80°C"}}) {
        SCOPED_TRACE(c.preset);
        kettle->setKeepWarmTemp(c.reported);
        TextPickerViewController *picker = openKeepWarmWheel(edit);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->selectText(), QString::fromUtf8(c.preset));
        EXPECT_EQ(picker->rows().size(), 61) << "no row beyond the panel's range";
        // Each wheel is cancelled, so no temperature is sent; the final check expects zero
        // requests.
        click(picker->btnCancel());
        ASSERT_TRUE(sheetsGone());
        processDeferredDeletes();
    }
    EXPECT_EQ(simulated.requestCount(58), 0);
}

} // namespace

// The service request form against the REST stand-in: the order of the
// checks, choosing with the wheels, a long kettle name elided, a kettle gone
// meanwhile, success and refusal.
#include "Service/KettleManager.h"
#include "UI/Assistant/AfterSaleViewController.h"
#include "UI/Assistant/FeedbackViewController.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Common/TextPickerViewController.h"
#include "UI/Foundation/UIAlertView.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Startup/SceneRegistry.h"
#include "support/InstalledScreenServices.h"
#include "UI/Kit/PickerView.h"
#include "devcloud/ChatEndpoints.h"

#include "AssistantScreens.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QFrame>

namespace {

// Endpoint of the service request; tests count and inspect the requests sent to it.
const QString applicationPath = QStringLiteral("api/customer-service/application");
// The number shown in the kettle row is the part of the guid after the H, so this kettle shows as
// "厨房(201400000011)".
const QString firstGuid = QStringLiteral("drev3433H201400000011");
const QString secondGuid = QStringLiteral("drev3433H201400000012");

class ServiceRequest : public AssistantScreens
{
protected:
    // Both kettles go into the shared KettleManager and are kept in kettles so tests can delete
    // them later; setup stops if the base setup failed fatally.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AssistantScreens::SetUp());
        // Two kettles of one name.
        for (const QString &guid : {firstGuid, secondGuid}) {
            auto kettle = std::make_shared<Kettle>();
            kettle->setGuid(guid);
            kettle->setName(QStringLiteral("厨房"));
            KettleManager::defaultInstance().addKettle(kettle);
            kettles.append(kettle);
        }
    }

    // The chat with the form pushed on it.
    AfterSaleViewController *openForm()
    {
        showScene<FeedbackViewController>("FeedbackViewController", "Assistant");
        // The chat is shown first so that back from the form leads to it; the push is unanimated
        // and finishTransition completes it, so the form is the top screen on return.
        form = static_cast<AfterSaleViewController *>(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
            QStringLiteral("AfterSaleViewController"), QStringLiteral("Assistant")));
        navigation->pushViewController(form, false);
        navigation->finishTransition();
        return form;
    }

    // Taps a row, turns the wheel down by steps and presses OK.
    void choose(int row, int steps)
    {
        // The kettle row is the frame named row1 and the question-type row is row2.
        click(findWidget<QFrame>(form, QStringLiteral("row%1").arg(row)));
        TextPickerViewController *picker = nullptr;
        // The lambda captures picker by reference, so the picker found on the last poll is the one
        // used below.
        ASSERT_TRUE(waitUntil([&] {
            picker = window->findChild<TextPickerViewController *>();
            return picker && picker->isOnScreen();
        }));
        ASSERT_TRUE(picker->pickerView()->hasFocus()) << "the wheel takes the keys";
        // The wheel starts on the "请选择" placeholder, so one step picks the first real entry and
        // zero steps keeps the current selection.
        for (int step = 0; step < steps; ++step)
            pressKey(Qt::Key_Down);
        click(picker->btnOK());
        // Deferred deletes are run so the closed picker is really destroyed; otherwise the wait
        // below, or the next choose, could find the old picker.
        processDeferredDeletes();
        ASSERT_TRUE(waitUntil([this] { return !window->findChild<TextPickerViewController *>(); }));
    }

    // Submits and answers the one alert that comes; answers its message.
    QString submit()
    {
        // If no alert comes the message is empty and the failed answer marks the test.
        click(submitButton());
        UIAlertView *alert = waitForAlert();
        const QString message = alert ? alert->message() : QString();
        EXPECT_TRUE(answerAlert(QStringLiteral("确定")));
        return message;
    }

    QLabel *kettleRow() const { return findWidget<QLabel>(form, "lblKettle"); }
    QLabel *questionTypeRow() const { return findWidget<QLabel>(form, "lblQuestionType"); }
    QPlainTextEdit *note() const { return findWidget<QPlainTextEdit>(form, "txtNote"); }
    QPushButton *submitButton() const { return findWidget<QPushButton>(form, "btnSubmit"); }

    QList<KettlePtr> kettles;
    AfterSaleViewController *form = nullptr;
};

TEST_F(ServiceRequest, ChecksKettleThenQuestionThenDescription)
{
    openForm();
    EXPECT_EQ(kettleRow()->text(), "请选择");
    EXPECT_EQ(questionTypeRow()->text(), "请选择");
    // Filled in a step at a time: each submission names the first gap.
    typeOver(note(), QStringLiteral("漏水"));
    EXPECT_EQ(submit(), "请选择水壶");
    choose(1, 1);
    EXPECT_EQ(kettleRow()->text(), "厨房(201400000011)");
    EXPECT_EQ(submit(), "请选择问题类型");
    choose(2, 1);
    // Emptying the note once both choices are made leaves the description as the only gap.
    typeOver(note(), QString());
    EXPECT_EQ(submit(), "请输入问题描述");
    // The chosen kettle leaves the list meanwhile.
    typeOver(note(), QStringLiteral("漏水"));
    // Removing the chosen kettle from the manager makes the next submission fail the kettle check
    // again, and no request reaches the endpoint.
    KettleManager::defaultInstance().deleteKettle(kettles.first());
    EXPECT_EQ(submit(), "请选择水壶");
    EXPECT_TRUE(cloud().requestsTo(applicationPath).isEmpty());
    // The vanished kettle is no choice any more.
    EXPECT_EQ(kettleRow()->text(), "请选择");
}

TEST_F(ServiceRequest, EachWheelSaysWhatItChooses)
{
    openForm();
    for (const auto &[row, title] : {std::pair{1, QStringLiteral("问题水壶")}, std::pair{2, QStringLiteral("问题类型")}}) {
        SCOPED_TRACE(row);
        click(findWidget<QFrame>(form, QStringLiteral("row%1").arg(row)));
        TextPickerViewController *picker = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            picker = window->findChild<TextPickerViewController *>();
            return picker && picker->isOnScreen();
        }));
        // Each wheel's title label names the row it fills; Cancel closes the wheel without
        // choosing.
        const QLabel *shown = findWidget<QLabel>(picker, QStringLiteral("lblTitle"));
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(shown->text(), title);
        click(picker->btnCancel());
        processDeferredDeletes();
        ASSERT_TRUE(waitUntil([this] { return !window->findChild<TextPickerViewController *>(); }));
    }
}

TEST_F(ServiceRequest, TwoKettlesOfOneNameAreToldApartByNumberAndSuccessGoesBackToTheChat)
{
    openForm();
    // The wheel opens on "请选择", ahead of the list.
    choose(1, 2);
    EXPECT_EQ(kettleRow()->text(), "厨房(201400000012)");
    // The third question type is the one sent as type 3 below.
    choose(2, 3);
    EXPECT_EQ(questionTypeRow()->text(), "联网问题");
    // A note of spaces only passes the description check and is sent unchanged as remarks.
    typeOver(note(), QStringLiteral("  "));

    click(submitButton());
    // No second submission while it runs.
    EXPECT_FALSE(submitButton()->isEnabled());
    EXPECT_NE(ProgressHUD::of(form), nullptr);
    UIAlertView *alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "您的问题已提交,我们将尽快为您服务");
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
    EXPECT_NE(waitForTopScreen<FeedbackViewController>(navigation), nullptr);

    const auto requests = cloud().requestsTo(applicationPath);
    ASSERT_EQ(requests.size(), 1);
    // The body carries the fixture's userId, the chosen kettle's guid, the question type's
    // position and the note as typed.
    EXPECT_EQ(requests.first().json(), (QJsonObject{{"userId", userId},
                                                    {"deviceGuid", secondGuid},
                                                    {"type", 3},
                                                    {"remarks", "  "}}));
}

TEST_F(ServiceRequest, ALongKettleNameIsElidedOnScreenAndSentWhole)
{
    const QString longGuid = QStringLiteral("drev3433H201400000013");
    const QString full = QStringLiteral("奶奶家客厅里那把最常用的大容量不锈钢厨房壶(201400000013)");
    auto kettle = std::make_shared<Kettle>();
    kettle->setGuid(longGuid);
    kettle->setName(QStringLiteral("奶奶家客厅里那把最常用的大容量不锈钢厨房壶"));
    KettleManager::defaultInstance().addKettle(kettle);
    openForm();
    QLabel *label = kettleRow();
    // The name elided to the row's width; the number stays whole.
    const auto elided = [label, full] {
        const QString shown = label->text();
        return shown != full && shown.contains(QChar(0x2026)) && shown.endsWith(QStringLiteral("(201400000013)"))
               && label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width();
    };

    // Third after "请选择" and the two short ones.
    choose(1, 3);
    EXPECT_TRUE(elided()) << label->text().toStdString();
    EXPECT_EQ(label->toolTip(), full) << "the whole name on demand";
    // The wheel opens on the chosen kettle, though the row shows less of it.
    choose(1, 0);
    EXPECT_TRUE(elided()) << label->text().toStdString();

    // The row follows the window's width.
    window->resize(1000, window->height());
    // At 1000 pixels the full text fits; the wait covers the relayout that follows the resize.
    EXPECT_TRUE(waitUntil([&] { return label->text() == full; })) << label->text().toStdString();
    window->resize(AppWindow::kDefaultSize);
    EXPECT_TRUE(waitUntil(elided)) << label->text().toStdString();

    choose(2, 1);
    typeOver(note(), QStringLiteral("漏水"));
    EXPECT_EQ(submit(), "您的问题已提交,我们将尽快为您服务");
    const auto requests = cloud().requestsTo(applicationPath);
    ASSERT_EQ(requests.size(), 1);
    // Only the screen text is shortened; the request carries the long kettle's own guid.
    EXPECT_EQ(requests.first().json().value("deviceGuid").toString(), longGuid);
}

TEST_F(ServiceRequest, ARefusalOrFailureKeepsTheFormFilledIn)
{
    openForm();
    choose(1, 1);
    choose(2, 1);
    typeOver(note(), QStringLiteral("烧水时有异响"));
    const struct {
        const char *name;
        std::function<void()> script;
        bool errorText;
    } cases[] = {
        {"refused", [] { cloud().forceRc(applicationPath, 1); }, false},
        {"transport failure", [] { cloud().replyWith(applicationPath, {500, "text/plain", "", {}}); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each script sets the endpoint's reply before that pass submits.
        c.script();
        const QString message = submit();
        if (c.errorText) {
            EXPECT_FALSE(message.isEmpty());
            EXPECT_NE(message, "提交失败,请稍候再试");
        } else {
            EXPECT_EQ(message, "提交失败,请稍候再试");
        }
        // After either failure the form stays on top with its choices and note, the button enabled
        // again and no HUD.
        EXPECT_EQ(navigation->topViewController(), form);
        EXPECT_EQ(kettleRow()->text(), "厨房(201400000011)");
        EXPECT_EQ(questionTypeRow()->text(), "壶体质量问题");
        EXPECT_EQ(note()->toPlainText(), "烧水时有异响");
        EXPECT_TRUE(submitButton()->isEnabled());
        EXPECT_EQ(ProgressHUD::of(form), nullptr);
    }
    // And it can be submitted again at once.
    EXPECT_EQ(submit(), "您的问题已提交,我们将尽快为您服务");
    // Two failed attempts plus the final success.
    EXPECT_EQ(cloud().requestsTo(applicationPath).size(), 3);
}

TEST_F(ServiceRequest, WithoutKettlesTheWheelIsEmptyAndTheFormRefuses)
{
    // With both kettles deleted the wheel holds only the placeholder, so confirming it leaves the
    // row unchosen.
    for (const KettlePtr &kettle : kettles)
        KettleManager::defaultInstance().deleteKettle(kettle);
    openForm();
    choose(1, 0);
    EXPECT_EQ(kettleRow()->text(), "请选择");
    choose(2, 1);
    typeOver(note(), QStringLiteral("漏水"));
    EXPECT_EQ(submit(), "请选择水壶");
}

TEST_F(ServiceRequest, LeavingWhileItRunsLetsItFinishAndTheChatTellsTheAnswer)
{
    // Opened from the chat, as a user does.
    auto *chat = showScene<FeedbackViewController>("FeedbackViewController", "Assistant");
    // The form is pushed by the chat's btnAfterSale button, not by openForm.
    click(findWidget<QAbstractButton>(navigation, "btnAfterSale"));
    form = waitForTopScreen<AfterSaleViewController>(navigation);
    ASSERT_NE(form, nullptr);
    choose(1, 1);
    choose(2, 2);
    typeOver(note(), QStringLiteral("指示灯不亮"));

    // The service is slow; the user goes back meanwhile.
    cloud().hold(applicationPath);
    click(submitButton());
    // Waiting until the request arrives makes sure the user leaves while it is still running.
    ASSERT_TRUE(waitUntil([] { return cloud().requestsTo(applicationPath).size() == 1; }));
    // The QPointer turns null once the form is destroyed, which proves going back deletes it.
    const QPointer<AfterSaleViewController> left(form);
    click(backButton(navigation));
    navigation->finishTransition();
    processDeferredDeletes();
    EXPECT_TRUE(left.isNull());
    EXPECT_EQ(navigation->topViewController(), chat);

    // The request is answered after all, and the answer shown over the chat.
    cloud().release(applicationPath);
    UIAlertView *alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "您的问题已提交,我们将尽快为您服务");
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
    EXPECT_EQ(navigation->topViewController(), chat);
    // The request was not aborted when the form went away.
    EXPECT_FALSE(cloud().requestsTo(applicationPath).first().aborted);
    // The chat records the finished application with the note that was typed.
    ASSERT_EQ(cloud().chat().applications().size(), 1);
    EXPECT_EQ(cloud().chat().applications().first().remarks, "指示灯不亮");
}

} // namespace

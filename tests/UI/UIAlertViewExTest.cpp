// The alert helper: its button sets and titles, answers by callback and by
// delegate, calls from another thread, one alert at a time.
#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Foundation/UIAlertView.h"
#include "UI/Foundation/UIAlertViewDelegate.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/ViewController.h"
#include "Utils/Categories/AlertViewUserinfo.h"
#include "support/EventLoop.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

// Records each delegate tap together with the alert's tag and its user info, read from the alert
// during the callback.
class RecordingDelegate : public QObject, public UIAlertViewDelegate
{
public:
    struct Tap
    {
        int index;
        qint64 tag;
        QVariant userinfo;
    };
    // The tag and user info are taken from the alert as the callback runs, so they are the values
    // attached when the alert was shown.
    void alertViewClickedButtonAtIndex(UIAlertView *alertView, int buttonIndex) override
    {
        taps.append({buttonIndex, alertView->tag(), AlertViewUserinfo::userinfo(alertView)});
    }
    QList<Tap> taps;
};

// Each test gets a fresh AppWindow, made key and visible, to host the alerts; ButtonSetsAndTitles
// checks that the alerts are parented to it.
class Alerts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<AppWindow>();
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // No alert is left for the next test.
        while (UIAlertView *alert = UIAlertViewEx::visibleAlert()) {
            // Answering with button 0 works for every button set. processDeferredDeletes runs
            // inside the loop, so the answered alert is deleted and any queued one takes its place
            // before visibleAlert is asked again.
            alert->clickButtonAtIndex(0);
            processDeferredDeletes();
        }
        window.reset();
    }

    std::unique_ptr<AppWindow> window;
};

TEST_F(Alerts, ButtonSetsAndTitles)
{
    struct Row
    {
        const char *name;
        std::optional<QString> title;
        qint32 buttons;
        QString shownTitle;
        QStringList shownButtons;
    };
    // No title gives "提示"; set 1 gives 取消/确定 and set 2 gives 否/是; an unknown set such as 5 falls
    // back to set 0's single 确定. An empty but present title stays empty, which is why the title is
    // an optional.
    const Row rows[] = {
        {"set 0", std::nullopt, 0, QStringLiteral("提示"), {QStringLiteral("确定")}},
        {"set 1", QStringLiteral("烧水"), 1, QStringLiteral("烧水"), {QStringLiteral("取消"), QStringLiteral("确定")}},
        {"set 2", std::nullopt, 2, QStringLiteral("提示"), {QStringLiteral("否"), QStringLiteral("是")}},
        {"set 5 as set 0", std::nullopt, 5, QStringLiteral("提示"), {QStringLiteral("确定")}},
        {"empty title stays empty", QString(""), 0, QString(), {QStringLiteral("确定")}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        UIAlertViewEx::showWithTitleMessageDelegateButtonsAlertViewTag(row.title, QStringLiteral("消息"), nullptr,
                                                                       row.buttons, 0);
        UIAlertView *alert = waitForAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->parentWidget(), window.get()) << "not in the window";
        EXPECT_EQ(alert->title(), row.shownTitle);
        EXPECT_EQ(alert->message(), "消息");
        EXPECT_EQ(alert->buttonTitles(), row.shownButtons);
        // Answering and flushing deferred deletes leaves nothing visible, so the next row starts
        // with no alert.
        ASSERT_TRUE(answerAlert(row.shownButtons.first()));
        processDeferredDeletes();
        EXPECT_EQ(UIAlertViewEx::visibleAlert(), nullptr);
    }
}

// The buttons end the rounded panel: a focused or pressed one, whose
// background shows, keeps the panel's corners round.
TEST_F(Alerts, AFocusedOrPressedButtonKeepsThePanelsCorners)
{
    // The window must be active for focus to reach an alert button.
    window->activateWindow();
    ASSERT_TRUE(waitForWindowActive(window.get()));
    struct Row
    {
        const char *name;
        qint32 buttons;
        int button;   // the one focused or pressed
        bool pressed; // pressed, not just focused
        bool left;    // its corners: on the left
        bool right;   // on the right
    };
    // A lone button owns both bottom corners. Of two buttons, the default (index 1) is on the
    // right and cancel (index 0) on the left, so each owns only its own side's corner.
    const Row rows[] = {
        {"the only button, focused", 0, 0, false, true, true},
        {"the default of two, focused", 1, 1, false, false, true},
        {"cancel, pressed", 1, 0, true, true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        UIAlertViewEx::showWithTitleMessageDelegateButtonsAlertViewTag(std::nullopt, QStringLiteral("消息"), nullptr,
                                                                       row.buttons, 0);
        UIAlertView *alert = waitForAlert();
        ASSERT_NE(alert, nullptr);
        auto *button = alert->findChild<QPushButton *>(QStringLiteral("alertButton%1").arg(row.button));
        ASSERT_NE(button, nullptr);
        // The mouse is pressed without a release, so the button stays down and its pressed
        // background is drawn.
        if (row.pressed)
            pressMouse(button, QPoint(button->width() / 2, 6));
        ASSERT_TRUE(row.pressed ? button->isDown() : button->hasFocus());
        const QImage shown = screenshot(window.get());
        const auto colourAt = [&](int x, int y) {
            return shown.pixelColor(button->mapTo(window.get(), QPoint(x, y))).name();
        };
        // The button's fill is sampled at its centre, 3 above its bottom. A corner pixel one or
        // two points in from the edge, on the row 2 above the bottom, must differ from that fill,
        // meaning the panel's rounding shows there instead.
        const QString background = colourAt(button->width() / 2, button->height() - 3);
        const int bottom = button->height() - 2;
        if (row.left) {
            EXPECT_NE(colourAt(1, bottom), background) << "the bottom left corner is square";
        }
        if (row.right) {
            EXPECT_NE(colourAt(button->width() - 2, bottom), background) << "the bottom right corner is square";
        }
        // For a pressed row, releasing over the button completes its click; a focused row is
        // answered through its first title.
        if (row.pressed)
            releaseMouse(button, QPoint(button->width() / 2, 6));
        else
            ASSERT_TRUE(answerAlert(alert->buttonTitles().constFirst()));
        processDeferredDeletes();
    }
}

TEST_F(Alerts, DelegateHearsIndexTagAndUserInfo)
{
    RecordingDelegate delegate;
    const QVariantMap userInfo{{QStringLiteral("userId"), 42}};
    // The first alert has tag 7 and user info; the second has tag 2 and none. With set 1, 确定 is
    // index 1 and 取消 is index 0.
    UIAlertViewEx::showWithTitleMessageDelegateButtonsAlertViewTagUserInfo(std::nullopt, QStringLiteral("撤销控制?"),
                                                                           &delegate, 1, 7, userInfo);
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
    UIAlertViewEx::showWithTitleMessageDelegateButtonsAlertViewTag(std::nullopt, QStringLiteral("开始烧水?"), &delegate,
                                                                   1, 2);
    // Lets the first, already answered, alert be deleted so the second is the one answered with
    // 取消.
    processDeferredDeletes();
    ASSERT_TRUE(answerAlert(QStringLiteral("取消")));
    ASSERT_EQ(delegate.taps.size(), 2);
    EXPECT_EQ(delegate.taps[0].index, 1);
    EXPECT_EQ(delegate.taps[0].tag, 7);
    EXPECT_EQ(delegate.taps[0].userinfo.toMap(), userInfo);
    EXPECT_EQ(delegate.taps[1].index, 0);
    EXPECT_EQ(delegate.taps[1].tag, 2);
    // The second alert was given no user info, so an invalid QVariant is recorded.
    EXPECT_FALSE(delegate.taps[1].userinfo.isValid());
}

// A notice with a delegate and the object it is about: "提示", one "确定",
// and the tap reaches the delegate with that object.
TEST_F(Alerts, ANoticeCarriesItsObjectToTheDelegate)
{
    RecordingDelegate delegate;
    const QVariantMap userInfo{{QStringLiteral("mode"), 12}};
    // The notice form fixes the title to 提示, a single 确定 and tag 0.
    UIAlertViewEx::showDelegateUserInfo(QStringLiteral("模式已删除"), &delegate, userInfo);
    UIAlertView *alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "模式已删除");
    EXPECT_EQ(alert->buttonTitles(), QStringList{QStringLiteral("确定")});
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
    ASSERT_EQ(delegate.taps.size(), 1);
    EXPECT_EQ(delegate.taps[0].index, 0);
    EXPECT_EQ(delegate.taps[0].tag, 0);
    EXPECT_EQ(delegate.taps[0].userinfo.toMap(), userInfo);
}

TEST_F(Alerts, ADelegateThatIsGoneIsNotCalled)
{
    // Allocated with new so it can be destroyed while its alert is still up.
    auto *delegate = new RecordingDelegate;
    UIAlertViewEx::showDelegate(QStringLiteral("连接失败"), delegate);
    UIAlertView *alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    delete delegate;
    // A tap now must not reach the destroyed delegate (ASan would see it).
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
}

TEST_F(Alerts, FromAnotherThreadShownLaterOnTheMainThreadOneAtATime)
{
    // A plain std::thread, not the main thread, makes both calls; it is joined before any check,
    // so both calls have returned.
    std::thread caller([] {
        UIAlertViewEx::show(QStringLiteral("第一条"));
        UIAlertViewEx::show(QStringLiteral("第二条"));
    });
    caller.join();
    // The calls have returned; nothing is shown before the main thread runs.
    EXPECT_EQ(UIAlertViewEx::visibleAlert(), nullptr);
    UIAlertView *first = waitForAlert();
    ASSERT_NE(first, nullptr);
    // The alert object belongs to the main thread, not to the caller.
    EXPECT_EQ(first->thread(), QThread::currentThread());
    EXPECT_EQ(first->message(), "第一条");
    // waitingAlerts counts the alerts queued behind the visible one; the second waits until the
    // first is answered.
    ASSERT_TRUE(waitUntil([] { return UIAlertViewEx::waitingAlerts() == 1; }));
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
    processDeferredDeletes();
    UIAlertView *second = waitForAlert();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->message(), "第二条");
}

// What the answers heard: the button index, and whether on the main thread.
struct Answers
{
    QList<int> indexes;
    QList<bool> onMainThread;

    // The callback captures this, so an Answers must outlive its alert's answer; each test keeps
    // it in scope until after answering. It also records whether the answer runs on qApp's thread.
    std::function<void(int)> answer()
    {
        return [this](int index) {
            indexes.append(index);
            onMainThread.append(QThread::currentThread() == qApp->thread());
        };
    }
};

TEST_F(Alerts, AnAnswerHearsTheTappedButton)
{
    struct Row
    {
        const char *name;
        qint32 buttons;
        const char *tapped;
        int index;
    };
    // Index 0 is the single button, 取消 or 否; index 1 is 确定 or 是.
    const Row rows[] = {
        {"set 0", 0, "确定", 0},
        {"set 1, cancel", 1, "取消", 0},
        {"set 1, confirm", 1, "确定", 1},
        {"set 2, no", 2, "否", 0},
        {"set 2, yes", 2, "是", 1},
    };
    QObject asker;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Answers answers;
        UIAlertViewEx::ask(QStringLiteral("烧水"), QStringLiteral("消息"), row.buttons, &asker, answers.answer());
        ASSERT_NE(waitForAlert(), nullptr);
        EXPECT_EQ(UIAlertViewEx::visibleAlert()->title(), "烧水");
        ASSERT_TRUE(answerAlert(QString::fromUtf8(row.tapped)));
        processDeferredDeletes();
        EXPECT_EQ(answers.indexes, QList<int>{row.index});
    }
}

// Two questions queued together: only the first shows, and each answer reaches only its own
// callback, in turn.
TEST_F(Alerts, EachAnswerGoesToItsOwnQuestionInTurn)
{
    QObject asker;
    Answers first;
    Answers second;
    UIAlertViewEx::ask(std::nullopt, QStringLiteral("第一问"), 1, &asker, first.answer());
    UIAlertViewEx::ask(std::nullopt, QStringLiteral("第二问"), 2, &asker, second.answer());
    ASSERT_NE(waitForAlert(), nullptr);
    EXPECT_EQ(UIAlertViewEx::visibleAlert()->message(), "第一问");
    EXPECT_EQ(UIAlertViewEx::waitingAlerts(), 1);
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
    processDeferredDeletes();
    // With set 1, 确定 answers the first question with 1; with set 2, 否 then answers the second with
    // 0.
    EXPECT_EQ(first.indexes, QList<int>{1});
    EXPECT_TRUE(second.indexes.isEmpty());
    ASSERT_NE(waitForAlert(), nullptr);
    EXPECT_EQ(UIAlertViewEx::visibleAlert()->message(), "第二问");
    ASSERT_TRUE(answerAlert(QStringLiteral("否")));
    processDeferredDeletes();
    EXPECT_EQ(first.indexes, QList<int>{1});
    EXPECT_EQ(second.indexes, QList<int>{0});
}

TEST_F(Alerts, AskedFromAnotherThreadAnsweredOnTheMainThread)
{
    QObject asker;
    Answers answers;
    // The callback is created on the caller thread, yet the answer must arrive on the main thread.
    std::thread caller([&asker, &answers] {
        UIAlertViewEx::ask(std::nullopt, QStringLiteral("继续?"), 1, &asker, answers.answer());
    });
    caller.join();
    EXPECT_EQ(UIAlertViewEx::visibleAlert(), nullptr);
    ASSERT_NE(waitForAlert(), nullptr);
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
    // The answer is already heard inside answerAlert, before any deferred deletes are processed.
    EXPECT_EQ(answers.indexes, QList<int>{1});
    EXPECT_EQ(answers.onMainThread, QList<bool>{true});
}

TEST_F(Alerts, AnAskerThatIsGoneHearsNoAnswer)
{
    auto asker = std::make_unique<QObject>();
    Answers answers;
    UIAlertViewEx::ask(std::nullopt, QStringLiteral("继续?"), 1, asker.get(), answers.answer());
    ASSERT_NE(waitForAlert(), nullptr);
    // With the asker gone, its callback is not called.
    asker.reset();
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
    processDeferredDeletes();
    EXPECT_TRUE(answers.indexes.isEmpty());
    // The next alert follows as after any answer.
    UIAlertViewEx::show(QStringLiteral("下一条"));
    // show from the main thread, with no alert up, displays at once; there is no wait before the
    // check.
    EXPECT_NE(UIAlertViewEx::visibleAlert(), nullptr);
}

// A screen asks through its own confirm.
class AskingScreen : public ViewController
{
public:
    using ViewController::confirm;
};

// confirm shows the given title with 取消/确定 and runs its callback only for 确定, and only while the
// screen still exists.
TEST_F(Alerts, AScreenHearsItsConfirmationWhileItExists)
{
    struct Row
    {
        const char *name;
        const char *button;
        bool screenGoneFirst;
        int confirmed;
    };
    const Row rows[] = {
        {"confirmed", "确定", false, 1},
        {"cancelled", "取消", false, 0},
        {"the screen went first", "确定", true, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto screen = std::make_unique<AskingScreen>();
        int confirmed = 0;
        screen->confirm(QStringLiteral("删除"), QStringLiteral("确定删除?"), [&confirmed] { ++confirmed; });
        UIAlertView *alert = waitForAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), "删除");
        EXPECT_EQ(alert->buttonTitles(), (QStringList{"取消", "确定"}));
        // Row three destroys the screen before the answer, so confirmed stays 0.
        if (row.screenGoneFirst)
            screen.reset();
        ASSERT_TRUE(answerAlert(QString::fromUtf8(row.button)));
        processDeferredDeletes();
        EXPECT_EQ(confirmed, row.confirmed);
    }
}

} // namespace

// While an alert is up it owns the keyboard: its default button has the
// focus, typing reaches nothing below, Tab stays among its buttons, the
// screen below cannot be clicked, Enter answers with the focused button and
// Escape with the cancel button; then the focus is back in the field.
TEST_F(Alerts, AnAlertOwnsTheKeyboardUntilItIsAnswered)
{
    auto *screen = new ViewController;
    auto *field = new QLineEdit(screen);
    field->setObjectName(QStringLiteral("field"));
    field->setGeometry(10, 100, 200, 30);
    auto *below = new QPushButton(QStringLiteral("提交"), screen);
    below->setGeometry(10, 400, 200, 40);
    int submitted = 0;
    QObject::connect(below, &QPushButton::clicked, [&submitted] { ++submitted; });
    // submitted counts both a click on the button below and Return in the field; it must stay 0,
    // since neither keys nor clicks reach the screen while an alert is up.
    QObject::connect(field, &QLineEdit::returnPressed, [&submitted] { ++submitted; });
    window->setRootViewController(screen);
    window->activateWindow();
    ASSERT_TRUE(waitForWindowActive(window.get()));

    struct Row
    {
        const char *name;
        QList<Qt::Key> keys; // pressed with the alert up, the last answers it
        int answer;
    };
    // Enter on the default gives 1 and Escape gives cancel's 0. One Tab moves to cancel, so Enter
    // gives 0. Two Tabs wrap back to the default, and the keypad Enter gives 1 like Return.
    const QList<Row> rows{
        {"Enter", {Qt::Key_Return}, 1},
        {"Escape", {Qt::Key_Escape}, 0},
        {"Tab, then Enter", {Qt::Key_Tab, Qt::Key_Return}, 0},
        {"Tab twice, then Enter", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Enter}, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The field is reset to "abc" on each row, so the typed-text check starts the same every
        // time.
        typeOver(field, QStringLiteral("abc"));
        ASSERT_TRUE(field->hasFocus());
        std::optional<int> answered;
        UIAlertViewEx::ask(std::nullopt, QStringLiteral("密码不能小于6位"), 1, window.get(),
                           [&answered](int index) { answered = index; });
        // As a form does: the field is focused after the alert was asked for.
        field->setFocus(Qt::OtherFocusReason);
        UIAlertView *alert = waitForAlert();
        ASSERT_NE(alert, nullptr);
        auto *defaultButton = alert->findChild<QPushButton *>(QStringLiteral("alertButton1"));
        // Focus reaches the default button asynchronously, hence the wait.
        ASSERT_TRUE(waitUntil([defaultButton] { return defaultButton->hasFocus(); }));
        typeText(QStringLiteral("xyz"));
        EXPECT_EQ(field->text(), QStringLiteral("abc"));
        // A click where the screen's button lies lands on the alert's
        // background and moves nothing.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          below->mapTo(window.get(), below->rect().center()));
        EXPECT_TRUE(defaultButton->hasFocus());
        for (const Qt::Key key : row.keys) {
            pressKey(key);
            // Until answered, the focus stays among the alert's buttons.
            ASSERT_TRUE(answered.has_value()
                        || (QApplication::focusWidget() && alert->isAncestorOf(QApplication::focusWidget())));
        }
        // Runs the posted events that deliver the answer and restore focus before the checks.
        processPostedEvents();
        EXPECT_EQ(answered, row.answer);
        EXPECT_EQ(UIAlertViewEx::visibleAlert(), nullptr);
        EXPECT_EQ(submitted, 0);
        // Focus returns to the field that held it when the alert was asked for.
        EXPECT_TRUE(field->hasFocus());
        processDeferredDeletes();
    }
}

// An alert asked for while the progress overlay is up: whichever of the two
// goes first, the focus ends in the field the user was typing in.
TEST_F(Alerts, TheFocusComesBackPastTheProgressOverlayWhicheverClosesFirst)
{
    auto *screen = new ViewController;
    // The field typed in is not the first one: the focus must not merely
    // land on whatever comes first.
    auto *name = new QLineEdit(screen);
    name->setGeometry(10, 60, 200, 30);
    auto *field = new QLineEdit(screen);
    field->setGeometry(10, 100, 200, 30);
    window->setRootViewController(screen);
    window->activateWindow();
    ASSERT_TRUE(waitForWindowActive(window.get()));

    // Covers both orders of closing: the overlay first, and the alert first.
    for (const bool overlayFirst : {true, false}) {
        SCOPED_TRACE(overlayFirst ? "the progress overlay goes first" : "the alert is answered first");
        typeOver(field, QStringLiteral("abc"));
        ASSERT_TRUE(field->hasFocus());
        // The progress overlay takes the focus; the wait lasts until the overlay or one of its
        // children holds it.
        ProgressHUD::showWithStatus(screen, QStringLiteral("正在登录..."));
        ASSERT_TRUE(waitUntil([screen] {
            ProgressHUD *overlay = ProgressHUD::of(screen);
            QWidget *focused = QApplication::focusWidget();
            return overlay && (focused == overlay || overlay->isAncestorOf(focused));
        }));
        // Set 0 has one button, and the answer itself is ignored.
        UIAlertViewEx::ask(std::nullopt, QStringLiteral("网络连接失败"), 0, window.get(), [](int) {});
        UIAlertView *alert = waitForAlert();
        ASSERT_NE(alert, nullptr);
        // The alert takes the focus from the overlay.
        ASSERT_TRUE(waitUntil([alert] { return alert->isAncestorOf(QApplication::focusWidget()); }));
        if (overlayFirst)
            ProgressHUD::dismiss(screen);
        // Return answers the single button.
        pressKey(Qt::Key_Return);
        processPostedEvents();
        EXPECT_EQ(UIAlertViewEx::visibleAlert(), nullptr);
        if (!overlayFirst)
            ProgressHUD::dismiss(screen);
        processDeferredDeletes();
        // Focus must come back to the second field, the one typed in, and not to the first field
        // on the screen, whichever of the two closed first.
        EXPECT_TRUE(waitUntil([field] { return field->hasFocus(); }));
    }
}

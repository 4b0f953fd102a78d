// The after-sales chat screen against the REST stand-in: first load and
// older pages, the poll, sending, failures and the poll's life.
#include "Platform/ManualScheduler.h"
#include "UI/Assistant/ChatCell.h"
#include "UI/Assistant/ChatContentView.h"
#include "UI/Assistant/ChatKeyBoardView.h"
#include "UI/Assistant/FeedbackViewController.h"
#include "UI/Common/UIAlertView.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Kit/RefreshControl.h"
#include "devcloud/ChatEndpoints.h"
#include "AssistantScreens.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using namespace std::chrono_literals;

const QString beforePath = QStringLiteral("api/chat/before/get");
const QString afterPath = QStringLiteral("api/chat/after/get");
const QString sendPath = QStringLiteral("api/chat/send");

QJsonObject wireMessage(int userType, const QString &text, qint64 postTime)
{
    return {{QStringLiteral("userType"), userType}, {QStringLiteral("message"), text}, {QStringLiteral("postTime"), postTime}};
}

devcloud::CloudReply pageOf(const QJsonArray &messages)
{
    return devcloud::CloudReply::json({{QStringLiteral("rc"), 0}, {QStringLiteral("messages"), messages}});
}

class ChatScreen : public AssistantScreens
{
protected:
    FeedbackViewController *openChat()
    {
        chat = new FeedbackViewController(poll.scheduler());
        showInNavigation(chat);
        return chat;
    }

    // Waits for the first load: both pages read, the spinner stopped.
    bool loaded(qsizetype rows)
    {
        return waitUntil([this, rows] {
            return chat->cellFrames().size() == rows && !chat->refreshControl()->isRefreshing()
                   && cloud().requestsTo(beforePath).size() >= 2;
        });
    }

    QStringList shownTexts() const
    {
        QStringList texts;
        for (const ChatCellFrame &frame : chat->cellFrames())
            texts.append(frame.chatMessage().content());
        return texts;
    }

    QList<qint64> shownTimes() const
    {
        QList<qint64> times;
        for (const ChatCellFrame &frame : chat->cellFrames())
            times.append(frame.chatMessage().time().toMSecsSinceEpoch());
        return times;
    }

    // The stand-in's conversation of the signed-in user, as shown texts.
    QStringList conversationTexts(qsizetype newest)
    {
        QStringList texts;
        for (const auto &message : cloud().chat().conversation(QString::number(userId)))
            texts.append(message.message);
        return texts.mid(texts.size() - newest);
    }

    void advancePoll() { poll.advanceBy(10s); }

    // Scrolls up to "load earlier" and clicks it.
    void loadEarlier()
    {
        QPushButton *button = chat->refreshControl()->button();
        if (scrollIntoView(button))
            click(button);
    }

    ManualScheduler poll;
    FeedbackViewController *chat = nullptr;
};

TEST_F(ChatScreen, FirstLoadIsTheNewestTenThenTheTenBeforeAndEarlierPagesGoOnTop)
{
    openChat();
    ASSERT_TRUE(loaded(20));
    EXPECT_EQ(shownTexts(), conversationTexts(20));
    const auto reads = cloud().requestsTo(beforePath);
    ASSERT_EQ(reads.size(), 2);
    EXPECT_EQ(reads[0].queryValue("count"), "10");
    // The second page is asked before the exact time of the oldest row of the first.
    const auto conversation = cloud().chat().conversation(QString::number(userId));
    EXPECT_EQ(reads[1].queryValue("time"), QString::number(conversation[conversation.size() - 10].postTime));
    EXPECT_EQ(chat->cells().size(), 20);
    // The newest row is in view.
    EXPECT_EQ(chat->tableView()->verticalScrollBar()->value(), chat->tableView()->verticalScrollBar()->maximum());

    // "Load earlier": the four oldest above, then nothing more.
    loadEarlier();
    ASSERT_TRUE(waitUntil([this] { return chat->cellFrames().size() == 24 && !chat->refreshControl()->isRefreshing(); }));
    EXPECT_EQ(shownTexts(), conversationTexts(24));
    loadEarlier();
    ASSERT_TRUE(waitUntil([this] { return cloud().requestsTo(beforePath).size() == 4; }));
    ASSERT_TRUE(waitUntil([this] { return !chat->refreshControl()->isRefreshing(); }));
    EXPECT_EQ(chat->cellFrames().size(), 24);
    // Every row but the top one follows its neighbour above.
    for (qsizetype i = 1; i < chat->cellFrames().size(); ++i)
        EXPECT_EQ(chat->cellFrames()[i].chatMessage().prevTime(), chat->cellFrames()[i - 1].chatMessage().time());
    EXPECT_EQ(chat->cellFrames().first().chatMessage().prevTime(), std::nullopt);
}

TEST_F(ChatScreen, AnInsertedOlderPageRecomputesTheFormerTopRowsTimeLabel)
{
    const qint64 t0 = QDateTime::currentMSecsSinceEpoch() - 3600000;
    struct Case {
        const char *name;
        qint64 olderBy; // ms between the older page's last message and the former top row
        bool labelShown;
    } cases[] = {{"180 s apart", 180000, false}, {"181 s apart", 181000, true}, {"a minute apart", 60000, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cloud().replyWith(beforePath, pageOf({wireMessage(1, "上", t0), wireMessage(0, "下", t0 + 30000)}));
        cloud().replyWith(beforePath, pageOf({wireMessage(0, "更早", t0 - c.olderBy - 500000),
                                              wireMessage(1, "早", t0 - c.olderBy)}));
        openChat();
        ASSERT_TRUE(loaded(4));
        EXPECT_EQ(shownTexts(), (QStringList{"更早", "早", "上", "下"}));
        const ChatCell *formerTop = chat->cells().at(2);
        EXPECT_EQ(formerTop->cellFrame().chatMessage().showTime(), c.labelShown);
        EXPECT_EQ(!formerTop->timelabel()->isHidden(), c.labelShown);
        EXPECT_EQ(formerTop->cellFrame().iconRect().y(), c.labelShown ? 40 : 10);
        EXPECT_FALSE(chat->cells().at(0)->timelabel()->isHidden());
        EXPECT_TRUE(chat->cells().at(3)->timelabel()->isHidden());
        window.reset();
        processPostedEvents();
        cloud().clearRequests();
    }
}

TEST_F(ChatScreen, APollAsksAfterTheExactTimeOfTheNewestStaffMessageAndAddsNoDuplicates)
{
    openChat();
    ASSERT_TRUE(loaded(20));
    const QList<qint64> before = shownTimes();
    const auto conversation = cloud().chat().conversation(QString::number(userId));
    // The stand-in's newest staff message has milliseconds.
    ASSERT_EQ(conversation.last().userType, 1);
    ASSERT_NE(conversation.last().postTime % 1000, 0);

    advancePoll();
    ASSERT_TRUE(waitUntil([this] { return cloud().requestsTo(afterPath).size() == 1; }));
    EXPECT_EQ(cloud().requestsTo(afterPath).last().queryValue("time"), QString::number(conversation.last().postTime));
    processPostedEvents();
    EXPECT_EQ(shownTimes(), before);

    // A staff reply comes: shown once, however often the poll runs.
    const qint64 replyTime = QDateTime::currentMSecsSinceEpoch() - 1;
    cloud().chat().addStaffMessage(QString::number(userId), QStringLiteral("请问还有其他问题吗？"), replyTime);
    advancePoll();
    ASSERT_TRUE(waitUntil([this] { return chat->cellFrames().size() == 21; }));
    EXPECT_EQ(chat->cellFrames().last().chatMessage().content(), "请问还有其他问题吗？");
    EXPECT_EQ(chat->cellFrames().last().chatMessage().time().toMSecsSinceEpoch(), replyTime);
    advancePoll();
    ASSERT_TRUE(waitUntil([this] { return cloud().requestsTo(afterPath).size() == 3; }));
    EXPECT_EQ(cloud().requestsTo(afterPath).last().queryValue("time"), QString::number(replyTime));

    // A service that sends a shown message again does not get it shown twice.
    cloud().replyWith(afterPath, pageOf({wireMessage(1, "请问还有其他问题吗？", replyTime)}));
    advancePoll();
    ASSERT_TRUE(waitUntil([this] { return cloud().requestsTo(afterPath).size() == 4; }));
    processPostedEvents();
    EXPECT_EQ(chat->cellFrames().size(), 21);
}

TEST_F(ChatScreen, ASuccessfulSendShowsExactlyWhatWasSent)
{
    openChat();
    ASSERT_TRUE(loaded(20));
    QLineEdit *field = chat->keyBoardView()->textField();
    QPushButton *send = chat->keyBoardView()->btnSend();
    typeOver(field, QStringLiteral("水壶不加热"));
    click(send);
    // While it runs: no second send, and the user types on.
    EXPECT_FALSE(send->isEnabled());
    typeInto(field, QStringLiteral("了"));
    EXPECT_EQ(field->text(), "水壶不加热了");
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return chat->cellFrames().size() == 21; }));
    EXPECT_TRUE(send->isEnabled());

    const auto sent = cloud().requestsTo(sendPath);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().json().value("message").toString(), "水壶不加热");
    EXPECT_EQ(sent.first().json().value("userId").toInteger(), userId);
    const ChatMessage shown = chat->cellFrames().last().chatMessage();
    EXPECT_EQ(shown.content(), "水壶不加热");
    EXPECT_EQ(shown.messageType(), 0);
    EXPECT_EQ(chat->cells().last()->chatView()->contentLabel()->text(), "水壶不加热");
    // What was typed meanwhile stays.
    EXPECT_EQ(field->text(), "了");
    // The newer staff messages were read first, after the newest one shown.
    EXPECT_EQ(cloud().requestsTo(afterPath).size(), 1);

    // An empty field sends nothing; blanks are sent.
    typeOver(field, QString());
    click(send);
    typeOver(field, QStringLiteral("  "));
    click(send);
    ASSERT_TRUE(waitUntil([this] { return chat->cellFrames().size() == 22; }));
    EXPECT_EQ(cloud().requestsTo(sendPath).size(), 2);
    EXPECT_EQ(cloud().requestsTo(sendPath).last().json().value("message").toString(), "  ");
}

TEST_F(ChatScreen, ARefusedOrFailedSendKeepsTheText)
{
    openChat();
    ASSERT_TRUE(loaded(20));
    QLineEdit *field = chat->keyBoardView()->textField();
    const struct {
        const char *name;
        std::function<void()> script;
    } cases[] = {
        {"refused", [] { cloud().forceRc(sendPath, 1); }},
        {"transport failure", [] { cloud().replyWith(sendPath, {503, "text/plain", "busy", {}}); }},
        {"read before the send fails", [] { cloud().replyWith(afterPath, {500, "text/plain", "", {}}); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.script();
        typeOver(field, QStringLiteral("在吗"));
        click(chat->keyBoardView()->btnSend());
        UIAlertView *alert = waitForAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->message(), "非常抱歉，发送失败，请稍侯再试");
        ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
        EXPECT_EQ(field->text(), "在吗");
        EXPECT_TRUE(chat->keyBoardView()->btnSend()->isEnabled());
        EXPECT_EQ(chat->cellFrames().size(), 20);
    }
}

TEST_F(ChatScreen, AFailedReadEndsTheSpinnerAndSaysWhy)
{
    // The first read.
    cloud().replyWith(beforePath, {500, "text/plain", "", {}});
    openChat();
    ASSERT_TRUE(waitUntil([this] { return !chat->refreshControl()->isRefreshing(); }));
    EXPECT_TRUE(chat->cellFrames().isEmpty());
    EXPECT_FALSE(chat->refreshControl()->statusLabel()->isHidden());
    EXPECT_FALSE(chat->refreshControl()->statusLabel()->text().isEmpty());

    // Trying again loads; an earlier page that fails stops the spinner too.
    loadEarlier();
    ASSERT_TRUE(waitUntil([this] { return chat->cellFrames().size() == 10 && !chat->refreshControl()->isRefreshing(); }));
    EXPECT_TRUE(chat->refreshControl()->statusLabel()->isHidden());
    cloud().replyWith(beforePath, {500, "text/plain", "", {}});
    loadEarlier();
    EXPECT_TRUE(chat->refreshControl()->isRefreshing());
    ASSERT_TRUE(waitUntil([this] { return !chat->refreshControl()->isRefreshing(); }));
    EXPECT_FALSE(chat->refreshControl()->statusLabel()->isHidden());
    EXPECT_EQ(chat->cellFrames().size(), 10);
}

TEST_F(ChatScreen, ThePollRunsOnlyWhileTheChatIsOnScreen)
{
    openChat();
    ASSERT_TRUE(loaded(20));
    EXPECT_EQ(poll.pendingCount(), 1u);

    // The service request form covers it: no poll.
    click(findWidget<QAbstractButton>(navigation, "btnAfterSale"));
    navigation->finishTransition();
    EXPECT_EQ(poll.pendingCount(), 0u);
    advancePoll();
    advancePoll();
    processPostedEvents();
    EXPECT_TRUE(cloud().requestsTo(afterPath).isEmpty());

    // Back: it polls again.
    click(navigation->navigationBar()->backButton());
    navigation->finishTransition();
    advancePoll();
    ASSERT_TRUE(waitUntil([this] { return cloud().requestsTo(afterPath).size() == 1; }));

    // Closed: nothing is left to run.
    window.reset();
    processPostedEvents();
    EXPECT_EQ(poll.pendingCount(), 0u);
}

} // namespace

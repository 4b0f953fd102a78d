// The after-sales chat screen against the REST stand-in: first load and
// older pages, the poll, sending, failures and the poll's life, long codes
// in bubbles, rows that stay while others come, and "load earlier" reached
// by the keys.
#include "Platform/ManualScheduler.h"
#include "Service/ImageManager.h"
#include "UI/Assistant/ChatCell.h"
#include "UI/Assistant/ChatContentView.h"
#include "UI/Assistant/ChatKeyBoardView.h"
#include "UI/Assistant/FeedbackViewController.h"
#include "UI/Foundation/UIAlertView.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Kit/RefreshControl.h"
#include "UI/Foundation/BundleImage.h"
#include "devcloud/ChatEndpoints.h"
#include "devcloud/PictureEndpoints.h"
#include "AssistantScreens.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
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

// How much text a picture shows: every pixel counts by how far it has gone
// from the background's grey towards the text's (a glyph's pixel fully).
double inkOf(const QImage &shown, const QImage &background, const QColor &text)
{
    double ink = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const double back = qGray(background.pixel(x, y));
            const double span = back - qGray(text.rgb());
            if (span > 64)
                ink += std::clamp((back - qGray(shown.pixel(x, y))) / span, 0.0, 1.0);
        }
    }
    return ink;
}

// The ink of text written out on one line, nothing cut.
double inkOfLine(const QString &text, const QFont &font, const QColor &color)
{
    QImage blank(QSize(QFontMetrics(font).horizontalAdvance(text) + 20, QFontMetrics(font).height() + 20),
                 QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::white);
    QImage line = blank;
    QPainter painter(&line);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPointF(10, 10 + QFontMetrics(font).ascent()), text);
    painter.end();
    return inkOf(line, blank, color);
}

class ChatScreen : public AssistantScreens
{
protected:
    RefreshControl *spinner() const { return findWidget<RefreshControl>(chat, "refreshControl"); }
    QScrollArea *messageList() const { return findWidget<QScrollArea>(chat, "tableView"); }

    FeedbackViewController *openChat()
    {
        chat = new FeedbackViewController(services().chat(), &ImageManager::rac_imageForUrl, installedScenes().assistant(),
                                          poll.scheduler());
        showInNavigation(chat);
        return chat;
    }

    // Waits for the first load: both pages read, the spinner stopped.
    bool loaded(qsizetype rows)
    {
        return waitUntil([this, rows] {
            return chat->cellFrames().size() == rows && !spinner()->isRefreshing()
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
    // Ticks until done, as time passes: a tick while the last read still
    // runs starts none.
    bool pollUntil(const std::function<bool()> &done)
    {
        return waitUntil([this, &done] {
            if (!done())
                advancePoll();
            return done();
        });
    }
    qsizetype polls() const { return cloud().requestsTo(afterPath).size(); }

    // The window goes, and with it the chat; the stand-in forgets what it heard.
    void closeForNextCase()
    {
        window.reset();
        processPostedEvents();
        cloud().clearRequests();
    }

    // Scrolls up to "load earlier" and clicks it.
    void loadEarlier()
    {
        QPushButton *button = spinner()->button();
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
    EXPECT_EQ(messageList()->verticalScrollBar()->value(), messageList()->verticalScrollBar()->maximum());

    // "Load earlier": the four oldest above, then nothing more.
    loadEarlier();
    ASSERT_TRUE(waitUntil([this] { return chat->cellFrames().size() == 24 && !spinner()->isRefreshing(); }));
    EXPECT_EQ(shownTexts(), conversationTexts(24));
    EXPECT_TRUE(spinner()->statusLabel()->isHidden());
    loadEarlier();
    ASSERT_TRUE(waitUntil([this] { return cloud().requestsTo(beforePath).size() == 4; }));
    ASSERT_TRUE(waitUntil([this] { return !spinner()->isRefreshing(); }));
    EXPECT_EQ(chat->cellFrames().size(), 24);
    // A click that brings nothing says so.
    EXPECT_TRUE(spinner()->statusLabel()->isVisible());
    EXPECT_EQ(spinner()->statusLabel()->text(), "没有更早的消息了");
    // Every row but the top one follows its neighbour above.
    for (qsizetype i = 1; i < chat->cellFrames().size(); ++i)
        EXPECT_EQ(chat->cellFrames()[i].chatMessage().prevTime(), chat->cellFrames()[i - 1].chatMessage().time());
    EXPECT_EQ(chat->cellFrames().first().chatMessage().prevTime(), std::nullopt);
}

// "Load earlier" lies above the newest rows, out of view: the keys that
// reach it, from the message field on either way round, bring it into view.
TEST_F(ChatScreen, LoadEarlierReachedByTheKeysComesIntoView)
{
    for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
        SCOPED_TRACE(modifiers == Qt::NoModifier ? "Tab" : "Shift+Tab");
        openChat();
        // The keys go to the active window.
        window->activateWindow();
        ASSERT_TRUE(waitForWindowActive(window.get()));
        ASSERT_TRUE(loaded(20));
        QPushButton *button = spinner()->button();
        const QWidget *viewport = messageList()->viewport();
        const auto inView = [button, viewport] {
            return viewport->rect().contains(QRect(button->mapTo(viewport, QPoint()), button->size()));
        };
        ASSERT_FALSE(inView()) << "the newest rows are in view";
        click(chat->keyBoardView()->textField());
        for (int tabs = 0; tabs < 40 && !button->hasFocus(); ++tabs)
            pressKey(Qt::Key_Tab, modifiers);
        ASSERT_TRUE(button->hasFocus());
        EXPECT_TRUE(inView());
        closeForNextCase();
    }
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
        closeForNextCase();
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
    ASSERT_TRUE(waitUntil([this] { return polls() == 1; }));
    EXPECT_EQ(cloud().requestsTo(afterPath).last().queryValue("time"), QString::number(conversation.last().postTime));
    // Once the next read goes out, the first one's answer has been taken.
    ASSERT_TRUE(pollUntil([this] { return polls() == 2; }));
    EXPECT_EQ(shownTimes(), before);

    // A staff reply comes: shown once, however often the poll runs.
    const qint64 replyTime = QDateTime::currentMSecsSinceEpoch() - 1;
    cloud().chat().addStaffMessage(QString::number(userId), QStringLiteral("请问还有其他问题吗？"), replyTime);
    ASSERT_TRUE(pollUntil([this] { return chat->cellFrames().size() == 21; }));
    EXPECT_EQ(chat->cellFrames().last().chatMessage().content(), "请问还有其他问题吗？");
    EXPECT_EQ(chat->cellFrames().last().chatMessage().time().toMSecsSinceEpoch(), replyTime);
    const qsizetype brought = polls();
    ASSERT_TRUE(pollUntil([this, brought] { return polls() == brought + 1; }));
    EXPECT_EQ(cloud().requestsTo(afterPath).last().queryValue("time"), QString::number(replyTime));

    // A service that sends a shown message again does not get it shown twice.
    cloud().replyWith(afterPath, pageOf({wireMessage(1, "请问还有其他问题吗？", replyTime)}));
    ASSERT_TRUE(pollUntil([this, brought] { return polls() == brought + 3; }));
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
    ASSERT_TRUE(waitUntil([this] { return !spinner()->isRefreshing(); }));
    EXPECT_TRUE(chat->cellFrames().isEmpty());
    EXPECT_FALSE(spinner()->statusLabel()->isHidden());
    EXPECT_FALSE(spinner()->statusLabel()->text().isEmpty());

    // Trying again loads; an earlier page that fails stops the spinner too.
    loadEarlier();
    ASSERT_TRUE(waitUntil([this] { return chat->cellFrames().size() == 10 && !spinner()->isRefreshing(); }));
    EXPECT_TRUE(spinner()->statusLabel()->isHidden());
    cloud().replyWith(beforePath, {500, "text/plain", "", {}});
    loadEarlier();
    EXPECT_TRUE(spinner()->isRefreshing());
    ASSERT_TRUE(waitUntil([this] { return !spinner()->isRefreshing(); }));
    EXPECT_FALSE(spinner()->statusLabel()->isHidden());
    EXPECT_EQ(chat->cellFrames().size(), 10);
}

// The history could not be read, but the staff's replies still come, and
// the history goes above them once it is read.
TEST_F(ChatScreen, AChatWhoseFirstPageFailedStillPolls)
{
    const struct {
        const char *name;
        devcloud::CloudReply reply;
    } cases[] = {{"an error page", {500, "text/plain", "", {}}},
                 {"an answer that is not the page", {200, "text/plain", "busy", {}}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        cloud().replyWith(beforePath, c.reply);
        const qint64 opened = QDateTime::currentMSecsSinceEpoch();
        openChat();
        ASSERT_TRUE(waitUntil([this] { return cloud().requestsTo(beforePath).size() == 1 && !spinner()->isRefreshing(); }));
        ASSERT_TRUE(chat->cellFrames().isEmpty());
        EXPECT_FALSE(spinner()->statusLabel()->isHidden());

        const QString reply = QStringLiteral("您好，请问有什么可以帮您？ %1").arg(c.name);
        const qint64 replyTime = QDateTime::currentMSecsSinceEpoch() - 1;
        cloud().chat().addStaffMessage(QString::number(userId), reply, replyTime);
        ASSERT_TRUE(pollUntil([this] { return chat->cellFrames().size() == 1; }));
        EXPECT_EQ(shownTexts(), QStringList{reply});
        // Asked after the moment the screen was built.
        const qint64 asked = cloud().requestsTo(afterPath).first().queryValue("time").toLongLong();
        EXPECT_GE(asked, opened);
        EXPECT_LE(asked, replyTime);

        // The history, read now, goes above the reply.
        loadEarlier();
        ASSERT_TRUE(waitUntil([this] { return chat->cellFrames().size() == 11 && !spinner()->isRefreshing(); }));
        EXPECT_EQ(shownTexts().last(), reply);
        closeForNextCase();
    }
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
    click(backButton(navigation));
    navigation->finishTransition();
    advancePoll();
    ASSERT_TRUE(waitUntil([this] { return cloud().requestsTo(afterPath).size() == 1; }));

    // Closed: nothing is left to run.
    window.reset();
    processPostedEvents();
    EXPECT_EQ(poll.pendingCount(), 0u);
}

TEST_F(ChatScreen, ALongCodeIsShownWholeInItsBubble)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const struct {
        const char *name;
        int userType;
        QString text;
    } cases[] = {
        {"the staff's", 1, QStringLiteral("激活码：ABCDEFGHJKLMNPQRSTUVWXYZ0123456789abcdefghjkmnpqrstuvwxyz")},
        {"the user's own", 0, QStringLiteral("SN3433H20140000001122334455667788990011223344556677")},
        {"a code after words", 1, QStringLiteral("请核对 drev3433H201400000011223344556677889900")},
    };
    QJsonArray page;
    for (const auto &c : cases)
        page.append(wireMessage(c.userType, c.text, now - 60000 + page.size()));
    cloud().replyWith(beforePath, pageOf(page));
    cloud().replyWith(beforePath, pageOf(QJsonArray()));
    openChat();
    ASSERT_TRUE(loaded(3));
    for (qsizetype row = 0; row < 3; ++row) {
        SCOPED_TRACE(cases[row].name);
        ChatContentView *bubble = chat->cells().at(row)->chatView();
        ASSERT_TRUE(scrollIntoView(bubble));
        EXPECT_LE(bubble->width(), 235);
        QLabel *text = bubble->contentLabel();
        ASSERT_EQ(text->text(), cases[row].text);
        // What the bubble shows, less the bubble alone: all of the text's ink.
        const QImage shown = screenshot(bubble);
        text->hide();
        const QImage empty = screenshot(bubble);
        text->show();
        const QColor color = text->palette().color(text->foregroundRole());
        const double ink = inkOf(shown, empty, color);
        const double whole = inkOfLine(cases[row].text, text->font(), color);
        EXPECT_NEAR(ink / whole, 1.0, 0.03) << "ink shown " << ink << " of " << whole;
    }
}

TEST_F(ChatScreen, ABubblesMenuStaysOpenAndTheRowsStayWhenAMessageComesOrTheWindowIsResized)
{
    UserManager::defaultInstance().currentUser()->setFigureUrl(cloud().pictures().url(QStringLiteral("avatar.png")).toString());
    openChat();
    ASSERT_TRUE(loaded(20));
    const QList<ChatCell *> rows = chat->cells();
    QList<QPointer<ChatCell>> kept;
    for (ChatCell *row : rows)
        kept.append(row);
    // An own row shows the user's avatar once it has come.
    const auto own = std::find_if(rows.cbegin(), rows.cend(),
                                  [](const ChatCell *row) { return row->cellFrame().chatMessage().messageType() == 0; });
    ASSERT_NE(own, rows.cend());
    ChatCell *ownRow = *own;
    const QImage fallback = BundleImage::imageNamed(QStringLiteral("default_figure")).toImage();
    ASSERT_TRUE(waitUntil([ownRow, fallback] { return ownRow->icon() != fallback; }));
    const QImage avatar = ownRow->icon();

    ChatCell *newest = rows.last();
    rightClick(newest->chatView(), QPoint(20, 20));
    const QPointer<QMenu> menu = waitForMenu();
    ASSERT_FALSE(menu.isNull());
    const QImage focused = newest->chatView()->backImage().toImage();

    const auto stillOpen = [&] {
        ASSERT_EQ(std::count_if(kept.cbegin(), kept.cend(), [](const QPointer<ChatCell> &row) { return row.isNull(); }), 0)
            << "rows made again";
        EXPECT_TRUE(chat->cells().mid(0, rows.size()) == rows);
        ASSERT_FALSE(menu.isNull());
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(QApplication::activePopupWidget(), menu.data());
        EXPECT_EQ(newest->chatView()->backImage().toImage(), focused);
        EXPECT_EQ(ownRow->icon(), avatar);
    };

    // A staff reply comes.
    cloud().chat().addStaffMessage(QString::number(userId), QStringLiteral("请问还有其他问题吗？"),
                                   QDateTime::currentMSecsSinceEpoch() - 1);
    advancePoll();
    ASSERT_TRUE(waitUntil([this] { return chat->cellFrames().size() == 21; }));
    {
        SCOPED_TRACE("a message came");
        stillOpen();
    }
    ASSERT_FALSE(HasFatalFailure());

    // The window grows: the rows are laid out for the new width.
    const int width = messageList()->viewport()->width();
    window->resize(window->width() + 80, window->height() + 40);
    ASSERT_TRUE(waitUntil([this, width] { return messageList()->viewport()->width() == width + 80; }));
    processPostedEvents();
    {
        SCOPED_TRACE("the window was resized");
        stillOpen();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(ownRow->cellFrame().iconRect().right(), width + 80 - 10);
        EXPECT_EQ(ownRow->chatView()->geometry(), ownRow->cellFrame().chartViewRect().toRect());
    }

    QApplication::clipboard()->clear();
    ASSERT_TRUE(chooseMenuEntry(QStringLiteral("复制")));
    EXPECT_EQ(QApplication::clipboard()->text(), newest->cellFrame().chatMessage().content());
}

TEST_F(ChatScreen, AMessageSentBeforeTheFirstPageWaitsForIt)
{
    const struct {
        const char *name;
        bool firstReadFails; // else it is slow
    } cases[] = {{"a slow first page", false}, {"a first page that failed", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral("新买的水壶不加热 %1").arg(c.firstReadFails);
        if (c.firstReadFails)
            cloud().replyWith(beforePath, {500, "text/plain", "", {}});
        else
            cloud().hold(beforePath);
        openChat();
        ASSERT_TRUE(waitUntil([this] { return cloud().requestsTo(beforePath).size() == 1; }));
        if (c.firstReadFails) {
            ASSERT_TRUE(waitUntil([this] { return !spinner()->isRefreshing(); }));
        }
        typeOver(chat->keyBoardView()->textField(), text);
        click(chat->keyBoardView()->btnSend());
        EXPECT_FALSE(chat->keyBoardView()->btnSend()->isEnabled());
        if (c.firstReadFails) {
            // Sending reads the page first.
            ASSERT_TRUE(waitUntil([this] { return cloud().requestsTo(beforePath).size() == 2; }));
        } else {
            // Nothing goes out while the page is on its way.
            EXPECT_FALSE(waitUntil([this] { return !cloud().requestsTo(sendPath).isEmpty(); }, 500));
            cloud().release(beforePath);
        }
        ASSERT_TRUE(waitUntil([this] { return cloud().requestsTo(sendPath).size() == 1; }));
        ASSERT_TRUE(waitUntil([this] { return chat->keyBoardView()->btnSend()->isEnabled(); }));
        ASSERT_TRUE(waitUntil([this] { return !spinner()->isRefreshing(); }));
        const QStringList shown = shownTexts();
        EXPECT_EQ(shown.count(text), 1);
        EXPECT_EQ(shown.last(), text);
        EXPECT_GT(shown.size(), 1);
        closeForNextCase();
    }
}

TEST_F(ChatScreen, APollSlowerThanItsPeriodStillBringsTheReply)
{
    openChat();
    ASSERT_TRUE(loaded(20));
    // Every read takes longer than the period: the first is answered late,
    // any later one never.
    cloud().hold(afterPath);
    cloud().stall(afterPath);
    advancePoll();
    ASSERT_TRUE(waitUntil([this] { return cloud().requestsTo(afterPath).size() == 1; }));
    cloud().chat().addStaffMessage(QString::number(userId), QStringLiteral("已为您登记"),
                                   QDateTime::currentMSecsSinceEpoch() - 1);
    advancePoll();
    EXPECT_FALSE(waitUntil([this] { return cloud().requestsTo(afterPath).size() > 1; }, 500));
    cloud().release(afterPath);
    ASSERT_TRUE(waitUntil([this] { return chat->cellFrames().size() == 21; }));
    EXPECT_EQ(chat->cellFrames().last().chatMessage().content(), "已为您登记");
    EXPECT_FALSE(cloud().requestsTo(afterPath).first().aborted);
}

} // namespace

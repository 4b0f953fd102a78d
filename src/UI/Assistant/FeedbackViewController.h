#pragma once

#include "Platform/Scheduler.h"
#include "Platform/ScopedDisposable.h"
#include "Service/ChatMessage.h"
#include "UI/Assistant/ChatCellDelegate.h"
#include "UI/Assistant/ChatCellFrame.h"
#include "UI/Assistant/ChatKeyBoardViewDelegate.h"
#include "UI/Foundation/ViewController.h"
#include "UI/Kit/ImageLoader.h"

#include <QDateTime>
#include <QList>

#include <optional>

class AssistantScenes;
class ChatCell;
class ChatKeyBoardView;
class ChatMessageManager;
class QScrollArea;
class RefreshControl;

// The after-sales chat: the conversation's bubbles (staff left, the user
// right), "load earlier" at the top of the list, the input bar at the
// bottom, and a poll for new staff messages every ten seconds while the
// screen is on screen. The bar button opens the service request form.
//
// A message is never shown twice: the poll asks after the exact time of the
// newest staff message, and a message already in the list (same speaker,
// time to the millisecond and text) is not added again. A poll starts only
// when the last one has ended. The text to send is read once, when the user
// asks to send; send is disabled while a send runs, a send waits for the
// conversation's first page, and a failed send keeps what was typed.
//
// Rows are added and removed one at a time and laid out again in place when
// the list's width changes: a bubble's open menu and the avatars shown stay.
class FeedbackViewController : public ViewController, public ChatKeyBoardViewDelegate, public ChatCellDelegate
{
    Q_OBJECT
public:
    // chat: the conversation; images: the user's avatar; scenes: the service
    // request form; pollScheduler: where the ten-second poll runs (tests pass
    // a manual one).
    FeedbackViewController(ChatMessageManager &chat, ImageLoader images, AssistantScenes &scenes,
                           Scheduler pollScheduler = Scheduler::mainThread(), QWidget *parent = nullptr);
    ~FeedbackViewController() override;

    ChatKeyBoardView *keyBoardView() const { return m_keyBoardView; }
    const QList<ChatCellFrame> &cellFrames() const { return m_cellFrames; }
    // The rows shown, oldest first.
    QList<ChatCell *> cells() const { return m_cells; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The newest ten messages, then the ten before them.
    void initwithData();
    // The page before the oldest message shown.
    void refresh();
    // One poll: the staff's messages after the newest staff message shown.
    void receivedMessage();
    // An older page (oldest first) above the rows shown.
    void insertMessagesToTableView(QList<ChatMessage> messages);
    // Newer messages (oldest first) below the rows shown.
    void addMessagesToTableView(QList<ChatMessage> messages);
    void tableViewScrollCurrentIndexPath();
    void actionAfterSale();

    void KeyBoardViewTextFiledReturn(ChatKeyBoardView *keyBoardView, QLineEdit *textField) override;
    void KeyBoardViewTextFiledBegin(ChatKeyBoardView *keyBoardView, QLineEdit *textField) override;
    void chatCellTapContent(ChatCell *cell, const QString &content) override;

    // Places the rows one below the other.
    void layoutRows();
    void updateLastReceiveTime();
    bool isShown(const ChatMessage &message) const;
    // A page of the conversation came, or could not be read: a send that
    // waits for it goes now, or fails.
    void pageRead();
    void pageFailed();
    // The newer staff messages, then text.
    void send(const QString &text);
    void sendEnded();
    ChatCellFrame frameFor(const ChatMessage &message) const;
    // A new row showing frame, not yet placed.
    ChatCell *rowFor(const ChatCellFrame &frame);

    ChatMessageManager &m_chat;
    ImageLoader m_loadImage;
    AssistantScenes &m_scenes;
    Scheduler m_pollScheduler;
    QScrollArea *m_tableView;
    QWidget *m_rows;
    RefreshControl *m_refreshControl;
    ChatKeyBoardView *m_keyBoardView;
    QList<ChatCellFrame> m_cellFrames;
    QList<ChatCell *> m_cells;
    QDateTime m_lastReceiveTime;
    bool m_sending = false;
    // Whether a page of the conversation has been read.
    bool m_pageRead = false;
    // What the user sent before that.
    std::optional<QString> m_waitingText;
    ScopedDisposable m_receiveMessageTime; // the poll's timer, while on screen
    ScopedDisposable m_poll;
    ScopedDisposable m_firstLoad;
    ScopedDisposable m_refresh;
    ScopedDisposable m_send;
    // The service requests of forms opened here that still run.
    ScopedDisposable m_afterSaleRequests{Disposable()};
};

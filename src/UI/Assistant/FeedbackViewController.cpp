#include "UI/Assistant/FeedbackViewController.h"

#include "Service/ChatMessageManager.h"
#include "UI/Assistant/AfterSaleViewController.h"
#include "UI/Assistant/AssistantScenes.h"
#include "UI/Assistant/ChatCell.h"
#include "UI/Assistant/ChatKeyBoardView.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/BundleImage.h"
#include "UI/Kit/FocusRing.h"
#include "UI/Kit/RefreshControl.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace {

constexpr quint64 kPageSize = 10;
constexpr std::chrono::seconds kPollPeriod{10};
constexpr int kKeyBoardHeight = 45;

} // namespace

FeedbackViewController::FeedbackViewController(ChatMessageManager &chat, ImageLoader images, AssistantScenes &scenes,
                                               Scheduler pollScheduler, QWidget *parent)
    : ViewController(parent)
    , m_chat(chat)
    , m_loadImage(std::move(images))
    , m_scenes(scenes)
    , m_pollScheduler(std::move(pollScheduler))
    , m_tableView(new QScrollArea(this))
    , m_rows(new QWidget)
    , m_refreshControl(new RefreshControl(tr("查看更早的消息"), m_rows))
    , m_keyBoardView(new ChatKeyBoardView(this))
{
    setObjectName(QStringLiteral("FeedbackViewController"));
}

FeedbackViewController::~FeedbackViewController() = default;

void FeedbackViewController::viewDidLoad()
{
    navigationItem()->setTitle(tr("意见反馈"));
    auto *afterSale = new QToolButton;
    afterSale->setObjectName(QStringLiteral("btnAfterSale"));
    afterSale->setText(tr("申请售后"));
    afterSale->setAccessibleName(tr("申请售后"));
    afterSale->setProperty("look", "barTitle");
    connect(afterSale, &QToolButton::clicked, this, &FeedbackViewController::actionAfterSale);
    navigationItem()->setRightBarButtonItem(afterSale);

    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setAccessibleName(tr("消息列表"));
    m_tableView->setFrameShape(QFrame::NoFrame);
    // Phone-like: the wheel, the keys and dragging scroll; no bar.
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScroller::grabGesture(m_tableView->viewport(), QScroller::TouchGesture);
    new FocusRing(m_tableView);
    // Rows are laid out for the list's own width.
    m_tableView->viewport()->installEventFilter(this);
    m_tableView->setWidget(m_rows);
    m_keyBoardView->setFixedHeight(kKeyBoardHeight);
    m_keyBoardView->setDelegate(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tableView, 1);
    layout->addWidget(m_keyBoardView);

    m_lastReceiveTime = QDateTime::currentDateTime();
    connect(m_refreshControl, &RefreshControl::valueChanged, this, &FeedbackViewController::refresh);
    connect(m_refreshControl, &RefreshControl::stateChanged, this, &FeedbackViewController::layoutRows);
    initwithData();
}

void FeedbackViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController()) {
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), false);
        UIDefaultStyle::setNavigationBarBackImage(navigation->navigationBar(), BundleImage::imageNamed("nav_bg"));
    }
    m_receiveMessageTime = m_pollScheduler.scheduleRecurring(kPollPeriod, guarded([this] { receivedMessage(); }));
}

void FeedbackViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    m_receiveMessageTime.dispose();
    m_poll.dispose();
    QSettings().setValue(QStringLiteral("lastChatDate"), m_cellFrames.isEmpty()
                                                             ? QDateTime::currentDateTime()
                                                             : m_cellFrames.last().chatMessage().time());
}

bool FeedbackViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tableView->viewport() && event->type() == QEvent::Resize && isViewLoaded()) {
        const bool atBottom = m_tableView->verticalScrollBar()->value() == m_tableView->verticalScrollBar()->maximum();
        // The rows stay (an open bubble menu with them), laid out anew.
        const int width = m_tableView->viewport()->width();
        for (qsizetype row = 0; row < m_cells.size(); ++row) {
            m_cellFrames[row].setWidth(width);
            m_cells[row]->setCellFrame(m_cellFrames[row]);
        }
        layoutRows();
        if (atBottom)
            tableViewScrollCurrentIndexPath();
    }
    return ViewController::eventFilter(watched, event);
}

void FeedbackViewController::initwithData()
{
    qDeleteAll(m_cells);
    m_cells.clear();
    m_cellFrames.clear();
    m_pageRead = false;
    layoutRows();
    m_refreshControl->beginRefreshing();
    subscribe(
        m_firstLoad, m_chat.rac_readMessageBeforeDateMaxCount(QDateTime::currentDateTime(), kPageSize),
        [this](const QList<ChatMessage> &messages) {
            addMessagesToTableView(messages);
            pageRead();
            refresh();
        },
        [this](const Error &error) {
            m_refreshControl->endRefreshingWithError(error.description);
            pageFailed();
        });
}

void FeedbackViewController::refresh()
{
    const QDateTime date =
        m_cellFrames.isEmpty() ? QDateTime::currentDateTime() : m_cellFrames.first().chatMessage().time();
    m_refreshControl->beginRefreshing();
    subscribe(
        m_refresh, m_chat.rac_readMessageBeforeDateMaxCount(date, kPageSize),
        [this](const QList<ChatMessage> &messages) {
            insertMessagesToTableView(messages);
            // A page that brings nothing says so, or the user asks on.
            if (messages.isEmpty())
                m_refreshControl->endRefreshingWithNotice(m_cellFrames.isEmpty() ? tr("暂无消息")
                                                                                 : tr("没有更早的消息了"));
            else
                m_refreshControl->endRefreshing();
            pageRead();
        },
        [this](const Error &error) {
            m_refreshControl->endRefreshingWithError(error.description);
            pageFailed();
        });
}

void FeedbackViewController::pageRead()
{
    m_pageRead = true;
    if (const std::optional<QString> text = std::exchange(m_waitingText, std::nullopt))
        send(*text);
}

void FeedbackViewController::pageFailed()
{
    if (std::exchange(m_waitingText, std::nullopt)) {
        UIAlertViewEx::show(tr("非常抱歉，发送失败，请稍侯再试"));
        sendEnded();
    }
}

void FeedbackViewController::updateLastReceiveTime()
{
    for (auto frame = m_cellFrames.crbegin(); frame != m_cellFrames.crend(); ++frame) {
        if (frame->chatMessage().messageType() == ChatMessage::FromStaff) {
            m_lastReceiveTime = frame->chatMessage().time();
            return;
        }
    }
}

void FeedbackViewController::receivedMessage()
{
    // A read still running is not cut short by the next tick: a service
    // slower than the period would otherwise never answer one. While the
    // first page is on its way nothing is added, or that page would come
    // below what is newer; once it has answered, failed or not, the staff's
    // replies come (after the moment the screen was built, when no page
    // could be read), and the history goes above them when it is read.
    if (!m_firstLoad.get().isDisposed() || !m_poll.get().isDisposed())
        return;
    updateLastReceiveTime();
    // A failed poll changes nothing; the next one asks again.
    subscribe(
        m_poll, m_chat.rac_readMessageAfterDate(m_lastReceiveTime),
        [this](const QList<ChatMessage> &messages) { addMessagesToTableView(messages); }, [](const Error &) {});
}

bool FeedbackViewController::isShown(const ChatMessage &message) const
{
    return std::any_of(m_cellFrames.cbegin(), m_cellFrames.cend(),
                       [&](const ChatCellFrame &frame) { return frame.chatMessage().isSameMessage(message); });
}

ChatCellFrame FeedbackViewController::frameFor(const ChatMessage &message) const
{
    ChatCellFrame frame(m_tableView->viewport()->width());
    frame.setChatMessage(message);
    return frame;
}

ChatCell *FeedbackViewController::rowFor(const ChatCellFrame &frame)
{
    auto *cell = new ChatCell(m_loadImage, m_rows);
    cell->setObjectName(QStringLiteral("chatCell"));
    cell->setDelegate(this);
    cell->setCellFrame(frame);
    cell->show();
    return cell;
}

void FeedbackViewController::addMessagesToTableView(QList<ChatMessage> messages)
{
    bool added = false;
    for (ChatMessage &message : messages) {
        if (isShown(message))
            continue;
        if (!m_cellFrames.isEmpty())
            message.setPrevTime(m_cellFrames.last().chatMessage().time());
        m_cellFrames.append(frameFor(message));
        m_cells.append(rowFor(m_cellFrames.last()));
        added = true;
    }
    if (!added)
        return;
    layoutRows();
    tableViewScrollCurrentIndexPath();
}

void FeedbackViewController::insertMessagesToTableView(QList<ChatMessage> messages)
{
    QList<ChatCellFrame> page;
    for (ChatMessage &message : messages) {
        if (isShown(message))
            continue;
        if (!page.isEmpty())
            message.setPrevTime(page.last().chatMessage().time());
        page.append(frameFor(message));
    }
    if (page.isEmpty())
        return;
    // The row that was on top now has a message above it: its label again.
    if (!m_cellFrames.isEmpty()) {
        ChatMessage formerTop = m_cellFrames.first().chatMessage();
        formerTop.setPrevTime(page.last().chatMessage().time());
        m_cellFrames.first().setChatMessage(formerTop);
        m_cells.first()->setCellFrame(m_cellFrames.first());
    }
    const int before = m_rows->height();
    QList<ChatCell *> rows;
    for (const ChatCellFrame &frame : std::as_const(page))
        rows.append(rowFor(frame));
    m_cellFrames = page + m_cellFrames;
    m_cells = rows + m_cells;
    layoutRows();
    // What was on screen stays where it was.
    QScrollBar *bar = m_tableView->verticalScrollBar();
    bar->setValue(bar->value() + m_rows->height() - before);
}

void FeedbackViewController::layoutRows()
{
    const int width = m_tableView->viewport()->width();
    int y = 0;
    m_refreshControl->setGeometry(0, y, width, m_refreshControl->sizeHint().height());
    y += m_refreshControl->height();
    for (ChatCell *cell : std::as_const(m_cells)) {
        cell->setGeometry(0, y, width, cell->height());
        y += cell->height();
    }
    m_rows->resize(width, std::max(y, m_tableView->viewport()->height()));
}

void FeedbackViewController::tableViewScrollCurrentIndexPath()
{
    if (m_cells.isEmpty())
        return;
    QScrollBar *bar = m_tableView->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void FeedbackViewController::KeyBoardViewTextFiledReturn(ChatKeyBoardView *keyBoardView, QLineEdit *textField)
{
    // Read once: what is sent is what the bubble shows, whatever is typed meanwhile.
    const QString text = textField->text();
    if (text.isEmpty() || m_sending)
        return;
    m_sending = true;
    keyBoardView->btnSend()->setEnabled(false);
    if (m_pageRead) {
        send(text);
        return;
    }
    // Shown before the first page, the message would stand above the
    // history it follows: it waits for that page (read again now when the
    // first try failed).
    m_waitingText = text;
    if (!m_refreshControl->isRefreshing())
        refresh();
}

void FeedbackViewController::send(const QString &text)
{
    updateLastReceiveTime();
    // The staff's newer messages first, so the sent one stands below them.
    const Signal<bool> sending =
        m_chat.rac_readMessageAfterDate(m_lastReceiveTime)
            .doNext(guarded([this](const QList<ChatMessage> &newer) { addMessagesToTableView(newer); }))
            .flattenMap([&chat = m_chat, text](const QList<ChatMessage> &) { return chat.rac_sendMessage(text); });
    subscribe(
        m_send, sending,
        [this, text](bool) {
            ChatMessage message;
            message.setMessageType(ChatMessage::FromUser);
            message.setContent(text);
            message.setTime(QDateTime::currentDateTime());
            addMessagesToTableView({message});
            // Only what was sent leaves the field.
            QLineEdit *field = m_keyBoardView->textField();
            if (field->text().startsWith(text))
                field->setText(field->text().mid(text.size()));
            sendEnded();
        },
        [this](const Error &) {
            UIAlertViewEx::show(tr("非常抱歉，发送失败，请稍侯再试"));
            sendEnded();
        });
}

void FeedbackViewController::sendEnded()
{
    m_sending = false;
    m_keyBoardView->btnSend()->setEnabled(true);
}

void FeedbackViewController::KeyBoardViewTextFiledBegin(ChatKeyBoardView *, QLineEdit *)
{
    tableViewScrollCurrentIndexPath();
}

void FeedbackViewController::chatCellTapContent(ChatCell *, const QString &)
{
    // A tap on a bubble does nothing; its menu is the context menu.
}

void FeedbackViewController::actionAfterSale()
{
    AfterSaleViewController *form = m_scenes.afterSale();
    // A request filed there finishes, and is answered over the chat, when the
    // user comes back here before it has.
    form->setRequestKeeper(m_afterSaleRequests.get());
    push(form);
}

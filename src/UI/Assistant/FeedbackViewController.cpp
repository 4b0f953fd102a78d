#include "UI/Assistant/FeedbackViewController.h"

#include "Service/ChatMessageManager.h"
#include "UI/Assistant/ChatCell.h"
#include "UI/Assistant/ChatKeyBoardView.h"
#include "UI/Common/UIAlertViewEx.h"
#include "UI/Common/UIDefaultStyle.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/SceneRegistry.h"
#include "UI/Kit/BundleImage.h"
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

FeedbackViewController::FeedbackViewController(Scheduler pollScheduler, QWidget *parent)
    : ViewController(parent)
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
    QPointer<FeedbackViewController> self(this);
    m_receiveMessageTime = m_pollScheduler.scheduleRecurring(kPollPeriod, [self] {
        if (self)
            self->receivedMessage();
    });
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
        reloadData();
        if (atBottom)
            tableViewScrollCurrentIndexPath();
    }
    return ViewController::eventFilter(watched, event);
}

void FeedbackViewController::initwithData()
{
    m_cellFrames.clear();
    reloadData();
    m_refreshControl->beginRefreshing();
    QPointer<FeedbackViewController> self(this);
    m_firstLoad = ChatMessageManager::defaultInstance()
                      .rac_readMessageBeforeDateMaxCount(QDateTime::currentDateTime(), kPageSize)
                      .subscribe(
                          [self](const QList<ChatMessage> &messages) {
                              if (!self)
                                  return;
                              self->addMessagesToTableView(messages);
                              self->refresh();
                          },
                          [self](const Error &error) {
                              if (self)
                                  self->m_refreshControl->endRefreshingWithError(error.description);
                          });
}

void FeedbackViewController::refresh()
{
    const QDateTime date =
        m_cellFrames.isEmpty() ? QDateTime::currentDateTime() : m_cellFrames.first().chatMessage().time();
    m_refreshControl->beginRefreshing();
    QPointer<FeedbackViewController> self(this);
    m_refresh = ChatMessageManager::defaultInstance()
                    .rac_readMessageBeforeDateMaxCount(date, kPageSize)
                    .subscribe(
                        [self](const QList<ChatMessage> &messages) {
                            if (!self)
                                return;
                            self->insertMessagesToTableView(messages);
                            self->m_refreshControl->endRefreshing();
                        },
                        [self](const Error &error) {
                            if (self)
                                self->m_refreshControl->endRefreshingWithError(error.description);
                        });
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
    updateLastReceiveTime();
    QPointer<FeedbackViewController> self(this);
    // A failed poll changes nothing; the next one asks again.
    m_poll = ChatMessageManager::defaultInstance()
                 .rac_readMessageAfterDate(m_lastReceiveTime)
                 .subscribe(
                     [self](const QList<ChatMessage> &messages) {
                         if (self)
                             self->addMessagesToTableView(messages);
                     },
                     [](const Error &) {});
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

void FeedbackViewController::addMessagesToTableView(QList<ChatMessage> messages)
{
    bool added = false;
    for (ChatMessage &message : messages) {
        if (isShown(message))
            continue;
        if (!m_cellFrames.isEmpty())
            message.setPrevTime(m_cellFrames.last().chatMessage().time());
        m_cellFrames.append(frameFor(message));
        added = true;
    }
    if (!added)
        return;
    reloadData();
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
    }
    const int before = m_rows->height();
    m_cellFrames = page + m_cellFrames;
    reloadData();
    // What was on screen stays where it was.
    QScrollBar *bar = m_tableView->verticalScrollBar();
    bar->setValue(bar->value() + m_rows->height() - before);
}

void FeedbackViewController::reloadData()
{
    qDeleteAll(m_cells);
    m_cells.clear();
    const int width = m_tableView->viewport()->width();
    for (ChatCellFrame &frame : m_cellFrames) {
        frame.setWidth(width);
        auto *cell = new ChatCell(m_rows);
        cell->setObjectName(QStringLiteral("chatCell%1").arg(m_cells.size()));
        cell->setDelegate(this);
        cell->setCellFrame(frame);
        cell->show();
        m_cells.append(cell);
    }
    layoutRows();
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
    updateLastReceiveTime();

    QPointer<FeedbackViewController> self(this);
    ChatMessageManager &chat = ChatMessageManager::defaultInstance();
    // The staff's newer messages first, so the sent one stands below them.
    const Signal<bool> sending =
        chat.rac_readMessageAfterDate(m_lastReceiveTime).flattenMap([self, text, &chat](const QList<ChatMessage> &newer) {
            if (self)
                self->addMessagesToTableView(newer);
            return chat.rac_sendMessage(text);
        });
    m_send = sending.subscribe(
        [self, text](bool) {
            if (!self)
                return;
            ChatMessage message;
            message.setMessageType(ChatMessage::FromUser);
            message.setContent(text);
            message.setTime(QDateTime::currentDateTime());
            if (!self->m_cellFrames.isEmpty())
                message.setPrevTime(self->m_cellFrames.last().chatMessage().time());
            self->m_cellFrames.append(self->frameFor(message));
            self->reloadData();
            self->tableViewScrollCurrentIndexPath();
            // Only what was sent leaves the field.
            QLineEdit *field = self->m_keyBoardView->textField();
            if (field->text().startsWith(text))
                field->setText(field->text().mid(text.size()));
            self->sendEnded();
        },
        [self](const Error &) {
            if (!self)
                return;
            UIAlertViewEx::show(tr("非常抱歉，发送失败，请稍侯再试"));
            self->sendEnded();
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
    if (NavigationController *navigation = navigationController()) {
        navigation->pushViewController(SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(
                                           QStringLiteral("AfterSaleViewController"), QStringLiteral("Assistant")),
                                       true);
    }
}

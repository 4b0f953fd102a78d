/*
 * Builds the chat's input bar and lays out its rule, field and button in proportion to the bar's
 * size. It reports field focus and send requests (from the button or Enter) to a weakly held
 * delegate.
 */
#include "UI/Assistant/ChatKeyBoardView.h"

#include "UI/Assistant/ChatKeyBoardViewDelegate.h"

#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

ChatKeyBoardView::ChatKeyBoardView(QWidget *parent)
    : QWidget(parent), m_lineView(new QFrame(this)), m_textField(new QLineEdit(this)), m_btnSend(new QPushButton(this))
{
    initialData();
}

void ChatKeyBoardView::initialData()
{
    setObjectName(QStringLiteral("keyBoardView"));
    setAttribute(Qt::WA_StyledBackground);
    m_lineView->setObjectName(QStringLiteral("lineView"));
    m_textField->setObjectName(QStringLiteral("textField"));
    m_textField->setPlaceholderText(tr(" 写点什么..."));
    m_textField->setAccessibleName(tr("消息内容"));
    // This filter is how focus on the field is noticed; eventFilter reports it to the delegate.
    m_textField->installEventFilter(this);
    m_btnSend->setObjectName(QStringLiteral("btnSend"));
    m_btnSend->setText(tr("发送"));
    m_btnSend->setAccessibleName(tr("发送"));
    m_btnSend->setCursor(Qt::PointingHandCursor);
    connect(m_btnSend, &QPushButton::clicked, this, &ChatKeyBoardView::btnSendClick);
    connect(m_textField, &QLineEdit::returnPressed, this, &ChatKeyBoardView::btnSendClick);
}

void ChatKeyBoardView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const qreal w = width();
    const qreal h = height();
    m_lineView->setGeometry(0, 0, width(), 1);
    // The field takes all but 80 pixels: an 8 pixel left margin, an 8 pixel gap, 60 pixels for the
    // button and 4 spare. For example, at 45 high the field is 31.5 high, starting at y 6.75.
    const QRectF field(8, 0.15 * h, w - 80, 0.7 * h);
    m_textField->setGeometry(field.toRect());
    m_btnSend->setGeometry(QRectF(field.right() + 8, 0.2 * h, 60, 0.6 * h).toRect());
}

bool ChatKeyBoardView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textField && event->type() == QEvent::FocusIn) {
        if (ChatKeyBoardViewDelegate *delegate = m_delegate.get())
            delegate->KeyBoardViewTextFiledBegin(this, m_textField);
    }
    // Focus still reaches the field, because the filter only watches.
    return QWidget::eventFilter(watched, event);
}

void ChatKeyBoardView::btnSendClick()
{
    // Without a delegate nothing happens, and the field is not cleared here.
    if (ChatKeyBoardViewDelegate *delegate = m_delegate.get())
        delegate->KeyBoardViewTextFiledReturn(this, m_textField);
}

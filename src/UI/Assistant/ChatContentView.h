#pragma once

#include "Service/ChatMessage.h"
#include "UI/Assistant/ChatContentViewDelegate.h"
#include "UI/Foundation/WeakDelegate.h"

#include <QPixmap>
#include <QWidget>

class QLabel;

// A chat bubble: a stretched bubble picture with the message's text on it.
// A right click (or the context-menu key) asks the delegate for the bubble's
// menu, as a long press does on a phone; a click reports a tap.
class ChatContentView : public QWidget
{
    Q_OBJECT
public:
    explicit ChatContentView(QWidget *parent = nullptr);

    // A QObject implementing ChatContentViewDelegate, held weakly.
    ChatContentViewDelegate *delegate() const { return m_delegate.get(); }
    template<DelegateFor<ChatContentViewDelegate> T>
    void setDelegate(T *delegate)
    {
        m_delegate.set(delegate);
    }

    // The message decides where the text lies (staff bubbles have their tail
    // on the left).
    const ChatMessage &chartMessage() const { return m_chartMessage; }
    void setChartMessage(const ChatMessage &message);

    QLabel *contentLabel() const { return m_contentLabel; }
    // The picture stretched over the bubble: the corners and the tail keep
    // their size, the line at half the width and at 70% of the height
    // stretches.
    QPixmap backImage() const { return m_backImage; }
    void setBackImage(const QPixmap &image);

    void longTap();
    void tapPress();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void layoutContent();

    WeakDelegate<ChatContentViewDelegate> m_delegate;
    ChatMessage m_chartMessage;
    QLabel *m_contentLabel;
    QPixmap m_backImage;
};

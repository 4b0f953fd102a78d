#pragma once

#include "UI/Assistant/ChatKeyBoardViewDelegate.h"
#include "UI/Foundation/WeakDelegate.h"

#include <QWidget>

class QFrame;
class QLineEdit;
class QPushButton;

// The chat's input bar: a rule along the top, a text field and a send
// button. The button and Enter both ask the delegate to send, whatever the
// field holds; the screen decides.
class ChatKeyBoardView : public QWidget
{
    Q_OBJECT
public:
    explicit ChatKeyBoardView(QWidget *parent = nullptr);

    // A QObject implementing ChatKeyBoardViewDelegate, held weakly.
    ChatKeyBoardViewDelegate *delegate() const { return m_delegate.get(); }
    template<DelegateFor<ChatKeyBoardViewDelegate> T>
    void setDelegate(T *delegate)
    {
        m_delegate.set(delegate);
    }

    QFrame *lineView() const { return m_lineView; }
    QLineEdit *textField() const { return m_textField; }
    QPushButton *btnSend() const { return m_btnSend; }

    void btnSendClick();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initialData();

    WeakDelegate<ChatKeyBoardViewDelegate> m_delegate;
    QFrame *m_lineView;
    QLineEdit *m_textField;
    QPushButton *m_btnSend;
};

#pragma once

#include <QWidget>

class ChatKeyBoardViewDelegate;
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

    ChatKeyBoardViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(ChatKeyBoardViewDelegate *delegate) { m_delegate = delegate; }

    QFrame *lineView() const { return m_lineView; }
    QLineEdit *textField() const { return m_textField; }
    QPushButton *btnSend() const { return m_btnSend; }

    void btnSendClick();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initialData();

    ChatKeyBoardViewDelegate *m_delegate = nullptr;
    QFrame *m_lineView;
    QLineEdit *m_textField;
    QPushButton *m_btnSend;
};

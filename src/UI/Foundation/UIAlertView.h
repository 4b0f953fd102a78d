#pragma once

#include "UI/Foundation/AlertViewInfo.h"
#include "UI/Foundation/OverlayView.h"

#include <QStringList>

class QLabel;
class QPushButton;

// An alert laid over the window: title, message and one or two buttons on a
// dimmed background. A tap on a button closes it, runs its answer (while the
// asker, its context, still exists) and then announces clickedButtonAtIndex.
// It never waits: the caller goes on at once. It owns the keyboard while it
// is up (OverlayView): its default button, the last, has the focus; Enter
// answers with the focused button, Escape with the cancel button (the first).
class UIAlertView : public OverlayView
{
    Q_OBJECT
public:
    // host: the window to lay it over (none: a window of its own).
    UIAlertView(const AlertViewInfo &info, QWidget *host);

    QString title() const;
    QString message() const;
    QStringList buttonTitles() const;
    qint64 tag() const { return m_tag; }

    // What a tap on the button does.
    void clickButtonAtIndex(int index);

signals:
    void clickedButtonAtIndex(int buttonIndex);

protected:
    QWidget *initialFocus() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_message;
    QList<QPushButton *> m_buttons;
    QPointer<const QObject> m_context;
    std::function<void(int buttonIndex)> m_answer;
    qint64 m_tag;
    bool m_clicked = false;
};

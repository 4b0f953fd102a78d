#pragma once

#include "UI/Foundation/OverlayView.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class QPushButton;

// A choice of actions that slides up from the bottom of the window over a
// dimmed background: the buttons in order, then the cancel button apart.
// A tap on a button, or on the dimmed part (cancel), closes it and announces
// the index: the other buttons count from 0, cancel is cancelButtonIndex().
// It never waits: the caller goes on at once.
class UIActionSheet : public OverlayView
{
    Q_OBJECT
public:
    // Made unshown; showInView lays it over the view's window.
    UIActionSheet(const QString &cancelButtonTitle, const QStringList &otherButtonTitles);

    void showInView(QWidget *view);

    QStringList buttonTitles() const;
    int cancelButtonIndex() const { return int(m_buttons.size()) - 1; }
    // What a tap on the button does.
    void clickButtonAtIndex(int index);

    // The sheet shown over the widget's window, if any.
    static UIActionSheet *visibleSheet(const QWidget *widget);

signals:
    void clickedButtonAtIndex(int buttonIndex);

private:
    QList<QPushButton *> m_buttons;
    bool m_clicked = false;
};

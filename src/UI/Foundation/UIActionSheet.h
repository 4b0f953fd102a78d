#pragma once

#include "UI/Foundation/ViewController.h"

#include <QList>
#include <QStringList>

#include <optional>

class FormSheetController;
class QPushButton;

// A choice among a few actions, sliding up from the bottom of the window
// over a dimmed background (the bottom sheet): an optional title, one button
// per action and, set apart below them, the cancel button. A tap on a button
// closes the sheet and announces the button's index: the actions from 0 in
// their order, then the cancel button (cancelButtonIndex()). A tap on the
// dimmed part is a cancel. A disabled action stays in view, greyed, and
// cannot be tapped. Never waits: the caller goes on at once.
class UIActionSheet : public ViewController
{
    Q_OBJECT
public:
    UIActionSheet(const std::optional<QString> &title, const QString &cancelButtonTitle,
                  const QStringList &otherButtonTitles, QWidget *parent = nullptr);

    std::optional<QString> title() const { return m_title; }
    int numberOfButtons() const { return int(m_buttons.size()); }
    int cancelButtonIndex() const { return numberOfButtons() - 1; }
    QPushButton *buttonAtIndex(int index) const { return m_buttons.value(index); }
    void setButtonEnabled(int index, bool enabled);

    // Shows the sheet over the window of view (or over view when it is in
    // none); the sheet is destroyed once it has closed.
    void showInView(QWidget *view);
    // What a tap on the button does.
    void clickButtonAtIndex(int index);

signals:
    void clickedButtonAtIndex(int buttonIndex);

private:
    int sheetHeight() const;

    std::optional<QString> m_title;
    QList<QPushButton *> m_buttons;
    FormSheetController *m_sheet = nullptr;
    bool m_clicked = false;
};

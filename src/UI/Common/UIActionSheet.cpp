/*
 * Builds a full-window overlay with a panel of push buttons at its bottom, the cancel button last
 * and set apart by a gap. Every button, and a tap on the dimmed background, goes through
 * clickButtonAtIndex; only the first valid index gets through, after which the sheet hides, emits
 * that index and deletes itself later. visibleSheet finds a sheet that is still open among a
 * window's children.
 */
#include "UI/Common/UIActionSheet.h"

#include "UI/Foundation/AppWindow.h"

#include <QPushButton>
#include <QVBoxLayout>

UIActionSheet::UIActionSheet(const QString &cancelButtonTitle, const QStringList &otherButtonTitles)
    : OverlayView(nullptr, true)
{
    setObjectName(QStringLiteral("actionSheet"));
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("actionSheetPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    auto *buttons = new QVBoxLayout(panel);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(1);

    // Cancel goes last, so its index is titles.size() - 1: with two other titles they get 0 and 1
    // and cancel gets 2.
    QStringList titles = otherButtonTitles;
    titles.append(cancelButtonTitle);
    for (int index = 0; index < titles.size(); ++index) {
        auto *button = new QPushButton(titles.at(index), this);
        const bool cancel = index == titles.size() - 1;
        button->setObjectName(cancel ? QStringLiteral("actionSheetCancel") : QStringLiteral("actionSheetButton%1").arg(index));
        button->setAccessibleName(titles.at(index));
        button->setProperty("sheetButton", cancel ? "cancel" : "default");
        button->setCursor(Qt::PointingHandCursor);
        // The index is captured by value, so each button reports its own position.
        connect(button, &QPushButton::clicked, this, [this, index] { clickButtonAtIndex(index); });
        m_buttons.append(button);
        if (cancel)
            buttons->addSpacing(6);
        buttons->addWidget(button);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch above the panel pushes it to the bottom of the overlay.
    layout->addStretch();
    layout->addWidget(panel);
    connect(this, &OverlayView::backgroundTapped, this, [this] { clickButtonAtIndex(cancelButtonIndex()); });
}

void UIActionSheet::showInView(QWidget *view)
{
    QWidget *host = AppWindow::of(view);
    if (!host)
        host = view ? view->window() : nullptr;
    setParent(host);
    if (host) {
        setGeometry(host->rect());
        host->installEventFilter(this);
    }
    show();
    raise();
    // Cancel is always present, so last() exists, and the initial focus rests on cancel.
    m_buttons.last()->setFocus();
}

QStringList UIActionSheet::buttonTitles() const
{
    QStringList titles;
    for (const QPushButton *button : m_buttons)
        titles.append(button->text());
    return titles;
}

void UIActionSheet::clickButtonAtIndex(int index)
{
    // The flag drops any second tap that arrives before the deferred delete runs.
    if (m_clicked || index < 0 || index >= m_buttons.size())
        return;
    m_clicked = true;
    hide();
    emit clickedButtonAtIndex(index);
    // deleteLater is used rather than delete because this runs inside a button's clicked signal,
    // and that button is a child of the sheet.
    deleteLater();
}

UIActionSheet *UIActionSheet::visibleSheet(const QWidget *widget)
{
    const QWidget *window = widget ? widget->window() : nullptr;
    if (!window)
        return nullptr;
    for (UIActionSheet *sheet : window->findChildren<UIActionSheet *>()) {
        // A sheet that has been clicked is hidden while it waits for deletion, and it is skipped.
        if (sheet->isVisible() && !sheet->m_clicked)
            return sheet;
    }
    return nullptr;
}

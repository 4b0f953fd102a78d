/*
 * Builds a column of an optional title, one button per action and a cancel button last; a button's
 * index is its place in m_buttons. showInView() hands the sheet to a FormSheetController, sized by
 * sheetHeight(). m_clicked makes sure clickedButtonAtIndex is emitted once, whether the sheet is
 * closed by a button or by a dismissal.
 */
#include "UI/Foundation/UIActionSheet.h"

#include "UI/Foundation/FormSheetController.h"
#include "UI/Foundation/UIDefaultStyle.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kTitleHeight = 44;
constexpr int kButtonHeight = 50;
constexpr int kCancelGap = 6;
} // namespace

UIActionSheet::UIActionSheet(const std::optional<QString> &title, const QString &cancelButtonTitle,
                             const QStringList &otherButtonTitles, QWidget *parent)
    : ViewController(parent), m_title(title)
{
    setObjectName(QStringLiteral("actionSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // No title and an empty title both mean no title row.
    if (m_title && !m_title->isEmpty()) {
        auto *label = new QLabel(*m_title, this);
        label->setObjectName(QStringLiteral("actionSheetTitle"));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setFixedHeight(kTitleHeight);
        layout->addWidget(label);
    }
    const auto addButton = [this, layout](const QString &text, const char *kind) {
        // Taken before the append, so the index equals the button's position in the list.
        const int index = int(m_buttons.size());
        auto *button = new QPushButton(text, this);
        button->setObjectName(QStringLiteral("actionSheetButton%1").arg(index));
        button->setAccessibleName(text);
        button->setProperty("actionSheetButton", kind);
        button->setFixedHeight(kButtonHeight);
        button->setCursor(Qt::PointingHandCursor);
        // A click goes through clickButtonAtIndex(), so it is checked the same way as a call from
        // code.
        connect(button, &QPushButton::clicked, this, [this, index] { clickButtonAtIndex(index); });
        layout->addWidget(button);
        m_buttons.append(button);
    };
    for (const QString &text : otherButtonTitles)
        addButton(text, "default");
    // Widens the gap above the cancel button beyond the 1-pixel spacing between the actions.
    layout->addSpacing(kCancelGap - layout->spacing());
    addButton(cancelButtonTitle, "cancel");
}

void UIActionSheet::setButtonEnabled(int index, bool enabled)
{
    // QList::value answers nullptr for an index out of range, so such a call does nothing.
    if (QPushButton *button = buttonAtIndex(index))
        button->setEnabled(enabled);
}

int UIActionSheet::sheetHeight() const
{
    const int title = m_title && !m_title->isEmpty() ? kTitleHeight + 1 : 0;
    // Each row counts its 1-pixel separator and the last one is dropped. A title, two actions and
    // cancel give 45 + 153 - 1 + 6 - 1 = 202.
    return title + numberOfButtons() * (kButtonHeight + 1) - 1 + kCancelGap - 1;
}

void UIActionSheet::showInView(QWidget *view)
{
    m_sheet = UIDefaultStyle::bottomAppearSheetCtrlWithSizeViewControllerTargetView(
        QSize(view->width(), sheetHeight()), this, view);
    // A tap on the dimmed part closes the sheet without a button: a cancel.
    connect(m_sheet, &FormSheetController::dismissed, this, [this] {
        // A dismissal that follows a button tap finds the flag set, so it does not report a cancel
        // as well.
        if (!m_clicked) {
            m_clicked = true;
            emit clickedButtonAtIndex(cancelButtonIndex());
        }
    });
    m_sheet->presentAnimated(true);
}

void UIActionSheet::clickButtonAtIndex(int index)
{
    QPushButton *button = buttonAtIndex(index);
    // Ignores a second tap, an index out of range and a disabled button.
    if (m_clicked || !button || !button->isEnabled())
        return;
    // Set before dismissing, so the dismissed handler sees that a button was already chosen.
    m_clicked = true;
    // m_sheet is null when the sheet was never shown; the index is still announced.
    if (m_sheet)
        m_sheet->dismissAnimated(true);
    emit clickedButtonAtIndex(index);
}

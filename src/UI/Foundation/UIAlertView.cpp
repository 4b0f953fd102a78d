/*
 * Builds an alert panel from an AlertViewInfo, with title and message labels and a row of buttons
 * chosen by the button-set code, and centres it between stretches over the host. A mouse click,
 * Enter and Escape all end in clickButtonAtIndex, which acts at most once. It hides the alert,
 * runs the answer while the context still exists, emits clickedButtonAtIndex and then schedules
 * deletion. Listeners to the signal therefore run after the answer.
 */
#include "UI/Foundation/UIAlertView.h"

#include "Utils/Categories/AlertViewUserinfo.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every text is looked up under the "UIAlertViewEx" context, so all alert words share one
// translation context.
QString localized(const char *text)
{
    return QCoreApplication::translate("UIAlertViewEx", text);
}

// Code 1 and code 2 each give two titles, with the cancel-like one first. Every other value,
// including 0 and negatives, gives one title, so the list is never empty. For example, code 5
// gives one button.
QStringList titlesForButtons(qint32 buttons)
{
    switch (buttons) {
    case 1:
        return {localized("取消"), localized("确定")};
    case 2:
        return {localized("否"), localized("是")};
    default:
        return {localized("确定")};
    }
}

} // namespace

UIAlertView::UIAlertView(const AlertViewInfo &info, QWidget *host)
    : OverlayView(host, true), m_title(new QLabel(this)), m_message(new QLabel(this)), m_context(info.context),
      m_answer(info.answer), m_tag(info.tag)
{
    setObjectName(QStringLiteral("alertView"));
    // An empty map is stored as an invalid QVariant, not as an empty map.
    AlertViewUserinfo::setUserinfo(this, info.userInfo.isEmpty() ? QVariant() : QVariant(info.userInfo));

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("alertPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setFixedWidth(270);
    m_title->setObjectName(QStringLiteral("alertTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    // Only an absent title (nullopt) gets the default. An explicitly empty title stays empty and
    // the next line hides its label.
    m_title->setText(info.title.value_or(localized("提示")));
    m_title->setVisible(!m_title->text().isEmpty());
    m_message->setObjectName(QStringLiteral("alertMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setText(info.message);
    m_message->setVisible(!info.message.isEmpty());

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(1);
    const QStringList titles = titlesForButtons(info.buttons);
    for (int index = 0; index < titles.size(); ++index) {
        auto *button = new QPushButton(titles.at(index), this);
        button->setObjectName(QStringLiteral("alertButton%1").arg(index));
        button->setAccessibleName(titles.at(index));
        // The style sheet can select on this property. Only the first of two buttons is "cancel".
        // A lone button at index 0 is "default".
        button->setProperty("alertButton", index == 0 && titles.size() > 1 ? "cancel" : "default");
        button->setCursor(Qt::PointingHandCursor);
        // The index is captured by value, so each button reports its own position.
        connect(button, &QPushButton::clicked, this, [this, index] { clickButtonAtIndex(index); });
        buttonRow->addWidget(button);
        m_buttons.append(button);
    }
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 18, 0, 0);
    panelLayout->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(16, 0, 16, 10);
    texts->setSpacing(6);
    texts->addWidget(m_title);
    texts->addWidget(m_message);
    panelLayout->addLayout(texts);
    panelLayout->addLayout(buttonRow);
    // The panel is centred at its size hint, which knows nothing of wrapped
    // lines: each text asks for the height of its lines at the panel's width.
    for (QLabel *text : {m_title, m_message}) {
        text->ensurePolished();
        // The 32 is the 16 + 16 side margins of the text layout: 270 - 32 = 238 pixels of line
        // width. Polishing first puts the style sheet's font in place before the height is
        // measured.
        text->setMinimumHeight(text->heightForWidth(panel->width() - 32));
    }

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(panel, 0, Qt::AlignHCenter);
    layout->addStretch();
}

QString UIAlertView::title() const
{
    return m_title->text();
}

QString UIAlertView::message() const
{
    return m_message->text();
}

QStringList UIAlertView::buttonTitles() const
{
    QStringList titles;
    for (const QPushButton *button : m_buttons)
        titles.append(button->text());
    return titles;
}

QWidget *UIAlertView::initialFocus()
{
    // The last button is always there, because titlesForButtons never returns an empty list.
    return m_buttons.last();
}

void UIAlertView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Enter answers with the focused button. When the focus is on none of them, it answers
        // with the last button.
        const auto focused = std::find(m_buttons.cbegin(), m_buttons.cend(), QApplication::focusWidget());
        clickButtonAtIndex(focused == m_buttons.cend() ? int(m_buttons.size()) - 1
                                                       : int(focused - m_buttons.cbegin()));
        event->accept();
        return;
    }
    case Qt::Key_Escape:
        // With a single button, index 0 is that button, so Escape also confirms it.
        clickButtonAtIndex(0);
        event->accept();
        return;
    default:
        OverlayView::keyPressEvent(event);
    }
}

void UIAlertView::clickButtonAtIndex(int index)
{
    // m_clicked stops a second answer, such as a click and an Enter, before the deferred deletion
    // runs. Indexes out of range are ignored.
    if (m_clicked || index < 0 || index >= m_buttons.size())
        return;
    m_clicked = true;
    hide();
    // m_context is a QPointer, so it reads null once the asker is destroyed and the answer is
    // skipped. An empty answer is skipped too.
    if (m_context && m_answer)
        m_answer(index);
    emit clickedButtonAtIndex(index);
    // The deletion is deferred because this runs inside the button's clicked signal or a key event
    // of this widget.
    deleteLater();
}

/*
 * Builds the bar: the left and right buttons sit at the ends with a stretch between them, and the
 * bar and both buttons are kHeight tall.
 */
#include "UI/Common/PhotoBar.h"

#include <QHBoxLayout>
#include <QPushButton>

PhotoBar::PhotoBar(const QString &leftTitle, const QString &rightTitle, QWidget *parent)
    : QWidget(parent), m_left(new QPushButton(leftTitle, this)), m_right(new QPushButton(rightTitle, this))
{
    setFixedHeight(kHeight);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    // The photoButton property lets a style sheet select these buttons. The accessible name copies
    // the title at construction, so a later setText does not change it.
    for (QPushButton *button : {m_left, m_right}) {
        button->setAccessibleName(button->text());
        button->setProperty("photoButton", true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedHeight(kHeight);
    }
    layout->addWidget(m_left);
    layout->addStretch();
    layout->addWidget(m_right);
}

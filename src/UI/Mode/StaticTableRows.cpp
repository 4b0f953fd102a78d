/*
 * Turns every descendant of a table widget that has a "row" property into a selectable row. Rows
 * gain keyboard focus, and a left click released inside a row, or Return, Enter or Space on it,
 * emits rowSelected with its "row" value and consumes the event. Widgets added after construction
 * are not watched.
 */
#include "UI/Mode/StaticTableRows.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

StaticTableRows::StaticTableRows(QWidget *table) : QObject(table), m_table(table)
{
    for (QWidget *row : table->findChildren<QWidget *>()) {
        if (row->property("row").isValid()) {
            row->installEventFilter(this);
            row->setFocusPolicy(Qt::StrongFocus);
        }
    }
}

QWidget *StaticTableRows::row(int position) const
{
    // The first descendant whose "row" equals position is returned, or null if none has it.
    for (QWidget *row : m_table->findChildren<QWidget *>()) {
        const QVariant value = row->property("row");
        if (value.isValid() && value.toInt() == position)
            return row;
    }
    return nullptr;
}

bool StaticTableRows::eventFilter(QObject *watched, QEvent *event)
{
    auto *row = qobject_cast<QWidget *>(watched);
    if (!row)
        return false;
    const int position = row->property("row").toInt();
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A release that ends outside the row, after dragging off it, selects nothing and is
        // passed on.
        if (mouse->button() == Qt::LeftButton && row->rect().contains(mouse->position().toPoint())) {
            emit rowSelected(position);
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            emit rowSelected(position);
            return true;
        }
    }
    return false;
}

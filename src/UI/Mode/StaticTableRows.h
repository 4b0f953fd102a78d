#pragma once

#include <QObject>

class QWidget;

// The rows of an editor's fixed table, laid out in its form as frames that
// carry their position in the integer property "row". A click on a row, or
// Enter or Space while it has the focus, selects it: rowSelected tells the
// row's position. Rows holding their own control (a field, a switch) take
// their clicks themselves.
class StaticTableRows : public QObject
{
    Q_OBJECT
public:
    // Watches every descendant of table that carries "row".
    explicit StaticTableRows(QWidget *table);

    // The row at position, or null.
    QWidget *row(int position) const;

signals:
    void rowSelected(int position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_table;
};

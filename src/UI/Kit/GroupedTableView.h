#pragma once

#include "UI/Kit/SwipeableCellDelegate.h"
#include "UI/Kit/ViewTag.h"

#include <QListWidget>
#include <QString>

class QLabel;

// A grouped list of table screens: section headers and rows, each row
// a cell widget whose object name is its kind ("NormalKettleCell") and whose
// parts carry an integer "tag" property. A row may be selectable (a click
// announces it) and deletable: the row is a SwipeableCell that slides over
// its "删除" button, as the mode list's rows do, with the context menu's
// "删除" and the Delete key as the desktop's ways; each announces the row to
// delete, and the screen asks before it deletes.
class GroupedTableView : public QListWidget, public SwipeableCellDelegate
{
    Q_OBJECT
public:
    explicit GroupedTableView(QWidget *parent = nullptr);

    // Removes every section and row.
    void clearTable();
    // Starts a new section under a header of 30 points (no header: none).
    void addSection(const QString &header = QString());
    // Adds cell as the next row of the last section (the first if none).
    void addRow(QWidget *cell, bool selectable, bool deletable);

    int numberOfSections() const { return m_sections; }
    int numberOfRowsInSection(int section) const;
    // The cell of the row, or null.
    QWidget *cellForRow(int section, int row) const;
    // The sliding row around a deletable row's cell, or null.
    SwipeableCell *swipeableCellForRow(int section, int row) const;
    // The header label of the section, or null.
    QLabel *headerForSection(int section) const;

    // A cell's part of class T by its tag (ViewTag), or null.
    template<class T = QWidget>
    static T *viewWithTag(const QWidget *cell, int tag)
    {
        return qobject_cast<T *>(ViewTag::viewWithTag(cell, tag));
    }
    // Gives view the tag.
    static void setTag(QWidget *view, int tag);
    // A plain-text label of the cell with the tag.
    static QLabel *labelWithTag(QWidget *cell, int tag, const QString &text);

    // What a click on a selectable row and a delete of a deletable row do.
    void selectRow(int section, int row);
    void deleteRow(int section, int row);

signals:
    void didSelectRow(int section, int row);
    void commitDeleteRow(int section, int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buttonDeleteAction(SwipeableCell *cell) override;
    void buttonEditAction(SwipeableCell *cell) override;
    void cellDidOpen(SwipeableCell *cell) override;
    void cellDidClose(SwipeableCell *cell) override;

    QListWidgetItem *rowItem(int section, int row) const;

    int m_sections = 0;
};

/*
 * Builds a sectioned list out of QListWidget items, each header or row item carrying its section,
 * row and flags in custom data roles. Sections are only a counter, and a new row joins the last
 * one. Every lookup walks all items for a match on those roles. Clicks, taps, the Delete key and a
 * swipe row's delete button all resolve to a section and row. selectRow and deleteRow then check
 * the item's flags before emitting didSelectRow or commitDeleteRow.
 */
#include "UI/Kit/GroupedTableView.h"

#include "UI/Kit/SwipeableCell.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>

namespace {

// The roles start past Qt::UserRole, clear of Qt's own. CellRole holds the inner cell even when
// the shown widget is its SwipeableCell.
enum Role { SectionRole = Qt::UserRole + 1, RowRole, SelectableRole, DeletableRole, HeaderRole, CellRole };

} // namespace

GroupedTableView::GroupedTableView(QWidget *parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("tableView"));
    setAccessibleName(tr("列表"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Its rows (swipeable cells) take the keyboard and show it; the list
    // itself is no stop of its own.
    setFocusPolicy(Qt::NoFocus);
    // Rows follow the list's width, also when they were added before it had one.
    setResizeMode(QListView::Adjust);
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // A header has no row, so a click on it selects nothing.
        if (item->data(HeaderRole).toBool())
            return;
        selectRow(item->data(SectionRole).toInt(), item->data(RowRole).toInt());
    });
}

void GroupedTableView::resizeEvent(QResizeEvent *event)
{
    QListWidget::resizeEvent(event);
    // The list lays its rows out again when its height changes, not its
    // width alone (a table of fixed height): the rows must follow that too.
    if (event->size().width() != event->oldSize().width())
        scheduleDelayedItemsLayout();
}

void GroupedTableView::clearTable()
{
    clear();
    // Resetting the counter makes the next addSection start at section 0 again.
    m_sections = 0;
}

void GroupedTableView::addSection(const QString &header)
{
    // The number is taken even without a header, so an unheaded section still counts: addSection()
    // then addSection("A") gives sections 0 and 1, with a header item only for 1.
    const int section = m_sections++;
    if (header.isEmpty())
        return;
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("sectionHeader"));
    view->setAttribute(Qt::WA_StyledBackground);
    auto *label = new QLabel(header, view);
    label->setObjectName(QStringLiteral("sectionHeaderLabel"));
    label->setTextFormat(Qt::PlainText);
    auto *layout = new QHBoxLayout(view);
    layout->setContentsMargins(16, 5, 16, 5);
    layout->addWidget(label);
    layout->addStretch();
    auto *item = new QListWidgetItem(this);
    // No flags: the header can be neither selected nor clicked, and HeaderRole lets the row
    // lookups skip it.
    item->setFlags(Qt::NoItemFlags);
    item->setData(HeaderRole, true);
    item->setData(SectionRole, section);
    item->setSizeHint(QSize(0, 30));
    setItemWidget(item, view);
}

void GroupedTableView::addRow(QWidget *cell, bool selectable, bool deletable)
{
    // Rows added before any addSection fall into an implicit section 0.
    if (m_sections == 0)
        m_sections = 1;
    const int section = m_sections - 1;
    // The row number is the count so far, so rows number 0, 1, 2 in the order they are added and
    // keep that number.
    const int row = numberOfRowsInSection(section);
    cell->setAttribute(Qt::WA_StyledBackground);
    cell->setProperty("tableCell", true);
    QWidget *shown = cell;
    if (deletable) {
        // The phone's swipe to delete: the row slides over its "删除" button;
        // a right click offers it as a menu, and the Delete key deletes.
        auto *swipe = new SwipeableCell;
        swipe->setObjectName(QStringLiteral("swipeableRow"));
        swipe->setEditable(false);
        swipe->setIsSwipe(true);
        swipe->setDelegate(this);
        swipe->setAccessibleName(cell->accessibleName());
        auto *layout = new QHBoxLayout(swipe->myContentView());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(cell);
        // A tap on the sliding row takes the same path as a click on a plain row, with the section
        // and row fixed when it was added.
        connect(swipe, &SwipeableCell::tapped, this, [this, section, row] { selectRow(section, row); });
        shown = swipe;
    }
    auto *item = new QListWidgetItem(this);
    // Unselectable rows stay enabled, so their cells still take input, and selectRow ignores them
    // by SelectableRole.
    item->setFlags(selectable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled);
    item->setData(SectionRole, section);
    item->setData(RowRole, row);
    item->setData(SelectableRole, selectable);
    item->setData(DeletableRole, deletable);
    // Stored as a QObject pointer so that it fits a QVariant; cellForRow casts it back to a
    // widget.
    item->setData(CellRole, QVariant::fromValue<QObject *>(cell));
    // At least 44 high, otherwise the cell's own hint: a cell hinting 30 gets 44, and one hinting
    // 60 gets 60.
    item->setSizeHint(QSize(0, std::max(44, cell->sizeHint().height())));
    setItemWidget(item, shown);
}

int GroupedTableView::numberOfRowsInSection(int section) const
{
    int rows = 0;
    for (int index = 0; index < count(); ++index) {
        const QListWidgetItem *candidate = item(index);
        // The bool adds 0 or 1, so this counts the non-header items of the section.
        rows += !candidate->data(HeaderRole).toBool() && candidate->data(SectionRole).toInt() == section;
    }
    return rows;
}

QListWidgetItem *GroupedTableView::rowItem(int section, int row) const
{
    for (int index = 0; index < count(); ++index) {
        QListWidgetItem *candidate = item(index);
        if (!candidate->data(HeaderRole).toBool() && candidate->data(SectionRole).toInt() == section
            && candidate->data(RowRole).toInt() == row)
            return candidate;
    }
    return nullptr;
}

QWidget *GroupedTableView::cellForRow(int section, int row) const
{
    QListWidgetItem *found = rowItem(section, row);
    return found ? qobject_cast<QWidget *>(found->data(CellRole).value<QObject *>()) : nullptr;
}

QLabel *GroupedTableView::headerForSection(int section) const
{
    for (int index = 0; index < count(); ++index) {
        QListWidgetItem *candidate = item(index);
        if (candidate->data(HeaderRole).toBool() && candidate->data(SectionRole).toInt() == section)
            return itemWidget(candidate)->findChild<QLabel *>(QStringLiteral("sectionHeaderLabel"));
    }
    return nullptr;
}

void GroupedTableView::setTag(QWidget *view, int tag)
{
    view->setProperty("tag", tag);
}

QLabel *GroupedTableView::labelWithTag(QWidget *cell, int tag, const QString &text)
{
    auto *label = new QLabel(text, cell);
    label->setTextFormat(Qt::PlainText);
    setTag(label, tag);
    return label;
}

void GroupedTableView::selectRow(int section, int row)
{
    QListWidgetItem *found = rowItem(section, row);
    // An unknown or unselectable row emits nothing.
    if (!found || !found->data(SelectableRole).toBool())
        return;
    // The row is deselected at once: it stands for an action, not a choice.
    clearSelection();
    emit didSelectRow(section, row);
}

void GroupedTableView::deleteRow(int section, int row)
{
    QListWidgetItem *found = rowItem(section, row);
    // No item is removed here; whoever handles commitDeleteRow does the removal.
    if (found && found->data(DeletableRole).toBool())
        emit commitDeleteRow(section, row);
}

void GroupedTableView::keyPressEvent(QKeyEvent *event)
{
    QListWidgetItem *current = currentItem();
    // The key is taken even for a row that cannot be deleted, so the base class never sees it.
    if (event->key() == Qt::Key_Delete && current && !current->data(HeaderRole).toBool()) {
        deleteRow(current->data(SectionRole).toInt(), current->data(RowRole).toInt());
        return;
    }
    QListWidget::keyPressEvent(event);
}

SwipeableCell *GroupedTableView::swipeableCellForRow(int section, int row) const
{
    QListWidgetItem *found = rowItem(section, row);
    // A plain row shows its cell itself, so the cast gives null for it.
    return found ? qobject_cast<SwipeableCell *>(itemWidget(found)) : nullptr;
}

void GroupedTableView::buttonDeleteAction(SwipeableCell *cell)
{
    cell->resetConstraintContstantsToZeroNotifyDelegateDidClose(true, false);
    for (int index = 0; index < count(); ++index) {
        QListWidgetItem *candidate = item(index);
        // The row is found through the item whose shown widget is this sliding cell.
        if (itemWidget(candidate) == cell) {
            deleteRow(candidate->data(SectionRole).toInt(), candidate->data(RowRole).toInt());
            return;
        }
    }
}

// Rows are built with setEditable(false), so there is no edit action to handle.
void GroupedTableView::buttonEditAction(SwipeableCell *) {}

void GroupedTableView::cellDidOpen(SwipeableCell *cell)
{
    // One row open at a time.
    for (SwipeableCell *other : findChildren<SwipeableCell *>()) {
        // Every other sliding row in the list is closed.
        if (other != cell)
            other->resetConstraintContstantsToZeroNotifyDelegateDidClose(true, false);
    }
}

void GroupedTableView::cellDidClose(SwipeableCell *) {}

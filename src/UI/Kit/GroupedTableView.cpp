#include "UI/Kit/GroupedTableView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

enum Role { SectionRole = Qt::UserRole + 1, RowRole, SelectableRole, DeletableRole, HeaderRole };

} // namespace

GroupedTableView::GroupedTableView(QWidget *parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("tableView"));
    setAccessibleName(tr("列表"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Rows follow the list's width, also when they were added before it had one.
    setResizeMode(QListView::Adjust);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QListWidget::customContextMenuRequested, this, &GroupedTableView::showRowMenu);
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (item->data(HeaderRole).toBool())
            return;
        selectRow(item->data(SectionRole).toInt(), item->data(RowRole).toInt());
    });
}

void GroupedTableView::clearTable()
{
    clear();
    m_sections = 0;
}

void GroupedTableView::addSection(const QString &header)
{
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
    item->setFlags(Qt::NoItemFlags);
    item->setData(HeaderRole, true);
    item->setData(SectionRole, section);
    item->setSizeHint(QSize(0, 30));
    setItemWidget(item, view);
}

void GroupedTableView::addRow(QWidget *cell, bool selectable, bool deletable)
{
    if (m_sections == 0)
        m_sections = 1;
    const int section = m_sections - 1;
    const int row = numberOfRowsInSection(section);
    cell->setAttribute(Qt::WA_StyledBackground);
    cell->setProperty("tableCell", true);
    if (deletable) {
        auto *remove = new QPushButton(tr("删除"), cell);
        remove->setObjectName(QStringLiteral("btnDeleteRow"));
        remove->setAccessibleName(tr("删除"));
        remove->setCursor(Qt::PointingHandCursor);
        if (auto *layout = qobject_cast<QBoxLayout *>(cell->layout()))
            layout->addWidget(remove);
        connect(remove, &QPushButton::clicked, this, [this, section, row] { deleteRow(section, row); });
    }
    auto *item = new QListWidgetItem(this);
    item->setFlags(selectable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled);
    item->setData(SectionRole, section);
    item->setData(RowRole, row);
    item->setData(SelectableRole, selectable);
    item->setData(DeletableRole, deletable);
    item->setSizeHint(QSize(0, std::max(44, cell->sizeHint().height())));
    setItemWidget(item, cell);
}

int GroupedTableView::numberOfRowsInSection(int section) const
{
    int rows = 0;
    for (int index = 0; index < count(); ++index) {
        const QListWidgetItem *candidate = item(index);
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
    return found ? itemWidget(found) : nullptr;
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
    if (!found || !found->data(SelectableRole).toBool())
        return;
    // The row is deselected at once: it stands for an action, not a choice.
    clearSelection();
    emit didSelectRow(section, row);
}

void GroupedTableView::deleteRow(int section, int row)
{
    QListWidgetItem *found = rowItem(section, row);
    if (found && found->data(DeletableRole).toBool())
        emit commitDeleteRow(section, row);
}

void GroupedTableView::keyPressEvent(QKeyEvent *event)
{
    QListWidgetItem *current = currentItem();
    if (event->key() == Qt::Key_Delete && current && !current->data(HeaderRole).toBool()) {
        deleteRow(current->data(SectionRole).toInt(), current->data(RowRole).toInt());
        return;
    }
    QListWidget::keyPressEvent(event);
}

void GroupedTableView::showRowMenu(const QPoint &position)
{
    QListWidgetItem *found = itemAt(position);
    if (!found || !found->data(DeletableRole).toBool())
        return;
    const int section = found->data(SectionRole).toInt();
    const int row = found->data(RowRole).toInt();
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("删除"), this, [this, section, row] { deleteRow(section, row); });
    menu->popup(viewport()->mapToGlobal(position));
}

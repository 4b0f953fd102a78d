#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// Radio groups of items (buttons, rows): in each named group at most one item
// is selected. An item's state and change callback live in its customInfo
// attachment ("$segment-selected", "$segment-block", "$segment-group-name"),
// so the item carries them wherever it goes. A null group name stands for
// the group "$". Main thread only.
class CKSegmentHelper
{
public:
    // Called with the item and its new state whenever the state changes.
    using ChangedBlock = std::function<void(QObject *item, bool selected)>;
    using CompleteBlock = std::function<void()>;

    static const QString kDefaultGroup;

    // Records block and name on the item (a missing one leaves the earlier
    // value) and appends the item to the group unless it is there already.
    void addItemForGroupNameWithChangedBlock(QObject *item, const QString &name = {}, ChangedBlock block = {});
    void addItemsForGroupNameWithChangedBlock(const QList<QObject *> &items, const QString &name = {},
                                              ChangedBlock block = {});

    // Selects item and unselects the others of the group, in group order,
    // then runs the group's completion callback. No item: all unselected.
    void selectItemForGroupName(QObject *item, const QString &name = {});
    // The same in the group the item carries.
    void selectItem(QObject *item);
    void cancelSelectedForGroupName(const QString &name = {});

    // Only a change of state is recorded and reported.
    static void changeItemStateWithSelected(QObject *item, bool selected);
    static bool isItemSelected(QObject *item);

    // The group's items (an empty group is made when missing).
    QList<QObject *> itemsForGroupName(const QString &name = {});
    void setCompleteForGroupName(CompleteBlock complete, const QString &name = {});

    void removeItemForGroupName(QObject *item, const QString &name = {});
    void removeAllItemsForGroupName(const QString &name = {});
    void removeAllItemGroups();

private:
    static QString groupKey(const QString &name) { return name.isNull() ? kDefaultGroup : name; }

    QHash<QString, QList<QPointer<QObject>>> m_itemGroups;
    QHash<QString, CompleteBlock> m_completeBlocks;
};

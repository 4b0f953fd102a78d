/*
 * Keeps named radio groups of QObjects as lists of QPointer, so destroyed items read as null and
 * are skipped rather than used. Selection state, change callback and group name are stored on each
 * item through ObjectRuntime::customInfo, which is why the state queries are static.
 * selectItemForGroupName walks a copy of the group and sets each live member; only real changes
 * run the item's callback, and the group's completion callback runs afterwards.
 */
#include "UI/Kit/CKSegmentHelper.h"

#include "Utils/CKKit/CKCategory/ObjectRuntime.h"

#include <QVariant>

// Registered so a ChangedBlock can be stored in a QVariant inside the item's attachments.
Q_DECLARE_METATYPE(CKSegmentHelper::ChangedBlock)

namespace {
const QString kSelected = QStringLiteral("$segment-selected");
const QString kBlock = QStringLiteral("$segment-block");
const QString kGroupName = QStringLiteral("$segment-group-name");
} // namespace

// groupKey maps only a null name here; an empty but non-null name is a group of its own.
const QString CKSegmentHelper::kDefaultGroup = QStringLiteral("$");

void CKSegmentHelper::addItemForGroupNameWithChangedBlock(QObject *item, const QString &name, ChangedBlock block)
{
    if (!item)
        return;
    QVariantMap &info = ObjectRuntime::customInfo(item);
    if (block)
        info.insert(kBlock, QVariant::fromValue(block));
    if (!name.isNull())
        info.insert(kGroupName, name);
    // operator[] creates the group on first use.
    auto &group = m_itemGroups[groupKey(name)];
    // Adding the same item twice does not repeat it in the group.
    if (!group.contains(item))
        group.append(item);
}

void CKSegmentHelper::addItemsForGroupNameWithChangedBlock(const QList<QObject *> &items, const QString &name,
                                                          ChangedBlock block)
{
    for (QObject *item : items)
        addItemForGroupNameWithChangedBlock(item, name, block);
}

void CKSegmentHelper::selectItemForGroupName(QObject *item, const QString &name)
{
    const QString key = groupKey(name);
    // A copy, so callbacks that add or remove items do not disturb this loop.
    const auto group = m_itemGroups.value(key);
    for (const QPointer<QObject> &member : group) {
        // For a group [a, b, c] with b chosen, a and c are unselected and b is selected; only
        // those whose state changes run their callback.
        if (member)
            changeItemStateWithSelected(member, member == item);
    }
    // The completion callback runs even when no state changed.
    if (const CompleteBlock complete = m_completeBlocks.value(key))
        complete();
}

void CKSegmentHelper::selectItem(QObject *item)
{
    if (!item)
        return;
    selectItemForGroupName(item, ObjectRuntime::customInfo(item).value(kGroupName).toString());
}

void CKSegmentHelper::cancelSelectedForGroupName(const QString &name)
{
    // nullptr matches no live member, so every member is unselected.
    selectItemForGroupName(nullptr, name);
}

void CKSegmentHelper::changeItemStateWithSelected(QObject *item, bool selected)
{
    if (!item || isItemSelected(item) == selected)
        return;
    QVariantMap &info = ObjectRuntime::customInfo(item);
    // Unselected is stored as a missing key, which reads as false.
    if (selected)
        info.insert(kSelected, true);
    else
        info.remove(kSelected);
    // A copy: the callback may change the item's attachments.
    const ChangedBlock block = info.value(kBlock).value<ChangedBlock>();
    if (block)
        block(item, selected);
}

bool CKSegmentHelper::isItemSelected(QObject *item)
{
    // A null item counts as unselected.
    return item && ObjectRuntime::customInfo(item).value(kSelected).toBool();
}

QList<QObject *> CKSegmentHelper::itemsForGroupName(const QString &name)
{
    QList<QObject *> items;
    for (const QPointer<QObject> &item : m_itemGroups[groupKey(name)]) {
        // Destroyed items are left out.
        if (item)
            items.append(item);
    }
    return items;
}

void CKSegmentHelper::setCompleteForGroupName(CompleteBlock complete, const QString &name)
{
    // Replaces any earlier completion callback of the group.
    m_completeBlocks.insert(groupKey(name), std::move(complete));
}

void CKSegmentHelper::removeItemForGroupName(QObject *item, const QString &name)
{
    // find, not operator[], so no empty group is created.
    const auto found = m_itemGroups.find(groupKey(name));
    if (found != m_itemGroups.end())
        found->removeAll(item);
}

void CKSegmentHelper::removeAllItemsForGroupName(const QString &name)
{
    m_itemGroups[groupKey(name)].clear();
}

void CKSegmentHelper::removeAllItemGroups()
{
    // Completion callbacks and the attachments on the items stay.
    m_itemGroups.clear();
}

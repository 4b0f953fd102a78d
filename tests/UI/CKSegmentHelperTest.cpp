// Radio groups of CKSegmentHelper and the segmented control built on them.
#include "UI/Kit/CKSegmentControl.h"
#include "UI/Kit/CKSegmentHelper.h"
#include "support/WidgetHelpers.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// One call of the changed block: the item's object name and its new state; the defaulted == lets a
// whole QList<Change> be compared at once.
struct Change
{
    QString item;
    bool selected;
    bool operator==(const Change &) const = default;
};

class Segments : public ::testing::Test
{
protected:
    // Creates items a, b and c under owner, adds them to group "sex" with a block that logs every
    // change, and counts completions of that group.
    Segments()
    {
        for (const char *name : {"a", "b", "c"}) {
            auto *item = new QObject(&owner);
            item->setObjectName(QString::fromLatin1(name));
            items.append(item);
        }
        helper.addItemsForGroupNameWithChangedBlock(items, QStringLiteral("sex"), [this](QObject *item, bool selected) {
            changes.append({item->objectName(), selected});
        });
        helper.setCompleteForGroupName([this] { ++completions; }, QStringLiteral("sex"));
    }

    // Declared first, so it is destroyed last, after helper, which still holds the items.
    QObject owner;
    QList<QObject *> items;
    CKSegmentHelper helper;
    QList<Change> changes;
    // Incremented by the completion block of group "sex".
    int completions = 0;
};

TEST_F(Segments, SelectionsAsATable)
{
    struct Row
    {
        const char *action;
        int item; // -1: cancel
        bool bySelectItem;
        QList<Change> changes;
        QList<bool> selected;
    };
    // Rows run in order on one fixture, so each row starts from the state the row before it left.
    const Row rows[] = {
        {"select b", 1, false, {{"b", true}}, {false, true, false}},
        {"select c: b off, c on, in group order", 2, true, {{"b", false}, {"c", true}}, {false, false, true}},
        {"select c again: no change", 2, false, {}, {false, false, true}},
        {"select a by its own group", 0, true, {{"a", true}, {"c", false}}, {true, false, false}},
        {"cancel", -1, false, {{"a", false}}, {false, false, false}},
        {"cancel again", -1, false, {}, {false, false, false}},
    };
    int expectedCompletions = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.action);
        // Cleared so each row compares only the changes it caused.
        changes.clear();
        // An item of -1 cancels; otherwise bySelectItem chooses selectItem, which finds the group
        // from the item, over selectItemForGroupName.
        if (row.item < 0)
            helper.cancelSelectedForGroupName(QStringLiteral("sex"));
        else if (row.bySelectItem)
            helper.selectItem(items[row.item]);
        else
            helper.selectItemForGroupName(items[row.item], QStringLiteral("sex"));
        EXPECT_EQ(changes, row.changes);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(CKSegmentHelper::isItemSelected(items[i]), row.selected[i]) << i;
        // The completion runs every time, changed or not.
        EXPECT_EQ(completions, ++expectedCompletions);
    }
}

TEST_F(Segments, GroupsKeepEachItemOnceAndApart)
{
    // Adding a to "sex" again leaves the group at three items.
    helper.addItemForGroupNameWithChangedBlock(items[0], QStringLiteral("sex"));
    EXPECT_EQ(helper.itemsForGroupName(QStringLiteral("sex")).size(), 3);
    // A missing name is the group "$", and the item keeps its earlier name.
    QObject other;
    // Added with no group name, so it lands in the default group that itemsForGroupName() reads
    // with no argument.
    helper.addItemForGroupNameWithChangedBlock(&other);
    EXPECT_EQ(helper.itemsForGroupName(), QList<QObject *>{&other});
    helper.selectItem(&other);
    EXPECT_TRUE(CKSegmentHelper::isItemSelected(&other));
    // Selecting in the default group leaves the "sex" group untouched.
    EXPECT_FALSE(CKSegmentHelper::isItemSelected(items[0]));
    helper.removeItemForGroupName(items[1], QStringLiteral("sex"));
    // Removing b keeps the remaining items in their order.
    EXPECT_EQ(helper.itemsForGroupName(QStringLiteral("sex")), (QList<QObject *>{items[0], items[2]}));
    helper.removeAllItemsForGroupName(QStringLiteral("sex"));
    EXPECT_TRUE(helper.itemsForGroupName(QStringLiteral("sex")).isEmpty());
    helper.removeAllItemGroups();
    // removeAllItemGroups empties the default group as well.
    EXPECT_TRUE(helper.itemsForGroupName().isEmpty());
}

TEST(SegmentControl, OneSegmentSelectedAtATime)
{
    CKSegmentControl control;
    control.setItems({QStringLiteral("男"), QStringLiteral("女")});
    control.show();
    // No segment is selected before the first click.
    EXPECT_EQ(control.selectedSegmentIndex(), -1);
    EXPECT_EQ(control.titleFont().pixelSize(), 14);
    QList<int> chosen;
    QObject::connect(&control, &CKSegmentControl::valueChanged, [&](int index) { chosen.append(index); });
    auto *first = findWidget<QPushButton>(&control, QStringLiteral("segment0"));
    auto *second = findWidget<QPushButton>(&control, QStringLiteral("segment1"));
    // The second click on segment1 emits nothing, so chosen ends as 1 then 0.
    click(second);
    click(second);
    click(first);
    EXPECT_EQ(chosen, (QList<int>{1, 0}));
    EXPECT_EQ(control.selectedSegmentIndex(), 0);
    EXPECT_TRUE(first->isChecked());
    EXPECT_FALSE(second->isChecked());
}

} // namespace

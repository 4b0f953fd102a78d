/*
 * Exercises the bounds- and null-checked list helpers on QVariantList and on a list of shared
 * pointers. Each helper either reports whether it changed the list or returns the removed part, or
 * nothing; the tests check both that answer and the list afterwards. A missing object is an
 * invalid QVariant, an empty std::optional or a null pointer. Such inputs, and indices outside the
 * list, leave the list as it was. Table-driven cases copy a fixed list for each row, so every row
 * starts from the same contents.
 */
#include "Utils/CKKit/CKCategory/ArraySafety.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Shared three-item fixture; each test copies it before changing anything, so it always stays a,
// b, c.
const QVariantList abc{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};

} // namespace

TEST(ArraySafety, ObjectAtIndexGivesMissingOutOfRange)
{
    EXPECT_FALSE(safetyObjectAtIndex(QVariantList(), 0).isValid());
    EXPECT_EQ(safetyObjectAtIndex(abc, 2).toString(), "c");
    EXPECT_FALSE(safetyObjectAtIndex(abc, 3).isValid());
    EXPECT_FALSE(safetyObjectAtIndex(abc, -1).isValid());

    // For pointer elements the missing result is a null shared pointer rather than an invalid
    // QVariant.
    const QList<std::shared_ptr<int>> pointers{std::make_shared<int>(4)};
    EXPECT_EQ(*safetyObjectAtIndex(pointers, 0), 4);
    EXPECT_EQ(safetyObjectAtIndex(pointers, 1), nullptr);
}

TEST(ArraySafety, MissingObjectsAreNotAdded)
{
    EXPECT_EQ(safetyArrayWithObject(QVariant()), QVariantList());
    EXPECT_EQ(safetyArrayWithObject(QVariant(0)), QVariantList{0});
    // An integer zero is an object, not a missing one.
    EXPECT_EQ(safetyArrayWithObject(0), QList<int>{0});

    QVariantList list;
    EXPECT_FALSE(safetyAddObject(list, QVariant()));
    // A null QString is still a valid QVariant, so it counts as present and is added.
    EXPECT_TRUE(safetyAddObject(list, QVariant(QString())));
    EXPECT_EQ(list.size(), 1);
    EXPECT_FALSE(safetyAddObjectsFromArray(list, std::optional<QVariantList>()));
    EXPECT_TRUE(safetyAddObjectsFromArray(list, std::optional<QVariantList>(abc)));
    EXPECT_EQ(list.size(), 4);

    // With nothing to add, the call returns an empty optional instead of a copy of the list; given
    // one item, the copy holds 3 + 1 = 4.
    EXPECT_FALSE(safetyArrayByAddingObjectsFromArray(abc, std::optional<QVariantList>()));
    EXPECT_EQ(safetyArrayByAddingObjectsFromArray(abc, std::optional<QVariantList>(QVariantList{1}))->size(), 4);
}

TEST(ArraySafety, InsertAppendsAtOrPastTheEnd)
{
    struct Case { qsizetype index; bool changed; QVariantList after; };
    // Index 3 equals the size and 9 is past it, and both append. A negative index is refused and
    // leaves the list unchanged.
    const Case cases[] = {
        {0, true, {"x", "a", "b", "c"}},
        {3, true, {"a", "b", "c", "x"}},
        {9, true, {"a", "b", "c", "x"}},
        {-1, false, abc},
    };
    for (const Case &c : cases) {
        QVariantList list = abc;
        EXPECT_EQ(safetyInsertObjectAtIndex(list, QVariant("x"), c.index), c.changed) << c.index;
        EXPECT_EQ(list, c.after) << c.index;
    }
    QVariantList list = abc;
    // An invalid object is refused even at a valid index.
    EXPECT_FALSE(safetyInsertObjectAtIndex(list, QVariant(), 0));
    EXPECT_EQ(list, abc);
}

TEST(ArraySafety, ReplaceExchangeAndRemoveOnlyInsideTheList)
{
    QVariantList list = abc;
    EXPECT_FALSE(safetyReplaceObjectAtIndexWithObject(list, 3, QVariant("x")));
    EXPECT_FALSE(safetyReplaceObjectAtIndexWithObject(list, 0, QVariant()));
    EXPECT_TRUE(safetyReplaceObjectAtIndexWithObject(list, 2, QVariant("x")));
    EXPECT_EQ(list, (QVariantList{"a", "b", "x"}));

    // Index 3 is one past the end of the three-item list, so the exchange is refused even though
    // index 0 is valid.
    EXPECT_FALSE(safetyExchangeObjectAtIndexWithObjectAtIndex(list, 0, 3));
    EXPECT_TRUE(safetyExchangeObjectAtIndexWithObjectAtIndex(list, 0, 2));
    EXPECT_EQ(list, (QVariantList{"x", "b", "a"}));

    EXPECT_FALSE(safetyRemoveObjectAtIndex(list, 3));
    EXPECT_TRUE(safetyRemoveObjectAtIndex(list, 0));
    EXPECT_EQ(list, (QVariantList{"b", "a"}));

    // Removing by value drops every equal element: both "a" entries go, leaving only "b".
    list = {"a", "b", "a"};
    EXPECT_FALSE(safetyRemoveObject(list, QVariant("z")));
    EXPECT_FALSE(safetyRemoveObject(list, QVariant()));
    EXPECT_TRUE(safetyRemoveObject(list, QVariant("a")));
    EXPECT_EQ(list, QVariantList{"b"});
}

TEST(ArraySafety, RangeRemovalTakesWholeRangesOnly)
{
    const QVariantList six{0, 1, 2, 3, 4, 5};
    enum Op { InRange, FromIndex, BeforeIndex };
    // For InRange, a is the start and b the length. The other two ops use only a. The field
    // removed is the expected return value.
    struct Case { Op op; qsizetype a; qsizetype b; std::optional<QVariantList> removed; QVariantList after; };
    // InRange 1,2 removes items 1 and 2. InRange 5,3 would end at 8, past six items, so nothing
    // happens. InRange 6,0 is an empty range at the end and returns an empty list. FromIndex 6
    // returns an empty list but 7 fails. BeforeIndex includes its own index, so 0 removes one item
    // and 5 removes all six.
    const Case cases[] = {
        {InRange, 5, 3, std::nullopt, six},
        {InRange, 1, 2, QVariantList{1, 2}, {0, 3, 4, 5}},
        {InRange, 6, 0, QVariantList{}, six},
        {FromIndex, 4, 0, QVariantList{4, 5}, {0, 1, 2, 3}},
        {FromIndex, 6, 0, QVariantList{}, six},
        {FromIndex, 7, 0, std::nullopt, six},
        {BeforeIndex, 0, 0, QVariantList{0}, {1, 2, 3, 4, 5}},
        {BeforeIndex, 5, 0, six, {}},
        {BeforeIndex, 6, 0, std::nullopt, six},
    };
    int row = 0;
    for (const Case &c : cases) {
        QVariantList list = six;
        std::optional<QVariantList> removed;
        switch (c.op) {
        case InRange: removed = safetyRemoveObjectsInRange(list, c.a, c.b); break;
        case FromIndex: removed = safetyRemoveObjectsFromIndex(list, c.a); break;
        case BeforeIndex: removed = safetyRemoveObjectsBeforeIndex(list, c.a); break;
        }
        // The row number is streamed into the failure message to point at the failing case.
        EXPECT_EQ(removed, c.removed) << "row " << row;
        EXPECT_EQ(list, c.after) << "row " << row;
        ++row;
    }
}

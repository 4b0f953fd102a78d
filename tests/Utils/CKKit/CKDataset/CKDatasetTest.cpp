/*
 * Tests two containers: CKMap, which collects lists of values under text keys, and CKTreeNode, a
 * keyed tree built from shared pointers. A tree parent owns its children, while each child points
 * back to its parent without keeping it alive. So dropping the last outside reference to a parent
 * leaves its children with no parent. Child keys are unique per parent, and a new child with a key
 * already in use replaces the old one.
 */
#include "Utils/CKKit/CKDataset/CKMap.h"
#include "Utils/CKKit/CKDataset/CKTreeNode.h"

#include <gtest/gtest.h>

namespace {

TEST(CKMapTest, CollectsObjectsPerKey)
{
    CKMap map;
    // An absent key gives an empty optional, while a key added with no objects gives an empty
    // list.
    EXPECT_EQ(map.objectsForKey(QStringLiteral("a")), std::nullopt);
    map.addObjectForKey(1, QStringLiteral("b"));
    map.addObjectsForKey({2, 3}, QStringLiteral("a"));
    map.addObjectForKey(4, QStringLiteral("b"));
    map.addObjectsForKey({}, QStringLiteral("c")); // present, but empty
    EXPECT_EQ(map.objectsForKey(QStringLiteral("b")), QVariantList({1, 4}));
    EXPECT_EQ(map.objectsForKey(QStringLiteral("c")), QVariantList());
    // Keys come out sorted even though b was added first, and allObjects joins the lists in that
    // key order: a's 2, 3, then b's 1, 4.
    EXPECT_EQ(map.allKeys(), QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(map.allObjects(), QVariantList({2, 3, 1, 4}));
    map.removeAllObjects();
    EXPECT_TRUE(map.allKeys().isEmpty());
    EXPECT_EQ(map.objectsForKey(QStringLiteral("b")), std::nullopt);
}

TEST(CKTreeNodeTest, KeysParentsAndReplacement)
{
    const auto root = CKTreeNode::nodeWithKey(QStringLiteral("root"));
    auto first = CKTreeNode::nodeWithKey(QStringLiteral("child"));
    first->setObject(1);
    root->addChildNode(first);
    EXPECT_EQ(first->parentNode(), root);
    EXPECT_EQ(root->childNodeForKey(QStringLiteral("child")), first);

    // A second child of the same key replaces the first, which keeps its
    // parent reference while it lives.
    const auto second = CKTreeNode::nodeWithKey(QStringLiteral("child"));
    root->addChildNode(second);
    EXPECT_EQ(root->allChildNodes().size(), 1);
    EXPECT_EQ(root->childNodeForKey(QStringLiteral("child")), second);
    // Replacement does not clear the old node's parent link.
    EXPECT_EQ(first->parentNode(), root);

    // The replaced node leaving does not take its replacement along.
    first->removeFromParentNode();
    EXPECT_EQ(root->childNodeForKey(QStringLiteral("child")), second);
    std::weak_ptr<CKTreeNode> watch = first;
    first.reset();
    EXPECT_TRUE(watch.expired());

    second->removeFromParentNode();
    EXPECT_TRUE(root->allChildNodes().isEmpty());
}

TEST(CKTreeNodeTest, NodesWithoutKeyAndRemoval)
{
    const auto root = CKTreeNode::nodeWithKey();
    // Without a key, the node's own address formatted with %p serves as its key.
    EXPECT_EQ(root->key(), QString::asprintf("%p", static_cast<const void *>(root.get())));
    EXPECT_EQ(root->parentNode(), nullptr);

    std::weak_ptr<CKTreeNode> watch;
    {
        const auto a = CKTreeNode::nodeWithKey(QStringLiteral("a"));
        watch = a;
        root->addChildNode(a);
        root->addChildNode(CKTreeNode::nodeWithKey(QStringLiteral("b")));
    }
    EXPECT_FALSE(watch.expired()); // the parent owns its children
    watch.lock()->removeFromParentNode(); // the parent held the last reference
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(root->allChildNodes().size(), 1);
    // Removing a key with no child does nothing.
    root->removeChildNodeForKey(QStringLiteral("missing"));
    root->removeChildNodeForKey(QStringLiteral("b"));
    EXPECT_TRUE(root->allChildNodes().isEmpty());

    root->addChildNode(CKTreeNode::nodeWithKey(QStringLiteral("c")));
    root->removeAllChildNodes();
    EXPECT_EQ(root->childNodeForKey(QStringLiteral("c")), nullptr);

    // A child outlives a parent that is gone, and then has none.
    auto parent = CKTreeNode::nodeWithKey(QStringLiteral("p"));
    const auto child = CKTreeNode::nodeWithKey(QStringLiteral("c"));
    parent->addChildNode(child);
    parent.reset();
    // The parent link does not keep the parent alive, so it reads null once the only owner is
    // reset; removing a node from a parent that is gone is expected to do nothing.
    EXPECT_EQ(child->parentNode(), nullptr);
    child->removeFromParentNode();
}

} // namespace

/*
 * Builds trees of shared nodes. The parent holds its children strongly in a hash by key, and each
 * child points back weakly, so a tree is freed from its root down. The private tag limits creation
 * to nodeWithKey, whose make_shared gives the control block that weak_from_this and
 * shared_from_this need.
 */
#include "Utils/CKKit/CKDataset/CKTreeNode.h"

std::shared_ptr<CKTreeNode> CKTreeNode::nodeWithKey(const std::optional<QString> &key)
{
    return std::make_shared<CKTreeNode>(Private{}, key);
}

CKTreeNode::CKTreeNode(Private, const std::optional<QString> &key)
    : m_key(key ? *key : QString::asprintf("%p", static_cast<const void *>(this)))
{
}

QString CKTreeNode::key() const
{
    return m_key;
}

QVariant CKTreeNode::object() const
{
    return m_object;
}

void CKTreeNode::setObject(const QVariant &object)
{
    m_object = object;
}

std::shared_ptr<CKTreeNode> CKTreeNode::parentNode() const
{
    return m_parentNode.lock();
}

void CKTreeNode::addChildNode(const std::shared_ptr<CKTreeNode> &child)
{
    if (!child)
        return;
    m_childNodeDict.insert(child->key(), child);
    child->m_parentNode = weak_from_this();
}

QList<std::shared_ptr<CKTreeNode>> CKTreeNode::allChildNodes() const
{
    // QHash gives the children in no set order.
    return m_childNodeDict.values();
}

std::shared_ptr<CKTreeNode> CKTreeNode::childNodeForKey(const QString &key) const
{
    return m_childNodeDict.value(key);
}

void CKTreeNode::removeChildNodeForKey(const QString &key)
{
    m_childNodeDict.remove(key);
}

void CKTreeNode::removeAllChildNodes()
{
    m_childNodeDict.clear();
}

void CKTreeNode::removeFromParentNode()
{
    // The parent may hold the last reference to this node.
    const std::shared_ptr<CKTreeNode> self = shared_from_this();
    const std::shared_ptr<CKTreeNode> parent = m_parentNode.lock();
    // Comparing with self leaves alone another node that has taken this key since.
    if (parent && parent->childNodeForKey(m_key) == self)
        parent->removeChildNodeForKey(m_key);
}

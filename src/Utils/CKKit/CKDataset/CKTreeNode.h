#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

// A tree of keyed nodes: each node owns its children by key and knows its
// parent without owning it.
class CKTreeNode : public std::enable_shared_from_this<CKTreeNode>
{
    struct Private;

public:
    // Without a key the node is keyed by its own address ("%p").
    static std::shared_ptr<CKTreeNode> nodeWithKey(const std::optional<QString> &key = std::nullopt);
    CKTreeNode(Private, const std::optional<QString> &key);

    QString key() const;
    QVariant object() const;
    void setObject(const QVariant &object);
    // Nothing at the root, or once the parent is gone.
    std::shared_ptr<CKTreeNode> parentNode() const;

    // Stores the child under its key, replacing a child of that key, and
    // becomes its parent.
    void addChildNode(const std::shared_ptr<CKTreeNode> &child);
    QList<std::shared_ptr<CKTreeNode>> allChildNodes() const;
    std::shared_ptr<CKTreeNode> childNodeForKey(const QString &key) const;
    void removeChildNodeForKey(const QString &key);
    void removeAllChildNodes();
    // The parent drops this node, if it still holds it under its key.
    void removeFromParentNode();

private:
    struct Private
    {
    };
    QString m_key;
    QVariant m_object;
    std::weak_ptr<CKTreeNode> m_parentNode;
    QHash<QString, std::shared_ptr<CKTreeNode>> m_childNodeDict;
};

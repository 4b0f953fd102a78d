#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// A multimap: each key holds the list of objects added under it, in the
// order they were added.
class CKMap
{
public:
    void addObjectForKey(const QVariant &object, const QString &key);
    void addObjectsForKey(const QVariantList &objects, const QString &key);
    // Nothing for a key that was never added to.
    std::optional<QVariantList> objectsForKey(const QString &key) const;
    QStringList allKeys() const;
    // Every key's objects, keys in order.
    QVariantList allObjects() const;
    void removeAllObjects();

private:
    QMap<QString, QVariantList> mDict;
};

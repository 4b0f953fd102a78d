/*
 * Backs a multimap with a QMap of lists, so allKeys and allObjects follow sorted key order.
 */
#include "Utils/CKKit/CKDataset/CKMap.h"

void CKMap::addObjectForKey(const QVariant &object, const QString &key)
{
    // operator[] inserts an empty list for a new key, so the first add creates the key.
    mDict[key].append(object);
}

void CKMap::addObjectsForKey(const QVariantList &objects, const QString &key)
{
    mDict[key].append(objects);
}

std::optional<QVariantList> CKMap::objectsForKey(const QString &key) const
{
    const auto found = mDict.constFind(key);
    return found == mDict.constEnd() ? std::nullopt : std::optional(*found);
}

QStringList CKMap::allKeys() const
{
    return mDict.keys();
}

QVariantList CKMap::allObjects() const
{
    QVariantList all;
    for (const QVariantList &objects : mDict)
        all.append(objects);
    return all;
}

void CKMap::removeAllObjects()
{
    mDict.clear();
}

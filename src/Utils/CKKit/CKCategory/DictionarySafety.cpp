/*
 * Guards map insertion against a null key or an invalid value.
 */
#include "Utils/CKKit/CKCategory/DictionarySafety.h"

bool safetySetObjectForKey(QVariantMap &map, const QVariant &object, const QString &key)
{
    if (key.isNull() || !object.isValid())
        return false;
    map.insert(key, object);
    return true;
}

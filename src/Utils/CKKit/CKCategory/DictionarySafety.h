#pragma once

#include <QString>
#include <QVariantMap>

// Sets the object for the key only when both are present (a non-null key, a
// valid object); otherwise the map stays as it was, an earlier value under the
// key included. Returns whether it set the object.
bool safetySetObjectForKey(QVariantMap &map, const QVariant &object, const QString &key);

/*
 * Keeps one listener's named signal connections in a hash inside a child QObject, so the
 * connections end when the listener is destroyed. Replacing an entry and ending one both
 * disconnect before the hash changes.
 */
#include "Utils/CKKit/CKCategory/CustomDictionary.h"

CustomDictionary::CustomDictionary(QObject *object)
    : QObject(object)
{
    setObjectName(QStringLiteral("CKCustomDictionary"));
}

CustomDictionary::~CustomDictionary()
{
    // Disconnects every kept connection; this is what ties them to the listener's lifetime.
    for (const QMetaObject::Connection &registration : std::as_const(mMutableDictionary))
        QObject::disconnect(registration);
}

CustomDictionary *CustomDictionary::of(QObject *object)
{
    // Only direct children are searched, and any object name matches.
    return object ? object->findChild<CustomDictionary *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

CustomDictionary *CustomDictionary::make(QObject *object)
{
    CustomDictionary *dictionary = of(object);
    return dictionary ? dictionary : new CustomDictionary(object);
}

void CustomDictionary::keep(const QString &name, const QMetaObject::Connection &registration)
{
    end(name);
    mMutableDictionary.insert(name, registration);
}

bool CustomDictionary::contains(const QString &name) const
{
    return mMutableDictionary.contains(name);
}

void CustomDictionary::end(const QString &name)
{
    const auto found = mMutableDictionary.constFind(name);
    if (found == mMutableDictionary.constEnd())
        return;
    QObject::disconnect(*found);
    mMutableDictionary.erase(found);
}

bool CustomDictionary::isEmpty() const
{
    return mMutableDictionary.isEmpty();
}

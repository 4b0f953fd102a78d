#include "Utils/CKKit/CKCategory/CustomDictionary.h"

CustomDictionary::CustomDictionary(QObject *object)
    : QObject(object)
{
    setObjectName(QStringLiteral("CKCustomDictionary"));
}

CustomDictionary::~CustomDictionary()
{
    for (const Registration &end : std::as_const(mMutableDictionary))
        end();
}

CustomDictionary *CustomDictionary::of(QObject *object)
{
    return object ? object->findChild<CustomDictionary *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

CustomDictionary *CustomDictionary::make(QObject *object)
{
    CustomDictionary *dictionary = of(object);
    return dictionary ? dictionary : new CustomDictionary(object);
}

void CustomDictionary::keep(const QString &name, Registration registration)
{
    end(name);
    mMutableDictionary.insert(name, std::move(registration));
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
    const Registration endRegistration = *found;
    mMutableDictionary.erase(found);
    endRegistration();
}

bool CustomDictionary::isEmpty() const
{
    return mMutableDictionary.isEmpty();
}

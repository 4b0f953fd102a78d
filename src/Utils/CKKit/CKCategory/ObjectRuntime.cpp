/*
 * Keeps each object's attachments in one ObjectRuntime child, made by of() on first write and
 * deleted by Qt with the object. Getters look it up with existing() and return a default (empty
 * function, 0, invalid value, empty list, null) without creating the child. customInfo instead
 * goes through of(), because it hands out a reference that needs somewhere to live.
 */
#include "Utils/CKKit/CKCategory/ObjectRuntime.h"

ObjectRuntime::ObjectRuntime(QObject *object)
    : QObject(object)
{
    setObjectName(QStringLiteral("CKObjectRuntime"));
}

ObjectRuntime *ObjectRuntime::existing(QObject *object)
{
    // Only direct children count, so a runtime attached to a child object is not taken for this
    // object's own.
    return object ? object->findChild<ObjectRuntime *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

ObjectRuntime *ObjectRuntime::of(QObject *object)
{
    Q_ASSERT(object);
    ObjectRuntime *runtime = existing(object);
    // The constructor is private, so repeated calls reuse the one child made here.
    return runtime ? runtime : new ObjectRuntime(object);
}

std::function<void()> ObjectRuntime::customActionBlock(QObject *object)
{
    const ObjectRuntime *runtime = existing(object);
    return runtime ? runtime->m_customActionBlock : std::function<void()>();
}

void ObjectRuntime::setCustomActionBlock(QObject *object, std::function<void()> block)
{
    of(object)->m_customActionBlock = std::move(block);
}

QVariantMap &ObjectRuntime::customInfo(QObject *object)
{
    return of(object)->m_customInfo;
}

qint64 ObjectRuntime::customTag(QObject *object)
{
    const ObjectRuntime *runtime = existing(object);
    return runtime ? runtime->m_customTag : 0;
}

void ObjectRuntime::setCustomTag(QObject *object, qint64 tag)
{
    of(object)->m_customTag = tag;
}

QVariant ObjectRuntime::customObject(QObject *object)
{
    const ObjectRuntime *runtime = existing(object);
    return runtime ? runtime->m_customObject : QVariant();
}

void ObjectRuntime::setCustomObject(QObject *object, const QVariant &value)
{
    ObjectRuntime *runtime = of(object);
    // Slots on the first signal still read the old value, and slots on the second read the new
    // one.
    emit runtime->customObjectAboutToChange();
    runtime->m_customObject = value;
    emit runtime->customObjectChanged();
}

QVariantList ObjectRuntime::customArray(QObject *object)
{
    const ObjectRuntime *runtime = existing(object);
    return runtime ? runtime->m_customArray : QVariantList();
}

void ObjectRuntime::setCustomArray(QObject *object, const QVariantList &array)
{
    of(object)->m_customArray = array;
}

QVariant ObjectRuntime::customIdenfitier(QObject *object)
{
    const ObjectRuntime *runtime = existing(object);
    return runtime ? runtime->m_customIdenfitier : QVariant();
}

void ObjectRuntime::setCustomIdenfitier(QObject *object, const QVariant &identifier)
{
    of(object)->m_customIdenfitier = identifier;
}

QObject *ObjectRuntime::customWeakObject(QObject *object)
{
    ObjectRuntime *runtime = existing(object);
    if (!runtime || !runtime->m_customWeakObject)
        return nullptr;
    QObject *held = runtime->m_customWeakObject->holdedObject();
    // Clearing it makes later reads stop at the first check.
    if (!held)
        runtime->m_customWeakObject.reset(); // drop the empty box
    return held;
}

void ObjectRuntime::setCustomWeakObject(QObject *object, QObject *weak)
{
    ObjectRuntime *runtime = of(object);
    // A null target clears the holder, the same state the getter leaves once a target has been
    // destroyed.
    if (weak)
        runtime->m_customWeakObject.emplace(weak);
    else
        runtime->m_customWeakObject.reset();
}

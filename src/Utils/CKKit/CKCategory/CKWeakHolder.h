#pragma once

#include <QObject>
#include <QPointer>

// A box holding one weak reference to an object.
class CKWeakHolder
{
public:
    static CKWeakHolder holderWithObject(QObject *object) { return CKWeakHolder(object); }
    explicit CKWeakHolder(QObject *object)
        : m_object(object)
    {
    }
    // The object, or null once it has been destroyed.
    QObject *holdedObject() const { return m_object.data(); }

private:
    QPointer<QObject> m_object;
};

#pragma once

#include "Utils/CKKit/CKCategory/CKWeakHolder.h"

#include <QObject>
#include <QVariant>

#include <functional>
#include <optional>

// Values any object can carry without a field of its own. They live in a
// child of the object, so they go when it goes; like the object's own
// fields they are used from the object's thread.
class ObjectRuntime : public QObject
{
    Q_OBJECT

public:
    // The attachments of the object, made on first use.
    static ObjectRuntime *of(QObject *object);

    // The callback through which a presented screen tells its presenter that
    // something changed; an empty function when none is set.
    static std::function<void()> customActionBlock(QObject *object);
    static void setCustomActionBlock(QObject *object, std::function<void()> block);

    // Reading it attaches an empty dictionary when there is none, so the same
    // dictionary comes back until the object goes.
    static QVariantMap &customInfo(QObject *object);

    // 0 when none is set.
    static qint64 customTag(QObject *object);
    static void setCustomTag(QObject *object, qint64 tag);

    // A change is announced by customObjectAboutToChange and
    // customObjectChanged of the object's attachments.
    static QVariant customObject(QObject *object);
    static void setCustomObject(QObject *object, const QVariant &value);

    static QVariantList customArray(QObject *object);
    static void setCustomArray(QObject *object, const QVariantList &array);

    static QVariant customIdenfitier(QObject *object);
    static void setCustomIdenfitier(QObject *object, const QVariant &identifier);

    // Held weakly: null once the other object has been destroyed.
    static QObject *customWeakObject(QObject *object);
    static void setCustomWeakObject(QObject *object, QObject *weak);

signals:
    void customObjectAboutToChange();
    void customObjectChanged();

private:
    explicit ObjectRuntime(QObject *object);
    static ObjectRuntime *existing(QObject *object);

    std::function<void()> m_customActionBlock;
    QVariantMap m_customInfo;
    qint64 m_customTag = 0;
    QVariant m_customObject;
    QVariantList m_customArray;
    QVariant m_customIdenfitier;
    std::optional<CKWeakHolder> m_customWeakObject;
};

/*
 * Walks parsed JSON and model objects through Qt's meta-object system. dataToObjectClassName
 * recurses into lists, builds one object per map with the class's invokable constructor, and has
 * fill set each own property from the matching key, recursing for nested models and asking
 * arrayTypeMapping for a list's element class. objectToData reverses this, reading own properties
 * into maps and dropping empty values. Only properties the class itself declares, from
 * propertyOffset on, are visited; inherited ones are not.
 */
#include "Utils/Serialize/ObjectConverter.h"

#include <QMetaProperty>
#include <QObject>

#include <memory>

namespace {

QObject *objectIn(const QVariant &value)
{
    // Only variants whose type is a QObject pointer are unwrapped; anything else gives null rather
    // than a converted value.
    return value.metaType().flags().testFlag(QMetaType::PointerToQObject) ? value.value<QObject *>() : nullptr;
}

// The value's text form as the JSON reader would print it: numbers as their
// digits, true and false as 1 and 0.
QString textForm(const QVariant &value)
{
    // Booleans become "1" or "0" rather than QVariant's "true" or "false".
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString();
}

const QMetaObject *arrayElementClass(QObject &object, const QMetaProperty &property)
{
    const QMetaObject *meta = object.metaObject();
    // A list value on a class without arrayTypeMapping(QString) throws instead of being written as
    // raw data.
    if (meta->indexOfMethod("arrayTypeMapping(QString)") < 0)
        throw ArrayClassTypeMappingMethodException();
    const QMetaObject *elementClass = nullptr;
    // The method is called synchronously; when it returns null, the list is written unconverted.
    QMetaObject::invokeMethod(&object, "arrayTypeMapping", Qt::DirectConnection,
                              Q_RETURN_ARG(const QMetaObject *, elementClass),
                              Q_ARG(QString, QString::fromLatin1(property.name())));
    return elementClass;
}

void fill(QObject &object, const QVariantMap &data)
{
    const QMetaObject *meta = object.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const auto found = data.constFind(QString::fromLatin1(property.name()));
        // Missing keys and JSON nulls leave the property at the value the constructor gave it.
        if (found == data.constEnd() || found->isNull())
            continue;
        const QVariant &value = *found;
        const QMetaObject *declaredClass = property.metaType().metaObject();
        if (value.typeId() == QMetaType::QVariantMap && declaredClass) {
            // The child gets this object as parent; the pointer is rewrapped in the property's own
            // pointer type so that the write accepts it, e.g. a Foo* property needs a Foo*
            // variant, not a QObject* one.
            QObject *child = objectIn(ObjectConverter::dataToObjectClassName(value, *declaredClass, &object));
            property.write(&object, QVariant(property.metaType(), &child));
        } else if (value.typeId() == QMetaType::QVariantList) {
            const QMetaObject *elementClass = arrayElementClass(object, property);
            property.write(&object, elementClass ? ObjectConverter::dataToObjectClassName(value, *elementClass, &object)
                                                 : value);
        } else if (property.metaType().id() == QMetaType::QString) {
            // Text properties get textForm, so a JSON number 5 becomes "5" and true becomes "1".
            property.write(&object, textForm(value));
        } else {
            property.write(&object, value);
        }
    }
}

} // namespace

ArrayClassTypeMappingMethodException::ArrayClassTypeMappingMethodException()
    : std::runtime_error("Array Class Type has no specified!")
{
}

QVariant ObjectConverter::dataToObjectClassName(const QVariant &data, const QMetaObject &metaObject, QObject *parent)
{
    if (data.typeId() == QMetaType::QVariantList) {
        QVariantList converted;
        for (const QVariant &element : data.toList())
            converted.append(dataToObjectClassName(element, metaObject, parent));
        return converted;
    }
    if (data.typeId() != QMetaType::QVariantMap)
        return data;

    // Created without a parent and held by unique_ptr, so an exception from fill, such as the
    // missing arrayTypeMapping, deletes it; the parent is attached only after filling succeeds.
    std::unique_ptr<QObject> object(metaObject.newInstance(Q_ARG(QObject *, nullptr)));
    // A class without a matching invokable constructor gives an invalid QVariant.
    if (!object)
        return {};
    fill(*object, data.toMap());
    object->setParent(parent);
    return QVariant::fromValue(object.release());
}

QVariant ObjectConverter::objectToData(const QVariant &object)
{
    if (object.typeId() == QMetaType::QVariantList) {
        QVariantList converted;
        for (const QVariant &element : object.toList())
            converted.append(objectToData(element));
        return converted;
    }
    if (object.typeId() == QMetaType::QVariantMap) {
        QVariantMap converted;
        const QVariantMap map = object.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            converted.insert(it.key(), objectToData(it.value()));
        return converted;
    }
    if (!object.metaType().flags().testFlag(QMetaType::PointerToQObject))
        return object;
    const QObject *model = objectIn(object);
    if (!model)
        return {};
    QVariantMap attributes;
    const QMetaObject *meta = model->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QVariant value = objectToData(property.read(model));
        // Null values and null strings produce no key, but an empty non-null string is kept.
        const bool noText = value.typeId() == QMetaType::QString && value.toString().isNull();
        if (!value.isNull() && !noText)
            attributes.insert(QString::fromLatin1(property.name()), value);
    }
    return attributes;
}

#pragma once

#include <QMetaObject>
#include <QVariant>

#include <stdexcept>

class QObject;

// Raised when a model has an array attribute but doesn't say the class of
// its elements.
class ArrayClassTypeMappingMethodException : public std::runtime_error
{
public:
    ArrayClassTypeMappingMethodException();
    static const char *name() { return "ArrayClassTypeMappingMethodException"; }
};

// Converts between parsed JSON (QVariantMap, QVariantList, scalars) and model
// objects whose Q_PROPERTYs carry the JSON keys' names.
//
// A model class has a Q_INVOKABLE constructor taking the parent object. An
// attribute that holds other models is a pointer to that class; one that
// holds an array is a QVariantList, and the class then answers
//   Q_INVOKABLE const QMetaObject *arrayTypeMapping(const QString &attribute) const
// with the class of the array's elements.
class ObjectConverter
{
public:
    // An array: each element converted with the same class. A dictionary: a
    // new object of the class (its parent `parent`) with each attribute the
    // class itself declares set from the key of its name; an attribute that
    // holds text gets the value's text form. Anything else: the value.
    static QVariant dataToObjectClassName(const QVariant &data, const QMetaObject &metaObject,
                                          QObject *parent = nullptr);

    // Arrays and dictionaries element by element; a model object as a
    // dictionary of the attributes its class declares that have a value;
    // anything else as it is.
    static QVariant objectToData(const QVariant &object);
};

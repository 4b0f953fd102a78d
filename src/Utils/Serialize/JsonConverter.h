#pragma once

#include <QMetaObject>
#include <QString>
#include <QVariant>

#include <optional>

class QObject;

// JSON text to model objects and back, through ObjectConverter.
class JsonConverter
{
public:
    // The text's UTF-8 parsed as JSON and converted with the class; an
    // invalid value when the text is not JSON.
    static QVariant jsonToObjectClassName(const QString &json, const QMetaObject &metaObject,
                                          QObject *parent = nullptr);
    // The object converted to parsed JSON and written as indented JSON text;
    // nothing when the result is neither an object nor an array.
    static std::optional<QString> objectToJson(const QVariant &object);
};

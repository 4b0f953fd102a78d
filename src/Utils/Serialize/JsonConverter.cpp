/*
 * Bridges JSON text and model objects: parsing goes text to QJsonDocument to QVariant to
 * ObjectConverter, and writing takes the same path in reverse.
 */
#include "Utils/Serialize/JsonConverter.h"

#include "Utils/Serialize/ObjectConverter.h"

#include <QJsonDocument>

QVariant JsonConverter::jsonToObjectClassName(const QString &json, const QMetaObject &metaObject, QObject *parent)
{
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    // A parse error yields a null document, so the caller gets an invalid QVariant.
    if (document.isNull())
        return {};
    return ObjectConverter::dataToObjectClassName(document.toVariant(), metaObject, parent);
}

std::optional<QString> JsonConverter::objectToJson(const QVariant &object)
{
    const QVariant data = ObjectConverter::objectToData(object);
    // A JSON document holds only an object or an array at its top, so a bare scalar or null gives
    // none.
    if (data.typeId() != QMetaType::QVariantMap && data.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return QString::fromUtf8(QJsonDocument::fromVariant(data).toJson(QJsonDocument::Indented));
}

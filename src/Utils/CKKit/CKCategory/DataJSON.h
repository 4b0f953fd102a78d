#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// JSON text to and from the values of parsed JSON: QVariantMap, QVariantList,
// QString, numbers, bool and null.
class DataJSON
{
public:
    // The parsed value (an object or an array), or an invalid one.
    static QVariant jsonObject(const QByteArray &data);
    // The same; when the caller gives a place for the error, the error goes
    // there and is logged as "JSON Parsing Error: ...".
    static QVariant jsonObjectWithError(const QByteArray &data, QString *error);

    // Compact UTF-8 JSON of an object or an array. A value JSON can't hold
    // (a date, a picture...) is logged as "JSON Parsing Error: ..." and gives
    // nothing.
    static std::optional<QString> jsonText(const QVariant &value);
};

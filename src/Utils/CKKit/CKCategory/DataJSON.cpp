/*
 * Converts between JSON bytes and Qt variant trees using QJsonDocument. Writing first walks the
 * value with unwritable so that a type JSON can't hold is reported by name instead of being
 * converted; parsing turns any failure into an invalid variant.
 */
#include "Utils/CKKit/CKCategory/DataJSON.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// The first part of the value that JSON can't hold, or an empty text.
QString unwritable(const QVariant &value)
{
    // Depth-first: the first bad element in list order, or in the map's key order, is reported.
    // Float, dates and invalid values fall through to the default and are named in the message.
    switch (value.typeId()) {
    case QMetaType::QVariantList:
        for (const QVariant &element : value.toList()) {
            if (const QString bad = unwritable(element); !bad.isEmpty())
                return bad;
        }
        return {};
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (const QVariant &element : map) {
            if (const QString bad = unwritable(element); !bad.isEmpty())
                return bad;
        }
        return {};
    }
    case QMetaType::Nullptr:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QString:
        return {};
    default:
        return QStringLiteral("Invalid type in JSON write (%1)")
            .arg(QString::fromLatin1(value.isValid() ? value.typeName() : "invalid"));
    }
}

} // namespace

QVariant DataJSON::jsonObject(const QByteArray &data)
{
    return jsonObjectWithError(data, nullptr);
}

QVariant DataJSON::jsonObjectWithError(const QByteArray &data, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (error) {
        *error = parseError.error == QJsonParseError::NoError ? QString() : parseError.errorString();
        qWarning().noquote() << "JSON Parsing Error:" << *error;
    }
    // A failed parse leaves the document null, which becomes an invalid variant.
    return document.isNull() ? QVariant() : document.toVariant();
}

std::optional<QString> DataJSON::jsonText(const QVariant &value)
{
    const bool container = value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QVariantMap;
    // Only a list or a map may stand at the top; a bare number or text is refused before any
    // element is checked.
    const QString bad = container ? unwritable(value) : QStringLiteral("Invalid top-level type in JSON write");
    if (!bad.isEmpty()) {
        qWarning().noquote() << "JSON Parsing Error:" << bad;
        return std::nullopt;
    }
    return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
}

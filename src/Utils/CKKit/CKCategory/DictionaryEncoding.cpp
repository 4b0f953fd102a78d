/*
 * Writes a variant map as JSON through DataJSON or as an XML property list through
 * QXmlStreamWriter. The property list path recurses through writeValue, which maps each Qt type to
 * one plist element and stops at the first value it can't represent; the half-written text is then
 * dropped.
 */
#include "Utils/CKKit/CKCategory/DictionaryEncoding.h"

#include "Utils/CKKit/CKCategory/DataJSON.h"

#include <QDateTime>
#include <QDebug>
#include <QXmlStreamWriter>

namespace {

// Writes one value; false when a property list can't hold it.
bool writeValue(QXmlStreamWriter &xml, const QVariant &value)
{
    // Map keys come out in QVariantMap's sorted order, each as a key element followed by its
    // value.
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        xml.writeStartElement(QStringLiteral("dict"));
        const QVariantMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            xml.writeTextElement(QStringLiteral("key"), it.key());
            if (!writeValue(xml, it.value()))
                return false;
        }
        xml.writeEndElement();
        return true;
    }
    case QMetaType::QVariantList:
        xml.writeStartElement(QStringLiteral("array"));
        for (const QVariant &element : value.toList()) {
            if (!writeValue(xml, element))
                return false;
        }
        xml.writeEndElement();
        return true;
    case QMetaType::QString:
        xml.writeTextElement(QStringLiteral("string"), value.toString());
        return true;
    case QMetaType::Bool:
        // Booleans are empty true or false elements; numbers are written through
        // QVariant::toString.
        xml.writeEmptyElement(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        xml.writeTextElement(QStringLiteral("integer"), value.toString());
        return true;
    case QMetaType::Double:
        xml.writeTextElement(QStringLiteral("real"), value.toString());
        return true;
    case QMetaType::QDateTime:
        // Dates are converted to UTC before being written in ISO form.
        xml.writeTextElement(QStringLiteral("date"), value.toDateTime().toUTC().toString(Qt::ISODate));
        return true;
    case QMetaType::QByteArray:
        // Bytes are written as Base64.
        xml.writeTextElement(QStringLiteral("data"), QString::fromLatin1(value.toByteArray().toBase64()));
        return true;
    default:
        // The same log prefix as the JSON writer is used here.
        qWarning().noquote() << "JSON Parsing Error: property list can't hold"
                             << (value.isValid() ? value.typeName() : "an invalid value");
        return false;
    }
}

} // namespace

std::optional<QString> DictionaryEncoding::jsonEncodedString(const QVariantMap &dictionary)
{
    return DataJSON::jsonText(dictionary);
}

std::optional<QString> DictionaryEncoding::plistEncodedString(const QVariantMap &dictionary)
{
    QString text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    // A negative indent makes the writer indent with one tab per level.
    xml.setAutoFormattingIndent(-1); // tabs
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    xml.writeStartElement(QStringLiteral("plist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    // On failure the document is left unfinished and discarded; only a fully written one is
    // returned.
    if (!writeValue(xml, dictionary))
        return std::nullopt;
    xml.writeEndElement();
    xml.writeEndDocument();
    return text;
}

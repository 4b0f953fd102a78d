#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

class DictionaryEncoding
{
public:
    // Compact JSON of the dictionary; nothing (and a log line) when it can't be.
    static std::optional<QString> jsonEncodedString(const QVariantMap &dictionary);
    // The XML property list of the dictionary. Texts, numbers, booleans,
    // dates, bytes, arrays and dictionaries can be written; anything else is
    // logged as "JSON Parsing Error: ..." and gives nothing.
    static std::optional<QString> plistEncodedString(const QVariantMap &dictionary);
};

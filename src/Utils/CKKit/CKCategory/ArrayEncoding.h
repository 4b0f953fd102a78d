#pragma once

#include <QString>
#include <QVariantList>

#include <optional>

class ArrayEncoding
{
public:
    // Compact JSON of the array; nothing (and a log line) when it can't be.
    static std::optional<QString> jsonEncodedString(const QVariantList &array);
};

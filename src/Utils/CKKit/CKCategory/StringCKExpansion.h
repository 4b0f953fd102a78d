#pragma once

#include <QString>

#include <optional>

class StringCKExpansion
{
public:
    // The text followed by the other; the text itself when the other is missing.
    static QString append(const QString &text, const std::optional<QString> &other);
};

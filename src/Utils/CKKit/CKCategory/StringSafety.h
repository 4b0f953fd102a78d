#pragma once

#include <QString>

#include <optional>

// Text operations that take a missing text in their stride.
class StringSafety
{
public:
    // A copy of the text; nothing for a missing text.
    static std::optional<QString> safetyStringWithString(const std::optional<QString> &text);
    // The text; "" for a missing one.
    static QString stringNotNullFrom(const std::optional<QString> &text);
    // Appends the other text; nothing happens for a missing one.
    static void safetyAppendString(QString &text, const std::optional<QString> &other);
};

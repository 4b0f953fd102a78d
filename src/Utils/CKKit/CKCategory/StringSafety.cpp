/*
 * Handles optional texts: passes one through, turns a missing one into "", or appends only a
 * present one.
 */
#include "Utils/CKKit/CKCategory/StringSafety.h"

std::optional<QString> StringSafety::safetyStringWithString(const std::optional<QString> &text)
{
    return text;
}

QString StringSafety::stringNotNullFrom(const std::optional<QString> &text)
{
    return text.value_or(QStringLiteral(""));
}

void StringSafety::safetyAppendString(QString &text, const std::optional<QString> &other)
{
    if (other)
        text.append(*other);
}

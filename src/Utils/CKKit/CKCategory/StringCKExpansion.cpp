/*
 * Appends an optional text; a missing one leaves the text unchanged.
 */
#include "Utils/CKKit/CKCategory/StringCKExpansion.h"

QString StringCKExpansion::append(const QString &text, const std::optional<QString> &other)
{
    return other ? text + *other : text;
}

/*
 * Case-insensitive equality, taken as QString::compare returning zero.
 */
#include "Utils/CKKit/CKCategory/StringCompare.h"

bool StringCompare::equalByCaseInsensitive(const QString &text, const QString &other)
{
    return text.compare(other, Qt::CaseInsensitive) == 0;
}

#pragma once

#include <QString>

class StringCompare
{
public:
    // The two texts are equal ignoring case.
    static bool equalByCaseInsensitive(const QString &text, const QString &other);
};

#pragma once

#include <QColor>
#include <QString>

// Colours from texts "#rrggbb".
class ColorWithHexString
{
public:
    // Red, green and blue from the hexadecimal pairs at characters 1-2, 3-4
    // and 5-6 (character 0 is skipped whatever it is), each pair read up to
    // its first character that is no hexadecimal digit. A text shorter than
    // 7 characters gives an invalid colour.
    static QColor colorWithHexAlpha(const QString &hex, qreal alpha);
    // "#RRGGBB" in upper-case digits: each channel times 255, truncated.
    static QString getHexString(const QColor &color);
};

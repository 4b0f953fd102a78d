#pragma once

#include <QVariant>

// Numeric readings of any value that never fail: a number answers its own
// value, a text its reading of the number at its start (0 when it has none),
// every other value (invalid, JSON null, lists, maps, byte data) 0 or false.
// Conversions to integers truncate towards zero and saturate at the type's
// limits; NaN reads as 0.
float floatValue(const QVariant &value);
double doubleValue(const QVariant &value);
qint64 integerValue(const QVariant &value);
qint32 intValue(const QVariant &value);
// Numbers are true when not zero; a text is true when, after leading blanks
// and an optional sign and zeros, it starts with 'Y', 'y', 'T', 't' or a
// digit 1 to 9.
bool boolValue(const QVariant &value);

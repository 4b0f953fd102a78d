/*
 * Reads a number or a truth value out of any QVariant without failing. Common numeric types are
 * read in place, texts go through hand-written scanners that take only their leading number, and
 * anything else uses Qt's conversion for numeric types or gives zero. The integer readers go
 * through integerValue, which saturates instead of wrapping, and intValue narrows its result.
 */
#include "Utils/CKKit/CKCategory/AutoConvertValue.h"

#include <QString>

#include <cmath>
#include <limits>

namespace {

// Bool and the character types count as numbers, so they reach the numeric conversions rather than
// the zero fallback.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

// The value held by a variant whose type is known to be T; reading it in
// place avoids the general conversion machinery on the payload's hot path.
template<typename T>
T stored(const QVariant &value)
{
    // Only valid when the variant's type id matches T; each caller checks that in its switch
    // first.
    return *static_cast<const T *>(value.constData());
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

// Index of the first character after leading blanks.
qsizetype skipBlanks(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text.at(i)))
        ++i;
    return i;
}

bool isDigit(const QString &text, qsizetype i)
{
    return i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9';
}

// Values at or above 2^63 become the maximum, those below -2^63 the minimum, NaN 0, and the rest
// truncate towards zero: -3.7 gives -3, 1e19 gives the maximum.
qint64 saturatedInteger(double number)
{
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (std::isnan(number))
        return 0;
    if (number >= limit)
        return std::numeric_limits<qint64>::max();
    if (number < -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(number);
}

// The leading decimal integer of a text, saturated at the 64-bit limits.
qint64 leadingInteger(const QString &text)
{
    qsizetype i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        negative = text.at(i++) == u'-';
    // Accumulate as a negative number: its range holds the minimum.
    qint64 result = 0;
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    for (; isDigit(text, i); ++i) {
        const int digit = text.at(i).unicode() - u'0';
        // Stops before result * 10 - digit could pass the minimum; C++ division rounds the
        // negative quotient towards zero, which keeps the test exact. Digits after the first
        // overflowing one are never read.
        if (result < (min + digit) / 10)
            return negative ? min : std::numeric_limits<qint64>::max();
        result = result * 10 - digit;
    }
    if (negative)
        return result;
    // The minimum has no positive counterpart, so an unsigned text equal to 2^63 gives the
    // maximum. Example: " 42abc" reads 42, "abc" reads 0.
    return result == min ? std::numeric_limits<qint64>::max() : -result;
}

// The leading decimal number of a text (sign, digits, fraction, exponent),
// read in the C locale whatever the process locale is.
double leadingDouble(const QString &text)
{
    const qsizetype start = skipBlanks(text);
    qsizetype i = start;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    const qsizetype digitsStart = i;
    while (isDigit(text, i))
        ++i;
    if (i < text.size() && text.at(i) == u'.') {
        ++i;
        while (isDigit(text, i))
            ++i;
    }
    // No digit before or after the point, as in "", "-" or ".", means no number. An exponent
    // marker is only taken when digits follow, so "2e" reads 2.
    if (i == digitsStart || (i == digitsStart + 1 && text.at(digitsStart) == u'.'))
        return 0.0;
    if (i < text.size() && (text.at(i) == u'e' || text.at(i) == u'E')) {
        qsizetype e = i + 1;
        if (e < text.size() && (text.at(e) == u'+' || text.at(e) == u'-'))
            ++e;
        if (isDigit(text, e)) {
            while (isDigit(text, e))
                ++e;
            i = e;
        }
    }
    return text.mid(start, i - start).toLatin1().toDouble();
}

} // namespace

double doubleValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
        return stored<double>(value);
    case QMetaType::Float:
        return stored<float>(value);
    case QMetaType::Int:
        return stored<int>(value);
    case QMetaType::UInt:
        return stored<uint>(value);
    case QMetaType::LongLong:
        return double(stored<qlonglong>(value));
    case QMetaType::QString:
        return leadingDouble(value.toString());
    default:
        return isNumber(value) ? value.toDouble() : 0.0;
    }
}

float floatValue(const QVariant &value)
{
    return static_cast<float>(doubleValue(value));
}

qint64 integerValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
        return stored<int>(value);
    case QMetaType::UInt:
        return stored<uint>(value);
    case QMetaType::LongLong:
        return stored<qlonglong>(value);
    case QMetaType::Bool:
        return stored<bool>(value) ? 1 : 0;
    case QMetaType::Float:
        return saturatedInteger(stored<float>(value));
    case QMetaType::Double:
        return saturatedInteger(stored<double>(value));
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const qulonglong number = value.toULongLong();
        // Unsigned values above the qint64 maximum saturate at it instead of wrapping to negative.
        return number > qulonglong(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                       : qint64(number);
    }
    case QMetaType::QString:
        return leadingInteger(value.toString());
    default:
        return isNumber(value) ? value.toLongLong() : 0;
    }
}

qint32 intValue(const QVariant &value)
{
    const qint64 min = std::numeric_limits<qint32>::min();
    const qint64 max = std::numeric_limits<qint32>::max();
    // Clamps the 64-bit reading, so 3e9 gives 2147483647 and "-5000000000" gives -2147483648.
    return static_cast<qint32>(qBound(min, integerValue(value), max));
}

bool boolValue(const QVariant &value)
{
    // A stored bool answers itself; any other number is true when its double reading isn't zero.
    if (isNumber(value))
        return value.typeId() == QMetaType::Bool ? value.toBool() : doubleValue(value) != 0.0;
    if (!isText(value))
        return false;
    const QString text = value.toString();
    qsizetype i = skipBlanks(text);
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    while (i < text.size() && text.at(i) == u'0')
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text.at(i);
    // Leading zeros are skipped, so "007" is true through its 7, while "0", "00.5" and "no" are
    // false.
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

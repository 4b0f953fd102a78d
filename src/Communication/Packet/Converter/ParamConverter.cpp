#include "Communication/Packet/Converter/ParamConverter.h"

#include "Communication/Packet/Param.h"
#include "Utils/CKKit/CKCategory/ArraySafety.h"
#include "Utils/CKKit/CKCategory/AutoConvertValue.h"
#include "Utils/Serialize/DataConverter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

using Kind = Param::Kind;

// Bytes of one element of a numeric type; 0 for the other kinds.
quint64 numericWidth(Kind kind)
{
    switch (kind) {
    case Kind::Short:
    case Kind::UShort:
        return 2;
    case Kind::Int:
    case Kind::UInt:
    case Kind::Float:
        return 4;
    case Kind::Long:
    case Kind::ULong:
    case Kind::Double:
        return 8;
    default:
        return 0;
    }
}

// The values an integer kind holds: the lowest as a signed number, the
// highest as an unsigned one. None for the other kinds.
struct IntegerRange
{
    qint64 lowest;
    quint64 highest;
};

std::optional<IntegerRange> integerRange(Kind kind)
{
    switch (kind) {
    case Kind::Int:
        return IntegerRange{std::numeric_limits<qint32>::min(), quint64(std::numeric_limits<qint32>::max())};
    case Kind::UInt:
        return IntegerRange{0, std::numeric_limits<quint32>::max()};
    case Kind::Short:
        return IntegerRange{std::numeric_limits<qint16>::min(), quint64(std::numeric_limits<qint16>::max())};
    case Kind::UShort:
        return IntegerRange{0, std::numeric_limits<quint16>::max()};
    case Kind::Long:
        return IntegerRange{std::numeric_limits<qint64>::min(), quint64(std::numeric_limits<qint64>::max())};
    case Kind::ULong:
        return IntegerRange{0, std::numeric_limits<quint64>::max()};
    case Kind::Byte:
        return IntegerRange{0, std::numeric_limits<quint8>::max()};
    default:
        return std::nullopt;
    }
}

// An element's integer part, truncated towards zero, as its 64-bit two's
// complement bits. Kept whole rather than saturated, so that an unsigned
// 64-bit value above the signed range goes out as itself.
struct Whole
{
    bool belowZero;
    quint64 bits;
};

Whole signedWhole(qint64 number)
{
    return Whole{number < 0, static_cast<quint64>(number)};
}

// The leading decimal integer of a text (after blanks and a sign), as
// integerValue reads it; none when it lies beyond the 64-bit ranges.
std::optional<Whole> leadingWhole(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && QStringView(u" \t\n\r\f\v").contains(text.at(start)))
        ++start;
    const bool negative = start < text.size() && text.at(start) == u'-';
    if (start < text.size() && (negative || text.at(start) == u'+'))
        ++start;
    qsizetype end = start;
    while (end < text.size() && text.at(end) >= u'0' && text.at(end) <= u'9')
        ++end;
    if (end == start)
        return Whole{false, 0};
    bool ok = false;
    if (negative) {
        const qint64 number = QStringView(text).sliced(start - 1, end - start + 1).toLongLong(&ok);
        return ok ? std::optional<Whole>(signedWhole(number)) : std::nullopt;
    }
    const quint64 number = QStringView(text).sliced(start, end - start).toULongLong(&ok);
    return ok ? std::optional<Whole>(Whole{false, number}) : std::nullopt;
}

// None when the element has no 64-bit integer part: NaN, an infinity, or a
// number or text above the unsigned range or below the signed one.
std::optional<Whole> wholeValue(const QVariant &element)
{
    switch (element.typeId()) {
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return Whole{false, element.toULongLong()};
    case QMetaType::Float:
    case QMetaType::Double: {
        // Both limits are powers of two and so exact as doubles.
        constexpr double twoTo63 = 9223372036854775808.0;
        const double whole = std::trunc(doubleValue(element));
        if (std::isnan(whole) || whole < -twoTo63 || whole >= 2.0 * twoTo63)
            return std::nullopt;
        return whole < 0 ? signedWhole(static_cast<qint64>(whole)) : Whole{false, static_cast<quint64>(whole)};
    }
    case QMetaType::QString:
        return leadingWhole(element.toString());
    default:
        return signedWhole(integerValue(element));
    }
}

// Whether the element, truncated towards zero as the writers take it, is a
// value of the kind. Floating-point kinds take every number.
bool fitsKind(Kind kind, const QVariant &element)
{
    const auto range = integerRange(kind);
    if (!range)
        return true;
    const std::optional<Whole> whole = wholeValue(element);
    if (!whole)
        return false;
    return whole->belowZero ? static_cast<qint64>(whole->bits) >= range->lowest : whole->bits <= range->highest;
}

// The bits of an element that fitsKind accepted; the integer writers keep
// their width's low bits.
quint64 integerBits(const QVariant &element)
{
    return wholeValue(element).value_or(Whole{false, 0}).bits;
}

// Integer types take the value's integer part, converted to their width.
void appendElement(Kind kind, const QVariant &element, QByteArray &data)
{
    switch (kind) {
    case Kind::Int:
        DataConverter::appendScalar(data, static_cast<qint32>(integerBits(element)));
        break;
    case Kind::UInt:
        DataConverter::appendScalar(data, static_cast<quint32>(integerBits(element)));
        break;
    case Kind::Short:
        DataConverter::appendScalar(data, static_cast<qint16>(integerBits(element)));
        break;
    case Kind::UShort:
        DataConverter::appendScalar(data, static_cast<quint16>(integerBits(element)));
        break;
    case Kind::Long:
        DataConverter::appendScalar(data, static_cast<qint64>(integerBits(element)));
        break;
    case Kind::ULong:
        DataConverter::appendScalar(data, integerBits(element));
        break;
    case Kind::Float:
        DataConverter::appendScalar(data, floatValue(element));
        break;
    case Kind::Double:
        DataConverter::appendScalar(data, doubleValue(element));
        break;
    default:
        break;
    }
}

// One element of a numeric type read at the start of the bytes, which hold
// at least its width.
QVariant readElement(Kind kind, QByteArrayView bytes)
{
    switch (kind) {
    case Kind::Int:
        return *DataConverter::toInt(bytes);
    case Kind::UInt:
        return *DataConverter::toUInt(bytes);
    case Kind::Short:
        return int(*DataConverter::toShort(bytes));
    case Kind::UShort:
        return uint(*DataConverter::toUShort(bytes));
    case Kind::Long:
        return qlonglong(*DataConverter::toLong(bytes));
    case Kind::ULong:
        return qulonglong(*DataConverter::toULong(bytes));
    case Kind::Float:
        return *DataConverter::toFloat(bytes);
    case Kind::Double:
        return *DataConverter::toDouble(bytes);
    default:
        return QVariant();
    }
}

// Pads bytes written for a parameter with NULs up to its length.
void appendPadding(QByteArray &data, qsizetype written, quint64 length)
{
    if (quint64(written) < length)
        data.append(qsizetype(length - quint64(written)), '\0');
}

} // namespace

QVariantList ParamConverter::getParamValueArray(const Param &param)
{
    if (param.value().typeId() == QMetaType::QVariantList)
        return param.value().toList();
    return safetyArrayWithObject(param.value());
}

bool ParamConverter::appendParamValueToData(const Param &param, QByteArray &data) const
{
    const QVariant &value = param.value();
    switch (param.kind()) {
    case Kind::String: {
        // A missing text is written as NULs of the parameter's length.
        const QString text = value.isValid() ? value.toString() : QString();
        if (DataConverter::appendString(data, text))
            appendPadding(data, text.size(), param.length());
        return true;
    }
    case Kind::Byte:
        if (param.length() == 1) {
            if (!fitsKind(Kind::Byte, value))
                return false;
            DataConverter::appendScalar(data, static_cast<quint8>(integerValue(value)));
        } else {
            const QByteArray bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
            data.append(bytes);
            appendPadding(data, bytes.size(), param.length());
        }
        return true;
    case Kind::Unknown:
        return true;
    default:
        break;
    }
    // One number is written without building a list for it.
    qsizetype count = 0;
    if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList elements = getParamValueArray(param);
        const auto fits = [&](const QVariant &element) { return fitsKind(param.kind(), element); };
        if (!std::all_of(elements.begin(), elements.end(), fits))
            return false;
        for (const QVariant &element : elements)
            appendElement(param.kind(), element, data);
        count = elements.size();
    } else if (value.isValid()) {
        if (!fitsKind(param.kind(), value))
            return false;
        appendElement(param.kind(), value, data);
        count = 1;
    }
    if (quint64(count) < param.length())
        data.append(qsizetype((param.length() - quint64(count)) * numericWidth(param.kind())), '\0');
    return true;
}

quint64 ParamConverter::paramDataSize(const Param &param) const
{
    switch (param.kind()) {
    case Kind::String:
    case Kind::Byte:
        return param.length();
    case Kind::Unknown:
        return 0;
    default: {
        const quint64 width = numericWidth(param.kind());
        const quint64 max = std::numeric_limits<quint64>::max();
        return param.length() > max / width ? max : param.length() * width;
    }
    }
}

std::optional<quint64> ParamConverter::dataToParamValueFromDataStartIndex(Param &param, QByteArrayView data,
                                                                          quint64 startIndex) const
{
    const quint64 size = paramDataSize(param);
    const quint64 available = startIndex <= quint64(data.size()) ? quint64(data.size()) - startIndex : 0;
    if (startIndex > quint64(data.size()) || size > available)
        return std::nullopt;
    const QByteArrayView bytes = data.sliced(qsizetype(startIndex), qsizetype(size));
    switch (param.kind()) {
    case Kind::String: {
        const auto text = DataConverter::toString(bytes);
        param.setValue(text ? QVariant(*text) : QVariant());
        return size;
    }
    case Kind::Byte:
        if (param.length() == 1)
            param.setValue(uint(*DataConverter::toByte(bytes)));
        else
            param.setValue(bytes.toByteArray());
        return size;
    case Kind::Unknown:
        return 0;
    default:
        break;
    }
    if (param.length() == 1) {
        param.setValue(readElement(param.kind(), bytes));
        return size;
    }
    const quint64 width = numericWidth(param.kind());
    QVariantList elements;
    elements.reserve(qsizetype(param.length()));
    for (quint64 offset = 0; offset < size; offset += width)
        elements.append(readElement(param.kind(), bytes.sliced(qsizetype(offset))));
    param.setValue(elements);
    return size;
}

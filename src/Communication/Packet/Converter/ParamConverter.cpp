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

// Whether the element, truncated towards zero as the writers take it, is a
// value of the kind. Floating-point kinds take every number.
bool fitsKind(Kind kind, const QVariant &element)
{
    const auto range = integerRange(kind);
    if (!range || !element.isValid())
        return true;
    switch (element.typeId()) {
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return element.toULongLong() <= range->highest;
    case QMetaType::Float:
    case QMetaType::Double: {
        // Compared as a double, as integerValue saturates: highest + 1 is a
        // power of two and so exact (NaN reads as 0).
        const double whole = std::trunc(doubleValue(element));
        return std::isnan(whole) || (whole >= double(range->lowest) && whole < double(range->highest) + 1.0);
    }
    default: {
        const qint64 number = integerValue(element);
        return number >= range->lowest && (number < 0 || quint64(number) <= range->highest);
    }
    }
}

quint64 unsignedValue(const QVariant &value)
{
    const int type = value.typeId();
    if (type == QMetaType::ULongLong || type == QMetaType::ULong)
        return value.toULongLong();
    return static_cast<quint64>(integerValue(value));
}

// Integer types take the value's integer part, converted to their width.
void appendElement(Kind kind, const QVariant &element, QByteArray &data)
{
    switch (kind) {
    case Kind::Int:
        DataConverter::appendScalar(data, static_cast<qint32>(integerValue(element)));
        break;
    case Kind::UInt:
        DataConverter::appendScalar(data, static_cast<quint32>(unsignedValue(element)));
        break;
    case Kind::Short:
        DataConverter::appendScalar(data, static_cast<qint16>(integerValue(element)));
        break;
    case Kind::UShort:
        DataConverter::appendScalar(data, static_cast<quint16>(unsignedValue(element)));
        break;
    case Kind::Long:
        DataConverter::appendScalar(data, integerValue(element));
        break;
    case Kind::ULong:
        DataConverter::appendScalar(data, unsignedValue(element));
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

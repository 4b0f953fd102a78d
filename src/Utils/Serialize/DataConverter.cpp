/*
 * Implements the little-endian readers and writers on two templates. Readers check the width and
 * decode the first bytes; writers append through appendScalar into a fresh array. Floats and
 * doubles travel as their 32- and 64-bit patterns through std::bit_cast. Text conversion accepts
 * only bytes or characters up to 0x7F, one byte each.
 */
#include "Utils/Serialize/DataConverter.h"

namespace {

template<typename T>
std::optional<T> readLittleEndian(QByteArrayView data)
{
    // Only a view that is too short fails; longer data is accepted and the bytes past the width
    // are ignored, e.g. five bytes read as an int use the first four.
    if (data.size() < qsizetype(sizeof(T)))
        return std::nullopt;
    return qFromLittleEndian<T>(data.data());
}

template<typename T>
QByteArray writeLittleEndian(T value)
{
    QByteArray bytes;
    DataConverter::appendScalar(bytes, value);
    return bytes;
}

bool isAscii(QByteArrayView bytes)
{
    // Widened as unsigned so that bytes 0x80..0xFF, which are negative where char is signed, are
    // still caught.
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) > 0x7F)
            return false;
    }
    return true;
}

} // namespace

std::optional<qint32> DataConverter::toInt(QByteArrayView data) { return readLittleEndian<qint32>(data); }
std::optional<quint32> DataConverter::toUInt(QByteArrayView data) { return readLittleEndian<quint32>(data); }
std::optional<qint64> DataConverter::toLong(QByteArrayView data) { return readLittleEndian<qint64>(data); }
std::optional<quint64> DataConverter::toULong(QByteArrayView data) { return readLittleEndian<quint64>(data); }
std::optional<qint16> DataConverter::toShort(QByteArrayView data) { return readLittleEndian<qint16>(data); }
std::optional<quint16> DataConverter::toUShort(QByteArrayView data) { return readLittleEndian<quint16>(data); }
std::optional<quint8> DataConverter::toByte(QByteArrayView data) { return readLittleEndian<quint8>(data); }

std::optional<float> DataConverter::toFloat(QByteArrayView data)
{
    const auto bits = readLittleEndian<quint32>(data);
    // Reinterprets the bits without numeric conversion, so NaN payloads and negative zero survive
    // a round trip.
    return bits ? std::optional<float>(std::bit_cast<float>(*bits)) : std::nullopt;
}

std::optional<double> DataConverter::toDouble(QByteArrayView data)
{
    const auto bits = readLittleEndian<quint64>(data);
    return bits ? std::optional<double>(std::bit_cast<double>(*bits)) : std::nullopt;
}

std::optional<QString> DataConverter::toString(QByteArrayView data)
{
    if (!isAscii(data))
        return std::nullopt;
    // After the ASCII check, Latin-1 decoding maps each byte to the same code point.
    return QString::fromLatin1(data);
}

QByteArray DataConverter::parseInt(qint32 value) { return writeLittleEndian(value); }
QByteArray DataConverter::parseUInt(quint32 value) { return writeLittleEndian(value); }
QByteArray DataConverter::parseLong(qint64 value) { return writeLittleEndian(value); }
QByteArray DataConverter::parseULong(quint64 value) { return writeLittleEndian(value); }
QByteArray DataConverter::parseShort(qint16 value) { return writeLittleEndian(value); }
QByteArray DataConverter::parseUShort(quint16 value) { return writeLittleEndian(value); }
QByteArray DataConverter::parseFloat(float value) { return writeLittleEndian(value); }
QByteArray DataConverter::parseDouble(double value) { return writeLittleEndian(value); }
QByteArray DataConverter::parseByte(quint8 value) { return writeLittleEndian(value); }

std::optional<QByteArray> DataConverter::parseString(const QString &text)
{
    QByteArray bytes;
    if (!appendString(bytes, text))
        return std::nullopt;
    return bytes;
}

bool DataConverter::appendString(QByteArray &data, QStringView text)
{
    // Checks every character before writing anything, so a rejected text leaves data unchanged.
    for (QChar c : text) {
        if (c.unicode() > 0x7F)
            return false;
    }
    const qsizetype at = data.size();
    // Grows once and writes in place; each UTF-16 unit below 0x80 becomes one byte, e.g. "AB"
    // appends 0x41 0x42.
    data.resize(at + text.size());
    char *out = data.data() + at;
    for (QChar c : text)
        *out++ = char(c.unicode());
    return true;
}

QByteArray DataConverter::parseBytes(const char *bytes, qsizetype length)
{
    // A null pointer or a zero or negative length gives an empty array instead of being passed to
    // the constructor.
    if (bytes == nullptr || length <= 0)
        return QByteArray();
    return QByteArray(bytes, length);
}

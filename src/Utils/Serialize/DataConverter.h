#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <QtEndian>

#include <bit>
#include <optional>
#include <type_traits>

// Scalars to and from the bytes of the binary device payload. Every
// multi-byte value is little-endian on any host, with no alignment or
// padding: int/uint 4 bytes, long/ulong 8, short/ushort 2, float 4 (IEEE 754
// single), double 8 (IEEE 754 double), byte 1 (unsigned). Text is ASCII, one
// byte per character, without terminator or length; NUL is an ordinary
// character.
//
// The readers (to...) read the first bytes of the data, as many as the
// width; data shorter than the width gives none.
class DataConverter
{
public:
    static std::optional<qint32> toInt(QByteArrayView data);
    static std::optional<quint32> toUInt(QByteArrayView data);
    static std::optional<qint64> toLong(QByteArrayView data);
    static std::optional<quint64> toULong(QByteArrayView data);
    static std::optional<qint16> toShort(QByteArrayView data);
    static std::optional<quint16> toUShort(QByteArrayView data);
    static std::optional<float> toFloat(QByteArrayView data);
    static std::optional<double> toDouble(QByteArrayView data);
    static std::optional<quint8> toByte(QByteArrayView data);
    // All bytes as text; none when a byte is not ASCII.
    static std::optional<QString> toString(QByteArrayView data);

    static QByteArray parseInt(qint32 value);
    static QByteArray parseUInt(quint32 value);
    static QByteArray parseLong(qint64 value);
    static QByteArray parseULong(quint64 value);
    static QByteArray parseShort(qint16 value);
    static QByteArray parseUShort(quint16 value);
    static QByteArray parseFloat(float value);
    static QByteArray parseDouble(double value);
    static QByteArray parseByte(quint8 value);
    // One byte per character; none when a character is not ASCII.
    static std::optional<QByteArray> parseString(const QString &text);
    static QByteArray parseBytes(const char *bytes, qsizetype length);

    // Appends the text's ASCII bytes to data, or nothing and false when a
    // character is not ASCII.
    static bool appendString(QByteArray &data, QStringView text);

    // Appends a scalar's bytes, as the writers above make them, to data: the
    // payload encoder writes with it without an array per value. T is one of
    // the nine scalar types.
    template<typename T>
    static void appendScalar(QByteArray &data, T value)
    {
        static_assert(std::is_arithmetic_v<T>);
        if constexpr (std::is_same_v<T, float>)
            appendScalar(data, std::bit_cast<quint32>(value));
        else if constexpr (std::is_same_v<T, double>)
            appendScalar(data, std::bit_cast<quint64>(value));
        else {
            const qsizetype at = data.size();
            data.resize(at + qsizetype(sizeof(T)));
            qToLittleEndian<T>(value, data.data() + at);
        }
    }
};

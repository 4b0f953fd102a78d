#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>


namespace devcloud {

// The kettle's side of the binary cloud payload, written by hand from the
// byte layout in docs/protocol.md and deliberately independent of the
// application's codec, so that each side checks the other. A payload is the
// command byte followed by the command's fields in order, without header,
// padding or checksum; numbers are little-endian; texts are ASCII padded
// with NULs to their fixed length.
class KettleWire
{
public:
    // F32: an IEEE 754 single-precision number.
    enum class Kind { U8, U16, U32, I64, F32, Text };
    struct Field
    {
        Kind kind;
        int length = 1; // characters of a text field
    };

    // The fields after the command byte of a packet code, or none for a code
    // the kettle does not know.
    static std::optional<QList<Field>> layout(int code);

    // The command byte followed by the values, each written as its field says
    // (whole numbers from integers, F32 from a floating-point number, texts
    // from strings). None when the code is
    // unknown or the values do not fit the layout.
    static std::optional<QByteArray> encode(int code, const QVariantList &values);

    struct Packet
    {
        int code = 0;
        QVariantList values; // integers (qint64), F32 as double, texts without NULs
    };
    // Reads a payload; none when it is empty, the code is unknown or the
    // payload is shorter than the code's layout.
    static std::optional<Packet> decode(const QByteArray &payload);
};

} // namespace devcloud

/*
 * Encodes and decodes the kettle's binary cloud payloads from one fixed table of field layouts
 * keyed by command code. layouts() builds that table once, layout() looks a code up, encode()
 * writes the command byte and then each value as its field's kind says, and decode() reads the
 * first byte as the code and walks the same layout, checking the length before every field. Both
 * directions share the layout list and width(), so changing a code's fields changes encoding and
 * decoding together.
 */
#include "devcloud/KettleWire.h"

#include <QHash>
#include <QtEndian>

namespace devcloud {

namespace {

using Kind = KettleWire::Kind;
using Field = KettleWire::Field;

// Field lists as docs/protocol.md lays them out.
const QHash<int, QList<Field>> &layouts()
{
    // Built once on first use by the lambda and kept for the program's life; every later call
    // returns the same table.
    static const QHash<int, QList<Field>> table = [] {
        // The two identity texts take 2 + 32 = 34 bytes, padded with NULs.
        const Field appType{Kind::Text, 2};
        const Field appId{Kind::Text, 32};
        const QList<Field> identity{appType, appId};
        // The programme takes 25 bytes: 4 + 2 + 1 + 1 + 1 + 2 + 2 + 1 + 2 + 2 + 1 + 2 + 1 + 1 + 2.
        const QList<Field> programme{
            {Kind::U32}, // mode code
            {Kind::U16}, // soak time, minutes
            {Kind::U8},  // soak temperature
            {Kind::U8},  // boil
            {Kind::U8},  // heating power
            {Kind::U16}, // purify time
            {Kind::U16}, // dechlorinate time, minutes
            {Kind::U8},  // add ingredients
            {Kind::U16}, // stew time, minutes
            {Kind::U16}, // stew work period
            {Kind::U8},  // stew work power
            {Kind::U16}, // stew stop period
            {Kind::U8},  // keep warm
            {Kind::U8},  // target temperature
            {Kind::U16}, // keep-warm time, minutes
        };
        const QList<Field> returnCode{{Kind::U8}};

        QHash<int, QList<Field>> t;
        t[1] = identity;
        // A reply's code is its request's code plus 100, as with 1 and 101 or 51 and 151.
        t[101] = {{Kind::U16}, {Kind::U32}, {Kind::U8}, {Kind::I64}};
        t[2] = identity;
        t[102] = {{Kind::U8}, {Kind::U8}, {Kind::U8}};
        t[3] = identity;
        t[103] = {{Kind::U8}, {Kind::U8}, {Kind::U8}, {Kind::U32}, {Kind::U32}, {Kind::U32},
                  {Kind::U8}, {Kind::U8}, {Kind::U8}, {Kind::U16}, {Kind::U8}};
        // A code-51 payload is therefore 1 + 34 + 25 = 60 bytes.
        t[51] = identity + programme;
        t[151] = returnCode;
        // Each of these four requests carries the identity and one byte, and each reply carries
        // only the return code.
        for (int code : {52, 53, 54, 58}) {
            t[code] = identity + QList<Field>{{Kind::U8}};
            t[code + 100] = returnCode;
        }
        // Hour and minute of the appointment, then the minutes until it.
        t[55] = identity + programme + QList<Field>{{Kind::U8}, {Kind::U8}, {Kind::F32}};
        t[155] = {{Kind::U8}, {Kind::U32}};
        t[56] = identity;
        t[156] = returnCode;
        t[202] = {{Kind::Text, 32}};
        t[204] = {{Kind::U8}};
        t[205] = {{Kind::U8}, {Kind::U8}};
        t[206] = {{Kind::U32}};
        return t;
    }();
    return table;
}

// The number of bytes a field takes; decode() uses it both to bounds-check and to advance.
int width(const Field &field)
{
    switch (field.kind) {
    case Kind::U8: return 1;
    case Kind::U16: return 2;
    case Kind::U32: return 4;
    case Kind::F32: return 4;
    case Kind::I64: return 8;
    case Kind::Text: return field.length;
    }
    return 0;
}

// Writes the value's bytes least significant first, whatever the host's byte order.
template <typename T> void appendLittleEndian(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

} // namespace

// Returns a copy of the stored list, so callers cannot alter the table.
std::optional<QList<Field>> KettleWire::layout(int code)
{
    const auto it = layouts().constFind(code);
    if (it == layouts().cend())
        return std::nullopt;
    return *it;
}

std::optional<QByteArray> KettleWire::encode(int code, const QVariantList &values)
{
    const std::optional<QList<Field>> fields = layout(code);
    // The values must match the layout one for one: for code 204, {1} encodes, while {} or {1, 2}
    // gives none.
    if (!fields || fields->size() != values.size() || code < 0 || code > 255)
        return std::nullopt;

    // The command byte comes first; code 204 becomes the byte 0xCC.
    QByteArray out(1, char(code));
    for (qsizetype i = 0; i < fields->size(); ++i) {
        const Field &field = fields->at(i);
        const QVariant &value = values.at(i);
        switch (field.kind) {
        // Only the low byte is kept, so 300 is written as 44.
        case Kind::U8: out.append(char(quint8(value.toUInt()))); break;
        case Kind::U16: appendLittleEndian<quint16>(out, quint16(value.toUInt())); break;
        // Read through toLongLong so that a negative number wraps: -1 becomes FF FF FF FF.
        case Kind::U32: appendLittleEndian<quint32>(out, quint32(value.toLongLong())); break;
        case Kind::I64: appendLittleEndian<qint64>(out, value.toLongLong()); break;
        case Kind::F32: appendLittleEndian<float>(out, value.toFloat()); break;
        case Kind::Text: {
            // A text longer than its field fails the whole encode; a text of exactly the field's
            // length gets no NUL at all.
            const QByteArray text = value.toString().toLatin1();
            if (text.size() > field.length)
                return std::nullopt;
            out.append(text);
            // For code 202 with "abc", 3 bytes of text are followed by 29 NULs, making 33 bytes in
            // all.
            out.append(QByteArray(field.length - text.size(), '\0'));
            break;
        }
        }
    }
    return out;
}

std::optional<KettleWire::Packet> KettleWire::decode(const QByteArray &payload)
{
    if (payload.isEmpty())
        return std::nullopt;
    Packet packet;
    // Read as unsigned so that codes above 127 stay positive: 0xCC gives 204, not -52.
    packet.code = quint8(payload.at(0));
    const std::optional<QList<Field>> fields = layout(packet.code);
    if (!fields)
        return std::nullopt;

    qsizetype offset = 1;
    for (const Field &field : *fields) {
        // Checked before each read, so a short payload never reads past its end. Bytes after the
        // last field are ignored; for 205 the payload CD 05 fails at the second field, because 2 +
        // 1 > 2.
        if (offset + width(field) > payload.size())
            return std::nullopt;
        const char *at = payload.constData() + offset;
        switch (field.kind) {
        case Kind::U8: packet.values.append(qint64(quint8(*at))); break;
        case Kind::U16: packet.values.append(qint64(qFromLittleEndian<quint16>(at))); break;
        case Kind::U32: packet.values.append(qint64(qFromLittleEndian<quint32>(at))); break;
        case Kind::I64: packet.values.append(qFromLittleEndian<qint64>(at)); break;
        case Kind::F32: packet.values.append(double(qFromLittleEndian<float>(at))); break;
        case Kind::Text: {
            // The text stops at its first NUL; a text that fills its field without a NUL is kept
            // whole.
            QByteArray text(at, field.length);
            const qsizetype nul = text.indexOf('\0');
            packet.values.append(QString::fromLatin1(nul < 0 ? text : text.left(nul)));
            break;
        }
        }
        offset += width(field);
    }
    return packet;
}

} // namespace devcloud

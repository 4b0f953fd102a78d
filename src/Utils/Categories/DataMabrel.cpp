/*
 * Converts bytes to and from Base64 and computes their CRC-16 through the shared crc16 routine.
 * Encoding uses Qt's own encoder. Decoding is done here by hand, so it can skip white space and
 * padding anywhere and refuse anything else, packing each four 6-bit values into three bytes.
 */
#include "Utils/Categories/DataMabrel.h"

#include "Utils/CRC/CRC16.h"

#include <stdexcept>

namespace {

// The 6-bit value of a Base64 character, -1 for one outside the alphabet.
int base64Value(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    return -1;
}

// These are the characters the decoder passes over wherever they stand: ASCII white space and the
// padding sign, so a "=" in the middle is ignored too.
bool skipped(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r'
        || c == u'=';
}

} // namespace

QString DataMabrel::mabrel_base64EncodedString(const QByteArray &data)
{
    return QString::fromLatin1(data.toBase64());
}

std::optional<QByteArray> DataMabrel::mabrel_dataWithBase64EncodedString(const QString &text)
{
    if (text.isNull())
        throw std::invalid_argument("mabrel_dataWithBase64EncodedString: missing text");

    QByteArray out;
    out.reserve(text.size() * 3 / 4);
    quint32 group = 0;
    int count = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c > 0x7F)
            return std::nullopt;
        if (skipped(c))
            continue;
        const int value = base64Value(c);
        if (value < 0)
            return std::nullopt;
        // Each value shifts in six bits, so four values fill 24 bits. For example, 19, 22, 5 and
        // 46 make 0x4D616E, which is written out as the bytes 0x4D, 0x61 and 0x6E.
        group = group << 6 | quint32(value);
        if (++count == 4) {
            out.append(char(group >> 16));
            out.append(char(group >> 8));
            out.append(char(group));
            group = 0;
            count = 0;
        }
    }
    // Leftover characters: one holds only six bits, less than a byte, so the text is refused. Two
    // hold 12 bits, whose top 8 make one byte. Three hold 18 bits, whose top 16 make two bytes.
    switch (count) {
    case 1:
        return std::nullopt;
    case 2:
        out.append(char(group >> 4));
        break;
    case 3:
        out.append(char(group >> 10));
        out.append(char(group >> 2));
        break;
    default:
        break;
    }
    return out;
}

quint16 DataMabrel::mabrel_crc16(const QByteArray &data)
{
    // The CRC runs over the raw bytes as unsigned values, however many there are.
    return crc16(reinterpret_cast<const quint8 *>(data.constData()), std::size_t(data.size()));
}

QByteArray DataMabrel::dataWithByte(quint8 byte)
{
    return QByteArray(1, char(byte));
}

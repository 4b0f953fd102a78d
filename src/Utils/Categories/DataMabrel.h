#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The application's own byte-data helpers: Base64 both ways and the CRC-16.
class DataMabrel
{
public:
    // Standard alphabet, "=" padding, no line breaks; "" for no bytes.
    static QString mabrel_base64EncodedString(const QByteArray &data);

    // White space and "=" are skipped wherever they stand; any other character
    // outside the alphabet, any non-ASCII character or a lone last character
    // gives no data. A null text breaks the caller contract: it throws
    // std::invalid_argument.
    static std::optional<QByteArray> mabrel_dataWithBase64EncodedString(const QString &text);

    // CRC-16/MODBUS over all of the data, however long.
    static quint16 mabrel_crc16(const QByteArray &data);

    static QByteArray dataWithByte(quint8 byte);
};

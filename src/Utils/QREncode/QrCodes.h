#pragma once

#include <QByteArray>
#include <QString>
#include <QtPlugin>

#include <optional>
#include <vector>

class QImage;

// What the QR code plugin offers QRCodeReader and QRCodeGenerator: finding a
// code in a picture and encoding bytes into a symbol. ZXing-C++ and
// libqrencode come with the plugin, which QrCodesLoader loads with the first
// code read or drawn, so that start-up maps neither. Any thread, several at
// once (the scanner reads on the background pool).
class QrCodes
{
public:
    // A symbol's modules, width x width, row by row.
    struct Matrix
    {
        int width = 0;
        std::vector<bool> dark; // width * width entries, true for a dark module

        bool isDark(int row, int column) const { return dark[std::size_t(row * width + column)]; }
    };

    virtual ~QrCodes() = default;

    // The text of the first QR code in the picture (QImage::Format_Grayscale8),
    // or none.
    virtual std::optional<QString> textFromGreyImage(const QImage &grey) = 0;

    // The smallest symbol that holds the bytes in 8-bit mode at error
    // correction level L; none when they don't fit in one.
    virtual std::optional<Matrix> encode(const QByteArray &bytes) = 0;
};

#define QrCodes_iid "org.kettle.QrCodes/1.0"
Q_DECLARE_INTERFACE(QrCodes, QrCodes_iid)

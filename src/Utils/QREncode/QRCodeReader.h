#pragma once

#include <QImage>
#include <QString>

#include <optional>

class QrCodes;

// Reads QR codes with the QR code plugin (ZXing-C++): from a camera frame or
// a picture file.
class QRCodeReader
{
public:
    // The text of the first QR code in the picture (transparent parts count
    // as white, as the picture is shown on a light background), or none.
    // Any thread.
    static std::optional<QString> textFromImage(QrCodes &codes, const QImage &image);
};

/*
 * Flattens a picture onto a white greyscale canvas, so transparent pixels read as white, then asks
 * the plugin to decode it.
 */
#include "Utils/QREncode/QRCodeReader.h"

#include "Utils/QREncode/QrCodes.h"

#include <QPainter>

std::optional<QString> QRCodeReader::textFromImage(QrCodes &codes, const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    QImage grey(image.size(), QImage::Format_Grayscale8);
    grey.fill(Qt::white);
    QPainter(&grey).drawImage(0, 0, image);
    return codes.textFromGreyImage(grey);
}

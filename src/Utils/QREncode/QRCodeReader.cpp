#include "Utils/QREncode/QRCodeReader.h"

#include "Utils/QREncode/QrCodes.h"
#include "Utils/QREncode/QrCodesLoader.h"

#include <QPainter>

std::optional<QString> QRCodeReader::textFromImage(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    QrCodes *codes = QrCodesLoader::instance();
    if (!codes)
        return std::nullopt;
    QImage grey(image.size(), QImage::Format_Grayscale8);
    grey.fill(Qt::white);
    QPainter(&grey).drawImage(0, 0, image);
    return codes->textFromGreyImage(grey);
}

#define ZX_USE_UTF8
#include "Utils/QREncode/QRCodeReader.h"

#include <QPainter>

#include <ZXing/ReadBarcode.h>

std::optional<QString> QRCodeReader::textFromImage(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    QImage grey(image.size(), QImage::Format_Grayscale8);
    grey.fill(Qt::white);
    QPainter(&grey).drawImage(0, 0, image);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return QString::fromStdString(result.text());
}

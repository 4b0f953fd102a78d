#define ZX_USE_UTF8
#include "Plugins/QrCodes/QrCodesPlugin.h"

#include <QImage>

#include <ZXing/ReadBarcode.h>
#include <qrencode.h>

#include <memory>

std::optional<QString> QrCodesPlugin::textFromGreyImage(const QImage &grey)
{
    Q_ASSERT(grey.format() == QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return QString::fromStdString(result.text());
}

std::optional<QrCodes::Matrix> QrCodesPlugin::encode(const QByteArray &bytes)
{
    // Version 0 asks for the smallest one that holds the bytes.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                          QR_ECLEVEL_L),
        &QRcode_free);
    if (!code)
        return std::nullopt;
    Matrix matrix;
    matrix.width = code->width;
    const std::size_t modules = std::size_t(code->width) * std::size_t(code->width);
    matrix.dark.reserve(modules);
    // The lowest bit of each module's byte says dark; the others say which
    // part of the symbol it belongs to.
    for (std::size_t i = 0; i < modules; ++i)
        matrix.dark.push_back(code->data[i] & 1);
    return matrix;
}

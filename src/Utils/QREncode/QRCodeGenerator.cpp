#include "Utils/QREncode/QRCodeGenerator.h"

#include <QPainter>

#include <memory>

QImage QRCodeGenerator::qrImageForStringImageSize(const QString &text, int size)
{
    if (text.isEmpty() || size <= 0)
        return {};
    const QByteArray bytes = text.toUtf8();
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                          QR_ECLEVEL_L),
        &QRcode_free);
    if (!code)
        return {};

    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawQRCodeContextSize(*code, painter, size);
    return image;
}

void QRCodeGenerator::drawQRCodeContextSize(const QRcode &code, QPainter &painter, int size)
{
    const int width = code.width;
    const float module = float(size) / float(width + 6);
    for (int row = 0; row < width; ++row) {
        for (int column = 0; column < width; ++column) {
            if (code.data[row * width + column] & 1)
                painter.fillRect(QRectF(module * float(column + 3), module * float(row + 3), module, module),
                                 Qt::black);
        }
    }
}

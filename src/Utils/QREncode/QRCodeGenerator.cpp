/*
 * Turns text into a QR code picture. The text's UTF-8 bytes are encoded by the QrCodes passed in,
 * and each dark module of the resulting matrix is painted as a black square onto a transparent
 * square image.
 */
#include "Utils/QREncode/QRCodeGenerator.h"

#include <QPainter>

QImage QRCodeGenerator::qrImageForStringImageSize(QrCodes &codes, const QString &text, int size)
{
    if (text.isEmpty() || size <= 0)
        return {};
    const std::optional<QrCodes::Matrix> code = codes.encode(text.toUtf8());
    if (!code)
        return {};

    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawQRCodeContextSize(*code, painter, size);
    return image;
}

void QRCodeGenerator::drawQRCodeContextSize(const QrCodes::Matrix &code, QPainter &painter, int size)
{
    const int width = code.width;
    // The side is split into the symbol's width plus three quiet-zone modules on each side. For
    // example, a 21-module symbol at 270 pixels gives 10-pixel modules, starting 30 pixels in.
    const float module = float(size) / float(width + 6);
    for (int row = 0; row < width; ++row) {
        for (int column = 0; column < width; ++column) {
            if (code.isDark(row, column))
                painter.fillRect(QRectF(module * float(column + 3), module * float(row + 3), module, module),
                                 Qt::black);
        }
    }
}

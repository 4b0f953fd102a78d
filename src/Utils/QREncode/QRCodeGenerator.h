#pragma once

#include "Utils/QREncode/QrCodes.h"

#include <QImage>
#include <QString>

class QPainter;

// Draws QR codes with the QR code plugin's encoder (libqrencode).
class QRCodeGenerator
{
public:
    // A transparent size x size picture with the black QR code of the text's
    // UTF-8 bytes (smallest version, level L, 8-bit mode) and a quiet zone of
    // three modules on every side. A null picture for an empty text or one
    // that doesn't fit in a QR code.
    static QImage qrImageForStringImageSize(QrCodes &codes, const QString &text, int size);

    // Paints the dark modules of the symbol in black into a square of the side.
    static void drawQRCodeContextSize(const QrCodes::Matrix &code, QPainter &painter, int size);
};

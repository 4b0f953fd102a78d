#pragma once

#include <QImage>
#include <QString>

#include <qrencode.h>

class QPainter;

// Draws QR codes with libqrencode.
class QRCodeGenerator
{
public:
    // A transparent size x size picture with the black QR code of the text's
    // UTF-8 bytes (smallest version, level L, 8-bit mode) and a quiet zone of
    // three modules on every side. A null picture for an empty text or one
    // that doesn't fit in a QR code.
    static QImage qrImageForStringImageSize(const QString &text, int size);

    // Paints the dark modules of the symbol in black into a square of the side.
    static void drawQRCodeContextSize(const QRcode &code, QPainter &painter, int size);
};

/*
 * Lends tests the application's QR generator and reader on the plugin the loader finds, and a
 * source that behaves like a machine without that plugin.
 */
#include "support/QrPictures.h"

#include "Utils/QREncode/QRCodeGenerator.h"
#include "Utils/QREncode/QRCodeReader.h"
#include "Utils/QREncode/QrCodesLoader.h"

#include <QCoreApplication>

QrCodes &QrPictures::codes()
{
    QrCodes *codes = QrCodesLoader::instance();
    // qFatal ends the process, so a caller only ever gets a loaded plugin.
    if (!codes)
        qFatal("The build's QR code plugin cannot be loaded");
    return *codes;
}

QImage QrPictures::picture(const QString &text, int size)
{
    return QRCodeGenerator::qrImageForStringImageSize(codes(), text, size);
}

QrCodesSource QrPictures::missingPlugin()
{
    return [] {
        // Loaded once, on the first call, and that result is reused for every later call.
        static QrCodes *const none = QrCodesLoader::load(QCoreApplication::applicationDirPath()
                                                         + QStringLiteral("/missing/libqrcodeplugin.so"));
        return none;
    };
}

std::optional<QString> QrPictures::textOf(const QImage &picture)
{
    return QRCodeReader::textFromImage(codes(), picture);
}

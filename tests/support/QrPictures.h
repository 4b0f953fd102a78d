#pragma once

#include "UI/Common/QrCodesSource.h"

#include <QImage>
#include <QString>

#include <optional>

class QrCodes;

// QR codes drawn and read by the application's own generator and reader on
// the build's QR code plugin: the pictures a test shows a screen, and what a
// screen's picture reads as.
class QrPictures
{
public:
    // The build's plugin; the test binary stops when it cannot be loaded.
    static QrCodes &codes();
    // QR codes as a machine without the plugin has them: the loader's
    // answer for a plugin file that is not there.
    static QrCodesSource missingPlugin();
    // The code of text, size x size, black on transparent.
    static QImage picture(const QString &text, int size);
    // The text of the first code in picture, or none.
    static std::optional<QString> textOf(const QImage &picture);
};

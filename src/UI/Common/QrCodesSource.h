#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>

class QrCodes;

// Where the screens that read or draw QR codes get them: the QR code plugin,
// or nullptr where it cannot be loaded. Asked only when a code is read or
// drawn, so that the plugin is loaded on first use and never at start-up.
// Any thread.
using QrCodesSource = std::function<QrCodes *()>;

// What a screen says where it asks for a code and the source has none: not
// that a picture holds no code, but that none can be read or drawn here.
inline QString qrCodesUnavailableText()
{
    return QCoreApplication::translate("QrCodesSource", "本机无法识别和生成二维码");
}

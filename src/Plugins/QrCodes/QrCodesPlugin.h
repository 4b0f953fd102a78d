#pragma once

#include "Utils/QREncode/QrCodes.h"

#include <QObject>

// The only code that links ZXing-C++ and libqrencode: a shared module that
// the application loads with the first QR code it reads or draws
// (Utils/QREncode/QrCodesLoader).
class QrCodesPlugin : public QObject, public QrCodes
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QrCodes_iid)
    Q_INTERFACES(QrCodes)
public:
    std::optional<QString> textFromGreyImage(const QImage &grey) override;
    std::optional<Matrix> encode(const QByteArray &bytes) override;
};

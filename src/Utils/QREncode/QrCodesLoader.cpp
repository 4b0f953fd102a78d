#include "Utils/QREncode/QrCodesLoader.h"

#include "Platform/LoadPlugin.h"
#include "Utils/QREncode/QrCodes.h"

QrCodes *QrCodesLoader::instance()
{
    static QrCodes *const loaded = load(QStringLiteral(KETTLE_QRCODE_PLUGIN));
    return loaded;
}

QrCodes *QrCodesLoader::load(const QString &file)
{
    return loadPlugin<QrCodes>(file, "QR codes can be neither read nor drawn");
}

/*
 * Keeps one plugin instance for the whole run: the static local is initialised once, so concurrent
 * first callers wait for that load, and a failed load stays null.
 */
#include "Utils/QREncode/QrCodesLoader.h"

#include "Platform/LoadPlugin.h"
#include "Platform/PluginFile.h"
#include "Utils/QREncode/QrCodes.h"

QrCodes *QrCodesLoader::instance()
{
    static QrCodes *const loaded = load(PluginFile::locate(QStringLiteral("qrcodeplugin")));
    return loaded;
}

QrCodes *QrCodesLoader::load(const QString &file)
{
    return loadPlugin<QrCodes>(file, "QR codes can be neither read nor drawn");
}

#pragma once

class QrCodes;
class QString;

// Loads the QR code plugin on first use and keeps it for the rest of the run.
class QrCodesLoader
{
public:
    // The plugin's QR codes; nullptr (and a warning) when it cannot be
    // loaded. Any thread: the first call loads it, the others wait for it.
    static QrCodes *instance();

    // The QR codes of the plugin in file, loaded now; nullptr (and the same
    // warning) when it cannot be loaded. instance() loads the program's
    // plugin (Platform/PluginFile) with it.
    static QrCodes *load(const QString &file);
};

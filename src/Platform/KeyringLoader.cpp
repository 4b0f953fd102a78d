/*
 * A function-local static loads the plugin once. Concurrent first calls wait for it, and later
 * calls reuse the result, nullptr included.
 */
#include "Platform/KeyringLoader.h"

#include "Platform/Keyring.h"
#include "Platform/LoadPlugin.h"
#include "Platform/PluginFile.h"

Keyring *KeyringLoader::instance()
{
    static Keyring *const loaded =
        loadPlugin<Keyring>(PluginFile::locate(QStringLiteral("keyringplugin")), "no keyring, secrets stay in private files");
    return loaded;
}

#include "Platform/KeyringLoader.h"

#include "Platform/Keyring.h"
#include "Platform/LoadPlugin.h"

Keyring *KeyringLoader::instance()
{
    static Keyring *const loaded =
        loadPlugin<Keyring>(QStringLiteral(KETTLE_KEYRING_PLUGIN), "no keyring, secrets stay in private files");
    return loaded;
}

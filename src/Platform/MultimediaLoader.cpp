/*
 * A function-local static loads the plugin once. Concurrent first calls wait for it, and later
 * calls reuse the result, nullptr included.
 */
#include "Platform/MultimediaLoader.h"

#include "Platform/LoadPlugin.h"
#include "Platform/Multimedia.h"
#include "Platform/PluginFile.h"

Multimedia *MultimediaLoader::instance()
{
    static Multimedia *const loaded =
        loadPlugin<Multimedia>(PluginFile::locate(QStringLiteral("multimediaplugin")), "no sounds and no cameras");
    return loaded;
}

#include "Platform/MultimediaLoader.h"

#include "Platform/LoadPlugin.h"
#include "Platform/Multimedia.h"

Multimedia *MultimediaLoader::instance()
{
    static Multimedia *const loaded =
        loadPlugin<Multimedia>(QStringLiteral(KETTLE_MULTIMEDIA_PLUGIN), "no sounds and no cameras");
    return loaded;
}

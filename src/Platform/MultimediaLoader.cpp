#include "Platform/MultimediaLoader.h"

#include "Platform/Multimedia.h"

#include <QDebug>
#include <QPluginLoader>

Multimedia *MultimediaLoader::instance()
{
    static Multimedia *const loaded = [] {
        QPluginLoader loader(QStringLiteral(KETTLE_MULTIMEDIA_PLUGIN));
        auto *multimedia = qobject_cast<Multimedia *>(loader.instance());
        if (!multimedia)
            qWarning() << "no sounds and no cameras:" << loader.errorString();
        return multimedia;
    }();
    return loaded;
}

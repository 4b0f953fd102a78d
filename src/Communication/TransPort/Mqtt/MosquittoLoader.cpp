/*
 * Loads the mosquitto plugin once per loader and keeps what it hands out. The program-wide loader
 * is a function-local static, built on its first call.
 */
#include "Communication/TransPort/Mqtt/MosquittoLoader.h"

#include "Communication/TransPort/Mqtt/Mosquitto.h"
#include "Platform/LoadPlugin.h"
#include "Platform/PluginFile.h"

#include <utility>

MosquittoLoader::MosquittoLoader(QString file)
    : m_file(std::move(file))
{
}

MosquittoLoader &MosquittoLoader::standard()
{
    static MosquittoLoader loader(PluginFile::locate(QStringLiteral("mosquittoplugin")));
    return loader;
}

const Mosquitto *MosquittoLoader::library()
{
    std::call_once(m_loaded, [this] {
        Mosquitto *plugin = loadPlugin<Mosquitto>(m_file, "kettles cannot be reached over the broker");
        if (plugin)
            plugin->libInit();
        // The result is stored even when null. The lambda returns normally, so call_once counts
        // the load as done and a failed load is never retried.
        m_library = plugin;
    });
    return m_library;
}

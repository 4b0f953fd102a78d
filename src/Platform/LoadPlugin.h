#pragma once

#include <QtGlobal>
#include <QPluginLoader>
#include <QString>

// The Interface of the plugin in file, loaded now; nullptr, and a warning
// that starts with consequence ("web pages cannot be shown"), when it cannot
// be loaded. A loaded plugin stays for the rest of the run.
template<class Interface>
Interface *loadPlugin(const QString &file, const char *consequence)
{
    QPluginLoader loader(file);
    auto *plugin = qobject_cast<Interface *>(loader.instance());
    if (!plugin)
        qWarning("%s: %s", consequence, qPrintable(loader.errorString()));
    return plugin;
}

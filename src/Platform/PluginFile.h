#pragma once

#include <QString>
#include <QStringList>

// Where the program finds its plugins, wherever it lies: beside the program
// (a copied folder), in ../lib/kettle/plugins from it (an installed program,
// `cmake --install`), and, for a program inside the build folder (the test
// binaries), the folder the plugins were built in. Any thread, with or
// without an application object.
class PluginFile
{
public:
    // The file of the plugin named name ("mosquittoplugin":
    // libmosquittoplugin.so) in the first of folders() that holds it; the
    // one beside the program when none does, so that the loader's error
    // names the first place looked.
    static QString locate(const QString &name);

    // The folders searched for a program at programPath, in order.
    static QStringList folders(const QString &programPath);

    // The running program's file, its links resolved.
    static QString programPath();
};

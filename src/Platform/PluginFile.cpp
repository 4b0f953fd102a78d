#include "Platform/PluginFile.h"

#include <QDir>
#include <QFileInfo>

QString PluginFile::locate(const QString &name)
{
    const QString file = QStringLiteral("lib%1.so").arg(name);
    const QStringList searched = folders(programPath());
    for (const QString &folder : searched) {
        const QString path = QDir(folder).filePath(file);
        if (QFileInfo::exists(path))
            return path;
    }
    return QDir(searched.value(0)).filePath(file);
}

QStringList PluginFile::folders(const QString &programPath)
{
    const QString programFolder = QFileInfo(programPath).absolutePath();
    QStringList folders{programFolder,
                        QDir::cleanPath(programFolder + QStringLiteral("/" KETTLE_PLUGINS_FROM_PROGRAM))};
    // Only a program of this build folder falls back on the build's plugins:
    // a copied or installed one must not run on whatever a build folder that
    // happens to remain holds.
    const QString buildFolder = QStringLiteral(KETTLE_BUILD_FOLDER "/");
    if (programPath.startsWith(buildFolder))
        folders.append(QStringLiteral(KETTLE_PLUGINS_BUILT_IN));
    return folders;
}

QString PluginFile::programPath()
{
    // What QCoreApplication::applicationFilePath() reads on Linux, without
    // needing the application object (the loaders also run in tests and on
    // worker threads).
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

/*
 * Tests whether a path exists, and makes a missing folder with its parents through QDir::mkpath.
 */
#include "Utils/CKKit/CKCategory/StringPath.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

bool StringPath::pathExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool StringPath::makeSurePathExists(const QString &path)
{
    if (pathExists(path))
        return true;
    // An empty path skips mkpath and ends in the warning.
    if (!path.isEmpty() && QDir().mkpath(path))
        return true;
    qWarning().noquote() << "Fatal error: unable to create directory" << path;
    return false;
}

#pragma once

#include <QString>

class StringPath
{
public:
    // A file or folder exists at the path.
    static bool pathExists(const QString &path);
    // The path exists, or a folder (with its missing parents) was made there;
    // otherwise logs "Fatal error: unable to create directory <path>".
    static bool makeSurePathExists(const QString &path);
};

#pragma once

#include <QString>

// The version of this build: the build system's project version. Start-up
// and the test programs make it the application's version through apply(),
// so that whatever compares against QCoreApplication::applicationVersion()
// (the store version check) sees the same text in both.
class BuildVersion
{
public:
    static QString projectVersion();
    // Sets QCoreApplication's application version; call after the
    // application object exists.
    static void apply();
};

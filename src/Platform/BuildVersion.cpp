/*
 * Supplies the version fixed at build time and makes it the application's version.
 */
#include "Platform/BuildVersion.h"

#include <QCoreApplication>

QString BuildVersion::projectVersion()
{
    return QStringLiteral(KETTLE_PROJECT_VERSION);
}

void BuildVersion::apply()
{
    QCoreApplication::setApplicationVersion(projectVersion());
}

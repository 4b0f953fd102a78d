/*
 * Looks settings up in the environment first and then in the bundled JSON defaults, with an
 * integer reading built on top.
 */
#include "Platform/AppSettings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

QString AppSettings::value(const QString &name)
{
    const QByteArray env = qgetenv(("KETTLE_" + name).toUtf8().constData());
    if (!env.isNull())
        return QString::fromUtf8(env);
    return defaultValue(name);
}

int AppSettings::intValue(const QString &name, int fallback)
{
    bool ok = false;
    const int number = value(name).toInt(&ok);
    // Text that is not a whole integer, such as "8080x" or an empty value, gives the fallback.
    return ok ? number : fallback;
}

QString AppSettings::defaultValue(const QString &name)
{
    // Read once; a function-local static is initialised thread-safely.
    static const QJsonObject defaults = [] {
        QFile file(QStringLiteral(":/defaults.json"));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }();
    // A name missing from the defaults, a value that is not a string, or a file that cannot be
    // read all give an empty text.
    return defaults.value(name).toString();
}

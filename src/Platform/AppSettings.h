#pragma once

#include <QString>

// Every host, port, account and secret the application needs at run time.
// Defaults come from the bundled ":/defaults.json"; an environment variable
// KETTLE_<NAME> overrides the default of <NAME>. Values are never logged here:
// some of them are secrets.
class AppSettings
{
public:
    // The value of a setting, or an empty text when it has neither a default
    // nor an override.
    static QString value(const QString &name);
    static int intValue(const QString &name, int fallback);

private:
    static QString defaultValue(const QString &name);
};

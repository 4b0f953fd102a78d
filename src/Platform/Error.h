#pragma once

#include <QMetaType>
#include <QString>

// The failure a signal ends with: which part of the system failed (domain),
// its number there (code) and a text fit to show the user (description).
struct Error
{
    QString domain;
    qint64 code = 0;
    QString description;

    bool operator==(const Error &) const = default;
};

Q_DECLARE_METATYPE(Error)

#pragma once

#include <QVariant>

class QObject;

// The value an alert's buttons act on, carried by the alert itself. Set and
// read atomically; an invalid value removes it.
class AlertViewUserinfo
{
public:
    static QVariant userinfo(const QObject *alert);
    static void setUserinfo(QObject *alert, const QVariant &userinfo);
};

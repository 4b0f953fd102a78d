/*
 * Attaches one value to any QObject as its dynamic property ckAlertUserinfo, reading and writing
 * under one shared mutex.
 */
#include "Utils/Categories/AlertViewUserinfo.h"

#include <QMutex>
#include <QObject>

namespace {

QMutex mutex;
const char *const propertyName = "ckAlertUserinfo";

} // namespace

QVariant AlertViewUserinfo::userinfo(const QObject *alert)
{
    const QMutexLocker lock(&mutex);
    // Reading from a null object gives an invalid value.
    return alert ? alert->property(propertyName) : QVariant();
}

void AlertViewUserinfo::setUserinfo(QObject *alert, const QVariant &userinfo)
{
    if (!alert)
        return;
    const QMutexLocker lock(&mutex);
    alert->setProperty(propertyName, userinfo);
}

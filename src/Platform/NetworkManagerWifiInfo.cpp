#include "Platform/NetworkManagerWifiInfo.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>

namespace {

const QString service = QStringLiteral("org.freedesktop.NetworkManager");
constexpr uint deviceTypeWifi = 2;

QVariant property(const QString &path, const QString &interface, const QString &name)
{
    QDBusInterface object(service, path, interface, QDBusConnection::systemBus());
    return object.isValid() ? object.property(name.toLatin1().constData()) : QVariant();
}

} // namespace

QString NetworkManagerWifiInfo::currentSsid()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return {};
    QDBusInterface manager(service, QStringLiteral("/org/freedesktop/NetworkManager"), service, bus);
    if (!manager.isValid())
        return {};
    const QDBusReply<QList<QDBusObjectPath>> devices = manager.call(QStringLiteral("GetDevices"));
    if (!devices.isValid())
        return {};
    for (const QDBusObjectPath &device : devices.value()) {
        const QString path = device.path();
        if (property(path, service + QStringLiteral(".Device"), QStringLiteral("DeviceType")).toUInt()
            != deviceTypeWifi)
            continue;
        const auto accessPoint = property(path, service + QStringLiteral(".Device.Wireless"),
                                          QStringLiteral("ActiveAccessPoint"))
                                     .value<QDBusObjectPath>();
        if (accessPoint.path().isEmpty() || accessPoint.path() == QStringLiteral("/"))
            continue;
        const QByteArray ssid = property(accessPoint.path(), service + QStringLiteral(".AccessPoint"),
                                         QStringLiteral("Ssid"))
                                    .toByteArray();
        if (!ssid.isEmpty())
            return QString::fromUtf8(ssid);
    }
    return {};
}

/*
 * Finds the Wi-Fi device that NetworkManager reports as connected by walking its devices over the
 * system D-Bus, then reads properties of that device or of its access point. activeWifiDevice does
 * the search, and each public query runs it again, so every answer reflects the state at the
 * moment of the call. A missing bus, object or property at any step ends in an empty result rather
 * than an error.
 */
#include "Platform/NetworkManagerWifiInfo.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>

namespace {

// NetworkManager's bus name, which also serves as the prefix of every interface name used below,
// such as ".Device" and ".AccessPoint".
const QString service = QStringLiteral("org.freedesktop.NetworkManager");
// The value NetworkManager's DeviceType property holds for a Wi-Fi device.
constexpr uint deviceTypeWifi = 2;

// Builds a fresh proxy for each read. An unreachable object gives an invalid QVariant, which the
// callers turn into 0, an empty text or an empty path.
QVariant property(const QString &path, const QString &interface, const QString &name)
{
    QDBusInterface object(service, path, interface, QDBusConnection::systemBus());
    return object.isValid() ? object.property(name.toLatin1().constData()) : QVariant();
}

} // namespace

std::pair<QString, QString> NetworkManagerWifiInfo::activeWifiDevice()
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
    // Devices are tried in the order GetDevices lists them, so when two Wi-Fi devices are
    // connected, the one listed first wins.
    for (const QDBusObjectPath &device : devices.value()) {
        const QString path = device.path();
        if (property(path, service + QStringLiteral(".Device"), QStringLiteral("DeviceType")).toUInt()
            != deviceTypeWifi)
            continue;
        const auto accessPoint = property(path, service + QStringLiteral(".Device.Wireless"),
                                          QStringLiteral("ActiveAccessPoint"))
                                     .value<QDBusObjectPath>();
        // A device without an access point may report "/" instead of an empty path, so both count
        // as not connected.
        if (accessPoint.path().isEmpty() || accessPoint.path() == QStringLiteral("/"))
            continue;
        return {path, accessPoint.path()};
    }
    return {};
}

QString NetworkManagerWifiInfo::currentSsid()
{
    const QString accessPoint = activeWifiDevice().second;
    if (accessPoint.isEmpty())
        return {};
    // Ssid arrives as raw bytes and is decoded as UTF-8 for display.
    return QString::fromUtf8(
        property(accessPoint, service + QStringLiteral(".AccessPoint"), QStringLiteral("Ssid")).toByteArray());
}

std::optional<QString> NetworkManagerWifiInfo::currentGateway()
{
    const QString device = activeWifiDevice().first;
    if (device.isEmpty())
        return std::nullopt;
    const auto config =
        property(device, service + QStringLiteral(".Device"), QStringLiteral("Ip4Config")).value<QDBusObjectPath>();
    // An unconfigured device likewise reports "/" or an empty path for Ip4Config.
    if (config.path().isEmpty() || config.path() == QStringLiteral("/"))
        return std::nullopt;
    const QString gateway =
        property(config.path(), service + QStringLiteral(".IP4Config"), QStringLiteral("Gateway")).toString();
    // An empty Gateway property counts as no gateway.
    return gateway.isEmpty() ? std::nullopt : std::optional<QString>(gateway);
}

std::optional<QString> NetworkManagerWifiInfo::currentInterface()
{
    const QString device = activeWifiDevice().first;
    if (device.isEmpty())
        return std::nullopt;
    const QString name = property(device, service + QStringLiteral(".Device"), QStringLiteral("Interface")).toString();
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

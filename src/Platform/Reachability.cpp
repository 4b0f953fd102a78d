/*
 * Wraps the process-wide QNetworkInformation instance. startNotifier loads the default back end
 * when none exists and forwards its two change signals as reachabilityChanged, while the status
 * query only reads an instance that already exists. m_started makes repeated starts and stops
 * harmless.
 */
#include "Platform/Reachability.h"

#include <QNetworkInformation>

namespace {

QNetworkInformation *information()
{
    // Loads only when no instance exists yet; if loading fails, instance() stays null.
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadDefaultBackend();
    return QNetworkInformation::instance();
}

} // namespace

Reachability::Reachability(const QString &hostName, QObject *parent) : QObject(parent), m_hostName(hostName) {}

Reachability::NetworkStatus Reachability::currentReachabilityStatus() const
{
    const QNetworkInformation *info = QNetworkInformation::instance();
    if (!info)
        return NotReachable;
    const auto reachability = info->reachability();
    // Unknown counts as down, so a back end that cannot judge reports 0.
    if (reachability == QNetworkInformation::Reachability::Disconnected
        || reachability == QNetworkInformation::Reachability::Unknown)
        return NotReachable;
    // Every medium other than Wi-Fi, cable and Unknown included, gives 2.
    return info->transportMedium() == QNetworkInformation::TransportMedium::WiFi ? ReachableViaWiFi
                                                                                 : ReachableViaWWAN;
}

bool Reachability::startNotifier()
{
    if (m_started)
        return true;
    QNetworkInformation *info = information();
    if (!info)
        return false;
    m_started = true;
    connect(info, &QNetworkInformation::reachabilityChanged, this, &Reachability::reachabilityChanged);
    // A change of medium alone, such as Wi-Fi to cable, changes the status number, so it is
    // reported as well.
    connect(info, &QNetworkInformation::transportMediumChanged, this, &Reachability::reachabilityChanged);
    return true;
}

void Reachability::stopNotifier()
{
    if (!m_started)
        return;
    m_started = false;
    // Removes every connection from the instance to this object, which covers both forwards made
    // in startNotifier.
    if (QNetworkInformation *info = QNetworkInformation::instance())
        disconnect(info, nullptr, this, nullptr);
}

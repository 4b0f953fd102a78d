/*
 * Installs the four fake sources into DeviceFacts on construction and resets it on destruction;
 * Sounds records each played path under a mutex.
 */
#include "support/FakeDeviceFacts.h"

void FakeDeviceFacts::Sounds::play(const QString &resourcePath)
{
    // Locked because play may be called from any thread.
    const QMutexLocker lock(&m_mutex);
    m_played.append(resourcePath);
}

QStringList FakeDeviceFacts::Sounds::played() const
{
    const QMutexLocker lock(&m_mutex);
    return m_played;
}

FakeDeviceFacts::FakeDeviceFacts()
{
    DeviceFacts::setVendorIdentifier(vendor);
    DeviceFacts::setWifiInfo(wifi);
    DeviceFacts::setRouteTable(routes);
    DeviceFacts::setSoundPlayer(sounds);
}

FakeDeviceFacts::~FakeDeviceFacts()
{
    DeviceFacts::reset();
}

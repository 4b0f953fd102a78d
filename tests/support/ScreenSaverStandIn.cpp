/*
 * Runs a private message bus as a child process and serves a screen saver object on it. The
 * constructor numbers each instance so that its two connection names are its own. start reads the
 * bus address from the daemon's first output line and connects the client; unless told not to, it
 * also connects a second connection that exports this object's slots and takes the service name.
 * Inhibit and UnInhibit keep the map of open holds.
 */
#include "support/ScreenSaverStandIn.h"

#include <QAtomicInt>
#include <QDBusConnection>
#include <QDBusError>
#include <QStandardPaths>

namespace {
const QString screenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
// Shared by all instances; each one takes a distinct number from it.
QAtomicInt made;
} // namespace

ScreenSaverStandIn::ScreenSaverStandIn()
    : m_bus(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"})
{
    // Names of their own: a name already in use would hand back an earlier
    // stand-in's connection.
    const int number = made.fetchAndAddRelaxed(1);
    m_serviceName = QStringLiteral("screen-saver-stand-in-%1").arg(number);
    m_clientName = QStringLiteral("screen-saver-client-%1").arg(number);
}

ScreenSaverStandIn::~ScreenSaverStandIn()
{
    // Both connections are dropped before the daemon is stopped, and stop is given 3000 ms.
    QDBusConnection::disconnectFromBus(m_clientName);
    QDBusConnection::disconnectFromBus(m_serviceName);
    m_bus.stop(3000);
}

bool ScreenSaverStandIn::start(bool offerService)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
        m_error = QStringLiteral("dbus-daemon is not installed");
        return false;
    }
    m_bus.setStandardOutput(ChildProcess::Channel::Capture);
    m_bus.setStandardError(ChildProcess::Channel::Discard);
    // An empty address covers both a daemon that does not start and one that prints nothing within
    // 5000 ms.
    const QString address = m_bus.start() ? QString::fromUtf8(m_bus.readLine(5000).trimmed()) : QString();
    if (address.isEmpty()) {
        m_error = QStringLiteral("the session bus did not start");
        return false;
    }
    if (!QDBusConnection::connectToBus(address, m_clientName).isConnected()) {
        m_error = QStringLiteral("cannot connect to the session bus");
        return false;
    }
    if (!offerService)
        return true;
    QDBusConnection service = QDBusConnection::connectToBus(address, m_serviceName);
    if (!service.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), this,
                                QDBusConnection::ExportAllSlots)
        || !service.registerService(screenSaver)) {
        m_error = QStringLiteral("cannot offer the screen saver on the bus: ") + service.lastError().message();
        return false;
    }
    return true;
}

uint ScreenSaverStandIn::Inhibit(const QString &application, const QString &)
{
    ++m_inhibitCalls;
    // Cookies start at 1 and go up by one a call, so the first hold gets 1 and the second 2.
    const uint cookie = m_nextCookie++;
    m_holds.insert(cookie, application);
    return cookie;
}

void ScreenSaverStandIn::UnInhibit(uint cookie)
{
    // An unknown cookie leaves the map as it is.
    m_holds.remove(cookie);
}

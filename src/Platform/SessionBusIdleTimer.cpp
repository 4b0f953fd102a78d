/*
 * Holds off the screen saver over D-Bus without waiting for replies. Inhibit goes out as an
 * asynchronous call whose reply stores the cookie in a shared Hold, and UnInhibit sends that
 * cookie back to release it. The Hold outlives the timer, so late replies still find their state.
 */
#include "Platform/SessionBusIdleTimer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

#include <optional>

Q_LOGGING_CATEGORY(lcIdleTimer, "kettle.idletimer")

namespace {
const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");

QDBusMessage screenSaverCall(const QString &method)
{
    return QDBusMessage::createMethodCall(service, path, service, method);
}
} // namespace

struct SessionBusIdleTimer::Hold
{
    QString connectionName;
    // The last request made through setIdleTimerDisabled; a late reply reads it to decide whether
    // to release at once.
    bool wanted = false;
    // True while an Inhibit call awaits its reply, so repeated requests send no second call.
    bool asking = false;
    // The service's cookie while it holds the screen saver off.
    std::optional<uint> cookie;
    // Said once a run: the screen saver keeps its own rules.
    bool told = false;

    QDBusConnection bus() const
    {
        return connectionName.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(connectionName);
    }

    void tellOnce(const QString &why)
    {
        if (told)
            return;
        told = true;
        qCInfo(lcIdleTimer).noquote() << "the screen may lock while the application is in front:" << why;
    }

    void release()
    {
        if (!cookie)
            return;
        QDBusMessage message = screenSaverCall(QStringLiteral("UnInhibit"));
        message << *cookie;
        // Cleared before sending, so a second release sends nothing.
        cookie.reset();
        bus().send(message);
    }
};

SessionBusIdleTimer::SessionBusIdleTimer(QString connectionName)
    : m_hold(std::make_shared<Hold>())
{
    m_hold->connectionName = std::move(connectionName);
}

SessionBusIdleTimer::~SessionBusIdleTimer()
{
    setIdleTimerDisabled(false);
}

void SessionBusIdleTimer::setIdleTimerDisabled(bool disabled)
{
    Hold &hold = *m_hold;
    hold.wanted = disabled;
    if (!disabled) {
        hold.release();
        return;
    }
    // Already held, or already asked for: the pending reply checks wanted when it arrives.
    if (hold.cookie || hold.asking)
        return;
    QDBusConnection bus = hold.bus();
    if (!bus.isConnected()) {
        hold.tellOnce(QStringLiteral("no session bus"));
        return;
    }
    QDBusMessage message = screenSaverCall(QStringLiteral("Inhibit"));
    message << QCoreApplication::applicationName()
            << QCoreApplication::translate("SessionBusIdleTimer", "正在使用水壶应用");
    hold.asking = true;
    auto *answer = new QDBusPendingCallWatcher(bus.asyncCall(message));
    // The watcher is its own context and is deleted after its reply. The lambda shares the Hold to
    // keep it alive.
    QObject::connect(answer, &QDBusPendingCallWatcher::finished, answer, [hold = m_hold, answer] {
        answer->deleteLater();
        hold->asking = false;
        const QDBusPendingReply<uint> reply = *answer;
        // On an error no hold is taken. Because asking was cleared above, a later request tries
        // again.
        if (reply.isError()) {
            hold->tellOnce(reply.error().message());
            return;
        }
        hold->cookie = reply.value();
        // Released while the answer was on its way.
        if (!hold->wanted)
            hold->release();
    });
}

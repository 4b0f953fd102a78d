#pragma once

#include "Platform/IdleTimer.h"

#include <QString>

#include <memory>

// Holds off the desktop's screen saver through the session bus
// (org.freedesktop.ScreenSaver Inhibit / UnInhibit). Nothing is connected
// before the first call. Without a session bus, or without the service on
// it, the screen saver keeps its own rules: one log line says so, and
// nothing else happens.
//
// The calls go out without waiting for their answers, so a slow or busy
// service never holds up the window; a release asked for while the hold is
// still on its way is sent as soon as the service has answered it.
class SessionBusIdleTimer final : public IdleTimer
{
public:
    // connectionName: a QDBusConnection already made under that name; by
    // default the session bus.
    explicit SessionBusIdleTimer(QString connectionName = QString());
    // Releases the hold.
    ~SessionBusIdleTimer() override;

    SessionBusIdleTimer(const SessionBusIdleTimer &) = delete;
    SessionBusIdleTimer &operator=(const SessionBusIdleTimer &) = delete;

    void setIdleTimerDisabled(bool disabled) override;

private:
    struct Hold;
    // Shared with the answers still on their way, which may come after
    // this object has gone.
    std::shared_ptr<Hold> m_hold;
};

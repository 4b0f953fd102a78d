#pragma once

#include "support/ChildProcess.h"
#include "support/ScopedEnvironment.h"

#include <QString>
#include <QTemporaryDir>

// A private session bus with a GNOME keyring on it, unlocked, for tests of
// the keyring path. start() points this process's DBUS_SESSION_BUS_ADDRESS at
// it, until this object goes; call it before anything in the process talks
// to the session bus.
class SecretService
{
public:
    SecretService();
    ~SecretService();
    SecretService(const SecretService &) = delete;
    SecretService &operator=(const SecretService &) = delete;

    // False (with the reason in error()) when the daemons cannot be run.
    bool start();
    QString error() const { return m_error; }
    // Stops the keyring where it stands (SIGSTOP) and lets it go on: while
    // paused, every request to it waits for its answer.
    bool pause();
    bool resume();

private:
    QTemporaryDir m_home;
    ChildProcess m_bus;
    ChildProcess m_keyring;
    ScopedEnvironment m_environment;
    QString m_error;
};

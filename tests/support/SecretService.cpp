/*
 * Starts a private message bus and a keyring daemon, both given a home, data and runtime folder
 * inside a temporary directory. start runs its steps in order: first the bus, whose address then
 * goes to the keyring and into this process's environment, then the keyring, then a poll until the
 * secrets name has an owner. The destructor stops the keyring before the bus, and pause and resume
 * send stop and continue signals to the keyring.
 */
#include "support/SecretService.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <signal.h>

SecretService::SecretService()
    : m_bus(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"})
    , m_keyring(QStringLiteral("gnome-keyring-daemon"), {"--foreground", "--unlock", "--components=secrets"})
{
}

SecretService::~SecretService()
{
    m_keyring.stop(3000);
    m_bus.stop(3000);
}

bool SecretService::start()
{
    const QString busSend = QStandardPaths::findExecutable("dbus-send");
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()
        || QStandardPaths::findExecutable("gnome-keyring-daemon").isEmpty() || !m_home.isValid()) {
        m_error = "dbus-daemon or gnome-keyring-daemon is not installed";
        return false;
    }

    QList<QPair<QString, QString>> environment = {
        {"HOME", m_home.path()},
        {"XDG_DATA_HOME", m_home.path() + "/data"},
        {"XDG_RUNTIME_DIR", m_home.path() + "/run"},
    };
    QDir(m_home.path()).mkpath("data");
    QDir(m_home.path()).mkpath("run");
    // The runtime folder can be read, written and searched by its owner only.
    QFile::setPermissions(m_home.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto useEnvironment = [&environment](ChildProcess &process) {
        for (const auto &[name, value] : environment)
            process.setEnvironmentVariable(name, value);
    };

    useEnvironment(m_bus);
    m_bus.setStandardOutput(ChildProcess::Channel::Capture);
    m_bus.setStandardError(ChildProcess::Channel::Discard);
    const QByteArray address = m_bus.start() ? m_bus.readLine(5000).trimmed() : QByteArray();
    if (address.isEmpty()) {
        m_error = "the session bus did not start";
        return false;
    }
    // Children started later get the address through this list; m_environment sets it for this
    // process and puts back the earlier value when this object goes.
    environment.append({"DBUS_SESSION_BUS_ADDRESS", QString::fromUtf8(address)});
    m_environment.set("DBUS_SESSION_BUS_ADDRESS", address);

    // --unlock reads the new login keyring's password from standard input.
    useEnvironment(m_keyring);
    // The password the new keyring is unlocked with.
    m_keyring.setStandardInput("test-keyring");
    m_keyring.setStandardOutput(ChildProcess::Channel::Discard);
    m_keyring.setStandardError(ChildProcess::Channel::Discard);
    if (!m_keyring.start()) {
        m_error = "the keyring did not start";
        return false;
    }

    // Asked with dbus-send, so that this process makes no bus connection
    // of its own before the code under test does.
    const QDeadlineTimer deadline(10000);
    // Without dbus-send the loop never runs, and start reports that the keyring did not appear.
    // Each try waits up to 3000 ms for an answer, then 50 ms pass before the next one, until 10000
    // ms have gone.
    while (!busSend.isEmpty() && !deadline.hasExpired()) {
        ChildProcess ask(busSend, {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"});
        useEnvironment(ask);
        ask.setStandardOutput(ChildProcess::Channel::Capture);
        ask.setStandardError(ChildProcess::Channel::Discard);
        if (ask.start() && ask.waitForExit(3000) && ask.output().contains("boolean true"))
            return true;
        QThread::msleep(50);
    }
    m_error = "the keyring did not appear on the bus";
    return false;
}

bool SecretService::pause()
{
    return m_keyring.isRunning() && ::kill(m_keyring.pid(), SIGSTOP) == 0;
}

bool SecretService::resume()
{
    // Checks only that a pid is known, not that the process is running.
    return m_keyring.pid() > 0 && ::kill(m_keyring.pid(), SIGCONT) == 0;
}

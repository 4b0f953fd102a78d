#include "support/SecretService.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QStandardPaths>
#include <QThread>

SecretService::~SecretService()
{
    for (QProcess *process : {&m_keyring, &m_bus}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000))
                process->kill();
            process->waitForFinished(3000);
        }
    }
}

bool SecretService::start()
{
    const QString busDaemon = QStandardPaths::findExecutable("dbus-daemon");
    const QString keyringDaemon = QStandardPaths::findExecutable("gnome-keyring-daemon");
    if (busDaemon.isEmpty() || keyringDaemon.isEmpty() || !m_home.isValid()) {
        m_error = "dbus-daemon or gnome-keyring-daemon is not installed";
        return false;
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_home.path());
    env.insert("XDG_DATA_HOME", m_home.path() + "/data");
    env.insert("XDG_RUNTIME_DIR", m_home.path() + "/run");
    QDir(m_home.path()).mkpath("data");
    QDir(m_home.path()).mkpath("run");
    QFile::setPermissions(m_home.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    m_bus.setProcessEnvironment(env);
    m_bus.start(busDaemon, {"--session", "--nofork", "--print-address=1"});
    if (!m_bus.waitForReadyRead(5000)) {
        m_error = "the session bus did not start";
        return false;
    }
    const QByteArray address = m_bus.readLine().trimmed();
    env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromUtf8(address));
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    // --unlock reads the new login keyring's password from standard input.
    m_keyring.setProcessEnvironment(env);
    m_keyring.start(keyringDaemon, {"--foreground", "--unlock", "--components=secrets"});
    if (!m_keyring.waitForStarted(5000)) {
        m_error = "the keyring did not start";
        return false;
    }
    m_keyring.write("test-keyring");
    m_keyring.waitForBytesWritten(3000);
    m_keyring.closeWriteChannel();

    // Asked with dbus-send, so that this process makes no bus connection
    // of its own before the code under test does.
    const QString busSend = QStandardPaths::findExecutable("dbus-send");
    const QDeadlineTimer deadline(10000);
    while (!busSend.isEmpty() && !deadline.hasExpired()) {
        QProcess ask;
        ask.setProcessEnvironment(env);
        ask.start(busSend, {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                            "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"});
        if (ask.waitForFinished(3000) && ask.readAllStandardOutput().contains("boolean true"))
            return true;
        QThread::msleep(50);
    }
    m_error = "the keyring did not appear on the bus";
    return false;
}

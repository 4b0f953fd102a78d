#include "support/MosquittoBroker.h"

#include "Communication/TransPort/Mqtt/MqttPort.h"
#include "support/ScopedEnvironment.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QThread>
#include <QUuid>

#include <pwd.h>
#include <unistd.h>

namespace {

quint16 freeLoopbackPort()
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

} // namespace

MosquittoBroker::MosquittoBroker()
    : m_process(QStringLiteral("mosquitto"), {QStringLiteral("-c"), m_dir.filePath(QStringLiteral("mosquitto.conf"))})
    , m_userName(QStringLiteral("kettle-test"))
    , m_password(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

MosquittoBroker::~MosquittoBroker()
{
    kill();
}

bool MosquittoBroker::start()
{
    if (isRunning())
        return true;
    if (m_port != 0) // a restart keeps the port its clients know
        return startProcess();
    // Another process may take the free port before the broker does: then
    // the broker gives up, and a new port is tried.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_port = freeLoopbackPort();
        if (m_port == 0 || !m_dir.isValid() || !writeConfiguration())
            break;
        if (startProcess())
            return true;
    }
    m_port = 0;
    return false;
}

bool MosquittoBroker::startProcess()
{
    const qint64 logStart = QFileInfo(logPath()).size(); // the broker appends to its log
    if (!m_process.start())
        return false;
    if (waitUntilListening(logStart))
        return true;
    m_process.kill();
    return false;
}

void MosquittoBroker::stop()
{
    m_process.stop(5000);
}

void MosquittoBroker::kill()
{
    m_process.kill();
}

bool MosquittoBroker::restart()
{
    stop();
    return start();
}

void MosquittoBroker::configure(MqttPort &port) const
{
    port.setHost(host());
    port.setPort(m_port);
    port.setUserName(m_userName);
    port.setPassword(m_password);
}

void MosquittoBroker::useForApplication(ScopedEnvironment &environment) const
{
    environment.set("KETTLE_BROKER_HOST", host().toUtf8());
    environment.set("KETTLE_BROKER_PORT", QByteArray::number(m_port));
    environment.set("KETTLE_BROKER_USER", m_userName.toUtf8());
    environment.set("KETTLE_BROKER_PASSWORD", m_password.toUtf8());
}

QString MosquittoBroker::log() const
{
    return logFrom(0);
}

QString MosquittoBroker::logPath() const
{
    return m_dir.filePath(QStringLiteral("mosquitto.log"));
}

QString MosquittoBroker::logFrom(qint64 offset) const
{
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return QString();
    return QString::fromUtf8(file.readAll());
}

bool MosquittoBroker::writeConfiguration()
{
    // The password file is written in clear and hashed in place, so the
    // password never appears on a command line.
    const QString passwords = m_dir.filePath(QStringLiteral("passwords"));
    QFile passwordFile(passwords);
    if (!passwordFile.open(QIODevice::WriteOnly))
        return false;
    passwordFile.write((m_userName + ':' + m_password + '\n').toUtf8());
    passwordFile.close();
    ChildProcess hasher(QStringLiteral("mosquitto_passwd"), {QStringLiteral("-U"), passwords});
    if (!hasher.start() || !hasher.waitForExit(30000) || hasher.exitStatus() != 0)
        return false;

    // Run as root, mosquitto would switch to its own user and then fail to
    // read this folder: tell it to stay the current user.
    const passwd *user = getpwuid(geteuid());
    QFile config(m_dir.filePath(QStringLiteral("mosquitto.conf")));
    if (!config.open(QIODevice::WriteOnly) || !user)
        return false;
    config.write(QStringLiteral("listener %1 127.0.0.1\n"
                                "allow_anonymous false\n"
                                "password_file %2\n"
                                "persistence false\n"
                                "user %3\n"
                                "log_dest file %4\n"
                                "log_type all\n")
                     .arg(m_port)
                     .arg(passwords, QString::fromLocal8Bit(user->pw_name), logPath())
                     .toUtf8());
    return true;
}

bool MosquittoBroker::waitUntilListening(qint64 logStart)
{
    // Only the broker's own word counts: a probe connection could reach
    // another process that took the port. It says it opens the listener,
    // then that it runs (after every listener is open), or it gives up.
    const QString opening = QStringLiteral("Opening ipv4 listen socket on port %1.").arg(m_port);
    const QRegularExpression running(QStringLiteral("mosquitto version \\S+ running"));
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        if (!m_process.isRunning())
            return false;
        const QString started = logFrom(logStart);
        const qsizetype opened = started.indexOf(opening);
        if (opened >= 0 && started.indexOf(running, opened) >= 0)
            return m_process.isRunning();
        QThread::msleep(20);
    }
    return false;
}

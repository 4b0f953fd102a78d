#include "support/MosquittoBroker.h"

#include "Communication/TransPort/Mqtt/MqttPort.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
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
    if (m_port == 0) {
        m_port = freeLoopbackPort();
        if (m_port == 0 || !m_dir.isValid() || !writeConfiguration())
            return false;
    }
    return m_process.start() && waitUntilListening();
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

void MosquittoBroker::useForApplication() const
{
    qputenv("KETTLE_BROKER_HOST", host().toUtf8());
    qputenv("KETTLE_BROKER_PORT", QByteArray::number(m_port));
    qputenv("KETTLE_BROKER_USER", m_userName.toUtf8());
    qputenv("KETTLE_BROKER_PASSWORD", m_password.toUtf8());
}

QString MosquittoBroker::log() const
{
    QFile file(m_dir.filePath(QStringLiteral("mosquitto.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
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
                     .arg(passwords, QString::fromLocal8Bit(user->pw_name),
                          m_dir.filePath(QStringLiteral("mosquitto.log")))
                     .toUtf8());
    return true;
}

bool MosquittoBroker::waitUntilListening()
{
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        if (!m_process.isRunning()) // it gave up
            return false;
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(200))
            return true;
        QThread::msleep(20);
    }
    return false;
}

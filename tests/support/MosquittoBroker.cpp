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
    : m_userName(QStringLiteral("kettle-test"))
    , m_password(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    m_process.setProgram(QStringLiteral("mosquitto"));
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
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
    m_process.setArguments({QStringLiteral("-c"), m_dir.filePath(QStringLiteral("mosquitto.conf"))});
    m_process.start();
    if (!m_process.waitForStarted(5000))
        return false;
    return waitUntilListening();
}

void MosquittoBroker::stop()
{
    if (!isRunning())
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        kill();
}

void MosquittoBroker::kill()
{
    if (!isRunning())
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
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
    if (QProcess::execute(QStringLiteral("mosquitto_passwd"), {QStringLiteral("-U"), passwords}) != 0)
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
    while (!deadline.hasExpired() && isRunning()) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(200))
            return true;
        QThread::msleep(20);
    }
    return false;
}

#pragma once

#include "support/ChildProcess.h"

#include <QString>
#include <QTemporaryDir>

class MqttPort;
class ScopedEnvironment;

// A real Debian `mosquitto` broker for tests, listening on a free loopback
// port with its own configuration, password file (one user, random password)
// and log file in a temporary folder. It can be stopped gracefully, killed and
// started again on the same port. The broker dies with the test process.
class MosquittoBroker
{
public:
    MosquittoBroker();
    ~MosquittoBroker();
    MosquittoBroker(const MosquittoBroker &) = delete;
    MosquittoBroker &operator=(const MosquittoBroker &) = delete;

    // Starts the broker and waits until it accepts connections, by its own
    // log. The first start picks the port; later starts reuse it.
    bool start();
    void stop();
    void kill();
    bool restart();
    bool isRunning() { return m_process.isRunning(); }

    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return m_port; }
    QString userName() const { return m_userName; }
    QString password() const { return m_password; }
    // Points the port at this broker with its credentials.
    void configure(MqttPort &port) const;
    // Points the application's broker settings (KETTLE_BROKER_*) at this
    // broker for the environment's scope.
    void useForApplication(ScopedEnvironment &environment) const;
    // The broker's log so far (connections, subscriptions, publications).
    QString log() const;

private:
    bool writeConfiguration();
    bool startProcess();
    // Until the broker's log, from that offset, says it listens on the port.
    bool waitUntilListening(qint64 logStart);
    QString logPath() const;
    QString logFrom(qint64 offset) const;

    QTemporaryDir m_dir;
    ChildProcess m_process;
    quint16 m_port = 0;
    QString m_userName;
    QString m_password;
};

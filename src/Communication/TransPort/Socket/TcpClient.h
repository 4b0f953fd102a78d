#pragma once

#include "Communication/TransPort/TransPort.h"

#include <QAbstractSocket>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>

class QTcpSocket;
class QTimer;

// A TCP client transport on a QTcpSocket of the thread that creates it (the
// main thread), where it also reports. open() starts a connection and returns
// at once; a write made while connecting is held and sent once connected.
// Every end of a connection (lost, closed, refused, or not made within the
// connect time-out) drops the socket and reports a disconnection; with
// autoReconnect set and the transport still open, a repeating timer of
// reconnectInterval seconds opens again until connected or closed.
class TcpClient : public TransPort
{
public:
    // The connect time-out starts from the setting TCP_CONNECT_TIMEOUT_MS.
    TcpClient();
    ~TcpClient() override;

    // The base's keys, then "host" and "port".
    void setProperties(const QVariantMap &properties) override;
    void setHostNamePort(const QString &hostName, quint64 port);

    // False (and logged) when the attempt cannot start.
    bool open() override;
    bool close() override;
    // False when there is no socket to take the bytes (never opened, or the
    // connection has ended) or the socket refuses them.
    bool write(const PortData &data) override;

    QString hostName() const { return m_hostName; }
    void setHostName(const QString &hostName) { m_hostName = hostName; }
    // The connection uses the low 16 bits.
    quint64 port() const { return m_port; }
    void setPort(quint64 port) { m_port = port; }
    std::chrono::milliseconds connectTimeout() const { return m_connectTimeout; }
    void setConnectTimeout(std::chrono::milliseconds timeout) { m_connectTimeout = timeout; }

private:
    void onStateChanged(QTcpSocket *socket, QAbstractSocket::SocketState state);
    void onReadyRead(QTcpSocket *socket);
    void dropSocket();
    void reconnectTick();

    QString m_hostName;
    quint64 m_port = 0;
    std::chrono::milliseconds m_connectTimeout;
    QPointer<QTcpSocket> m_socket;
    QPointer<QTimer> m_connectTimer;
    QPointer<QTimer> m_reconnectTimer;
    // Parent of the socket and the timers, and the context of their signals.
    QObject m_context;
};

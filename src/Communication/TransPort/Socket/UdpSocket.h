#pragma once

#include "Communication/TransPort/TransPort.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QUdpSocket;

// A UDP transport on a QUdpSocket of the thread that creates it (the main
// thread), where it also reports. It sends each unit as one datagram to
// remoteHost (an address, not a name) and remotePort, and reports every
// datagram it receives. With the property "isGroupcast" it binds localPort
// and joins the multicast group remoteHost; otherwise it binds a port of the
// system's choice. Broadcast needs no step of its own: Qt enables it on every
// UDP socket.
class UdpSocket : public TransPort
{
public:
    UdpSocket();
    ~UdpSocket() override;

    // The base's keys, then "remoteHost", "remotePort" and "localPort".
    void setProperties(const QVariantMap &properties) override;
    void setHostPortLocalPort(const QString &remoteHost, quint16 remotePort, quint16 localPort);

    // Connected once the socket is bound; false when it cannot bind.
    bool open() override;
    // Closes the socket and reports the disconnection.
    bool close() override;
    // False without a socket, with a remoteHost that is not an address, or
    // when the datagram is not sent whole.
    bool write(const PortData &data) override;

    QString remoteHost() const { return m_remoteHost; }
    void setRemoteHost(const QString &remoteHost) { m_remoteHost = remoteHost; }
    // The sockets use the low 16 bits of the ports.
    quint64 remotePort() const { return m_remotePort; }
    void setRemotePort(quint64 port) { m_remotePort = port; }
    quint64 localPort() const { return m_localPort; }
    void setLocalPort(quint64 port) { m_localPort = port; }
    // The port the socket is bound to; 0 when it is not open.
    quint16 boundPort() const;

private:
    void onReadyRead();

    QString m_remoteHost;
    quint64 m_remotePort = 0;
    quint64 m_localPort = 0;
    QPointer<QUdpSocket> m_socket;
    // Parent of the socket and the context of its signals.
    QObject m_context;
};

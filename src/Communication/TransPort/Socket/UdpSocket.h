#pragma once

#include "Communication/TransPort/TransPort.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>

class QHostInfo;
class QUdpSocket;

// A UDP transport on a QUdpSocket of the thread that creates it (the main
// thread), where it also reports. It sends each unit as one datagram to
// remoteHost and remotePort, and reports every datagram it receives. With the
// property "isGroupcast" it binds localPort and joins the multicast group
// remoteHost; otherwise it binds a port of the system's choice. Broadcast
// needs no step of its own: Qt enables it on every UDP socket.
//
// remoteHost may be a dotted address or a host name. A name is looked up
// without blocking; datagrams written meanwhile wait, in order, and leave
// once it is known (to its first IPv4 address, as the socket is IPv4). A
// name that cannot be looked up drops its waiting datagrams with a warning.
// Answers are kept while the socket is open.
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
    // Closes the socket, drops datagrams still waiting for a name and
    // reports the disconnection.
    bool close() override;
    // False without a socket or remoteHost, or when a datagram to an address
    // is not sent whole; true once sent, or taken to wait for its name.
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
    // The network interface multicast datagrams leave by, by name; empty:
    // the one of the default route. Takes effect when the socket opens.
    QString multicastInterface() const { return m_multicastInterface; }
    void setMulticastInterface(const QString &name) { m_multicastInterface = name; }

private:
    struct Waiting
    {
        QString host;
        quint16 port = 0;
        QByteArray data;
    };

    bool send(const QByteArray &data, const QHostAddress &address, quint16 port);
    // Sends what waits at the front of the queue while its name is known and
    // starts looking up the next unknown one.
    void sendWaiting();
    void onLookedUp(const QString &host, const QHostInfo &info);
    void onReadyRead();

    QString m_remoteHost;
    quint64 m_remotePort = 0;
    quint64 m_localPort = 0;
    QString m_multicastInterface;
    QPointer<QUdpSocket> m_socket;
    // Looked-up names; a null address for a name that has none.
    QHash<QString, QHostAddress> m_addresses;
    std::deque<Waiting> m_waiting;
    int m_lookupId = -1;
    // Parent of the socket and the context of its signals and look-ups.
    QObject m_context;
};

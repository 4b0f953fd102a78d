/*
 * Opens a UDP socket on any IPv4 address and reports it connected at once. A group socket binds to
 * the shared local port; any other binds to a port the system picks. A write goes straight out
 * when the remote host is a numeric address and nothing is queued. Otherwise it joins m_waiting,
 * and sendWaiting sends the queue in order. It runs one host lookup at a time and caches the first
 * IPv4 address found, or a null address, for each name in m_addresses. close aborts any lookup,
 * empties the queue and the cache, and reports a disconnection only when a socket existed.
 */
#include "Communication/TransPort/Socket/UdpSocket.h"

#include "Communication/TransPort/PortData.h"
#include "Communication/TransPort/TransportDelegate.h"
#include "Utils/CKKit/CKCategory/AutoConvertValue.h"

#include <QHostInfo>
#include <QLoggingCategory>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>

Q_LOGGING_CATEGORY(lcUdp, "kettle.udp")

UdpSocket::UdpSocket() = default;

UdpSocket::~UdpSocket()
{
    // An unfinished lookup is aborted and the socket's signals are cut from the context before the
    // members are destroyed.
    if (m_lookupId >= 0)
        QHostInfo::abortHostLookup(m_lookupId);
    if (m_socket)
        QObject::disconnect(m_socket, nullptr, &m_context, nullptr);
}

void UdpSocket::setProperties(const QVariantMap &properties)
{
    TransPort::setProperties(properties);
    m_remoteHost = properties.value(QStringLiteral("remoteHost")).toString();
    m_remotePort = quint64(integerValue(properties.value(QStringLiteral("remotePort"))));
    m_localPort = quint64(integerValue(properties.value(QStringLiteral("localPort"))));
}

void UdpSocket::setHostPortLocalPort(const QString &remoteHost, quint16 remotePort, quint16 localPort)
{
    m_remoteHost = remoteHost;
    m_remotePort = remotePort;
    m_localPort = localPort;
}

bool UdpSocket::open()
{
    // Opening again while open reports nothing new and answers true.
    if (m_socket)
        return true;
    auto *socket = new QUdpSocket(&m_context);
    const bool groupcast = boolValue(properties().value(QStringLiteral("isGroupcast")));
    // A group socket shares its local port so that other sockets on the host can bind it too; port
    // 0 lets the system choose, and boundPort() reads the choice back.
    const bool bound = groupcast ? socket->bind(QHostAddress::AnyIPv4, quint16(m_localPort),
                                                QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)
                                 : socket->bind(QHostAddress::AnyIPv4, 0);
    if (!bound) {
        qCWarning(lcUdp) << "UDP socket cannot bind:" << socket->errorString();
        delete socket;
        return false;
    }
    // A failed join is only logged: the socket still opens and can send.
    if (groupcast && !socket->joinMulticastGroup(QHostAddress(m_remoteHost)))
        qCWarning(lcUdp) << "UDP socket cannot join the group" << m_remoteHost << socket->errorString();
    if (!m_multicastInterface.isEmpty()) {
        const QNetworkInterface interface = QNetworkInterface::interfaceFromName(m_multicastInterface);
        if (interface.isValid())
            socket->setMulticastInterface(interface);
        else
            qCWarning(lcUdp) << "No network interface" << m_multicastInterface << "- multicast follows the default route";
    }
    m_socket = socket;
    QObject::connect(socket, &QIODevice::readyRead, &m_context, [this] { onReadyRead(); });
    // UDP has no connection, so the transport counts as connected as soon as it is bound.
    setIsOpen(true);
    setConnected(true);
    if (delegate())
        delegate()->onTransportDidConnect(this);
    return true;
}

bool UdpSocket::close()
{
    setIsOpen(false);
    if (m_lookupId >= 0) {
        QHostInfo::abortHostLookup(m_lookupId);
        m_lookupId = -1;
    }
    // Queued datagrams and cached addresses are dropped, so a reopen looks every name up afresh.
    m_waiting.clear();
    m_addresses.clear();
    if (!m_socket)
        return true;
    QUdpSocket *socket = m_socket;
    m_socket = nullptr;
    QObject::disconnect(socket, nullptr, &m_context, nullptr);
    socket->close();
    socket->deleteLater();
    setConnected(false);
    if (delegate())
        delegate()->onTransportDidDisconnected(this);
    return true;
}

bool UdpSocket::write(const PortData &data)
{
    if (!m_socket || m_remoteHost.isEmpty())
        return false;
    // Only the low 16 bits are used: a remotePort of 70000 sends to 4464.
    const quint16 port = quint16(m_remotePort);
    const QHostAddress address(m_remoteHost);
    // Behind datagrams that wait for a name, a datagram to an address waits
    // too, so that they leave in the order they were written.
    if (!address.isNull() && m_waiting.empty())
        return send(data.data, address, port);
    // A queued datagram answers true; if it later fails to send, that is only logged.
    m_waiting.push_back(Waiting{m_remoteHost, port, data.data});
    sendWaiting();
    return true;
}

bool UdpSocket::send(const QByteArray &data, const QHostAddress &address, quint16 port)
{
    return m_socket && m_socket->writeDatagram(data, address, port) == data.size();
}

void UdpSocket::sendWaiting()
{
    // While a lookup runs (m_lookupId set) the queue stays put, and onLookedUp resumes it.
    while (!m_waiting.empty() && m_lookupId < 0) {
        const Waiting &front = m_waiting.front();
        QHostAddress address(front.host);
        if (address.isNull()) {
            const auto known = m_addresses.constFind(front.host);
            if (known == m_addresses.cend()) {
                const QString host = front.host;
                // Returns with the front still queued; it is sent once the lookup answers.
                m_lookupId = QHostInfo::lookupHost(host, &m_context,
                                                   [this, host](const QHostInfo &info) { onLookedUp(host, info); });
                return;
            }
            address = *known;
        }
        // A name with no IPv4 address is cached as a null address, so its datagrams are popped
        // without sending; two queued to an unknown name both go after one lookup.
        if (!address.isNull() && !send(front.data, address, front.port))
            qCWarning(lcUdp) << "UDP datagram to" << front.host << "not sent:"
                             << (m_socket ? m_socket->errorString() : QStringLiteral("closed"));
        m_waiting.pop_front();
    }
}

void UdpSocket::onLookedUp(const QString &host, const QHostInfo &info)
{
    // The id is cleared first so that sendWaiting may start the next lookup.
    m_lookupId = -1;
    QHostAddress found;
    for (const QHostAddress &address : info.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            found = address;
            break;
        }
    }
    if (found.isNull())
        qCWarning(lcUdp) << "No IPv4 address for" << host << "- dropping its datagrams:" << info.errorString();
    // A null result is cached as well, so the name is not looked up again until close clears the
    // cache.
    m_addresses.insert(host, found);
    sendWaiting();
}

quint16 UdpSocket::boundPort() const
{
    // 0 while no socket is open.
    return m_socket ? m_socket->localPort() : 0;
}

void UdpSocket::onReadyRead()
{
    // m_socket is checked each round because the delegate may close the transport while datagrams
    // are still being read.
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        if (delegate())
            delegate()->onTransportDidReceivedData(this, PortData{datagram.data(), QVariant()});
    }
}

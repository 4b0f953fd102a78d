#include "Communication/TransPort/Socket/UdpSocket.h"

#include "Communication/TransPort/PortData.h"
#include "Communication/TransPort/TransportDelegate.h"
#include "Utils/CKKit/CKCategory/AutoConvertValue.h"

#include <QLoggingCategory>
#include <QNetworkDatagram>
#include <QUdpSocket>

Q_LOGGING_CATEGORY(lcUdp, "kettle.udp")

UdpSocket::UdpSocket() = default;

UdpSocket::~UdpSocket()
{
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
    if (m_socket)
        return true;
    auto *socket = new QUdpSocket(&m_context);
    const bool groupcast = boolValue(properties().value(QStringLiteral("isGroupcast")));
    const bool bound = groupcast ? socket->bind(QHostAddress::AnyIPv4, quint16(m_localPort),
                                                QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)
                                 : socket->bind(QHostAddress::AnyIPv4, 0);
    if (!bound) {
        qCWarning(lcUdp) << "UDP socket cannot bind:" << socket->errorString();
        delete socket;
        return false;
    }
    if (groupcast && !socket->joinMulticastGroup(QHostAddress(m_remoteHost)))
        qCWarning(lcUdp) << "UDP socket cannot join the group" << m_remoteHost << socket->errorString();
    m_socket = socket;
    QObject::connect(socket, &QIODevice::readyRead, &m_context, [this] { onReadyRead(); });
    setIsOpen(true);
    setConnected(true);
    if (delegate())
        delegate()->onTransportDidConnect(this);
    return true;
}

bool UdpSocket::close()
{
    setIsOpen(false);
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
    const QHostAddress address(m_remoteHost);
    if (!m_socket || address.isNull())
        return false;
    return m_socket->writeDatagram(data.data, address, quint16(m_remotePort)) == data.data.size();
}

quint16 UdpSocket::boundPort() const
{
    return m_socket ? m_socket->localPort() : 0;
}

void UdpSocket::onReadyRead()
{
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        if (delegate())
            delegate()->onTransportDidReceivedData(this, PortData{datagram.data(), QVariant()});
    }
}

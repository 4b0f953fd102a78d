#include "Communication/TransPort/Socket/TcpClient.h"

#include "Communication/TransPort/PortData.h"
#include "Communication/TransPort/TransportDelegate.h"
#include "Platform/AppSettings.h"
#include "Utils/CKKit/CKCategory/AutoConvertValue.h"

#include <QLoggingCategory>
#include <QTcpSocket>
#include <QTimer>

Q_LOGGING_CATEGORY(lcTcp, "kettle.tcp")

namespace {

// Possibly from inside the timer's own signal.
void releaseTimer(QPointer<QTimer> &timer)
{
    if (!timer)
        return;
    timer->stop();
    timer->deleteLater();
    timer = nullptr;
}

} // namespace

TcpClient::TcpClient()
    : m_connectTimeout(AppSettings::intValue(QStringLiteral("TCP_CONNECT_TIMEOUT_MS"), 5000))
{
}

TcpClient::~TcpClient()
{
    // No report from a transport that is going away.
    if (m_socket) {
        QObject::disconnect(m_socket, nullptr, &m_context, nullptr);
        m_socket->abort();
    }
}

void TcpClient::setProperties(const QVariantMap &properties)
{
    TransPort::setProperties(properties);
    m_hostName = properties.value(QStringLiteral("host")).toString();
    m_port = quint64(integerValue(properties.value(QStringLiteral("port"))));
}

void TcpClient::setHostNamePort(const QString &hostName, quint64 port)
{
    m_hostName = hostName;
    m_port = port;
}

bool TcpClient::open()
{
    setIsOpen(true);
    // Opened again while a close still sends its last bytes: give them up
    // (the socket is dropped and reported) and start afresh.
    if (m_socket && m_socket->state() == QAbstractSocket::ClosingState)
        m_socket->abort();
    // A socket is kept only while it connects or is connected.
    if (m_socket)
        return true;
    QTcpSocket *socket = new QTcpSocket(&m_context);
    m_socket = socket;
    QObject::connect(socket, &QAbstractSocket::stateChanged, &m_context,
                     [this, socket](QAbstractSocket::SocketState state) { onStateChanged(socket, state); });
    QObject::connect(socket, &QIODevice::readyRead, &m_context, [this, socket] { onReadyRead(socket); });
    socket->connectToHost(m_hostName, quint16(m_port));
    if (!m_socket) {
        // Ended at once (a refused loopback port): the disconnection is
        // already reported; the socket is deleted later.
        qCWarning(lcTcp, "socket connect with error:%d %s", int(socket->error()), qPrintable(socket->errorString()));
        return false;
    }
    m_connectTimer = new QTimer(&m_context);
    m_connectTimer->setSingleShot(true);
    QObject::connect(m_connectTimer, &QTimer::timeout, &m_context, [this, socket] {
        if (socket == m_socket && socket->state() != QAbstractSocket::ConnectedState) {
            qCWarning(lcTcp) << "No connection to" << m_hostName << "within" << m_connectTimeout.count() << "ms";
            socket->abort();
        }
    });
    m_connectTimer->start(m_connectTimeout);
    return true;
}

bool TcpClient::close()
{
    setIsOpen(false);
    if (!m_socket)
        return true;
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->disconnectFromHost(); // sends what is still queued first
    else
        m_socket->abort();
    return true;
}

bool TcpClient::write(const PortData &data)
{
    // The frame may carry a network password: only its size is logged.
    qCDebug(lcTcp) << "Writing" << data.data.size() << "bytes to" << m_hostName;
    return m_socket && m_socket->write(data.data) == data.data.size();
}

void TcpClient::onStateChanged(QTcpSocket *socket, QAbstractSocket::SocketState state)
{
    if (socket != m_socket)
        return;
    if (state == QAbstractSocket::ConnectedState) {
        releaseTimer(m_connectTimer);
        setConnected(true);
        if (delegate())
            delegate()->onTransportDidConnect(this);
        return;
    }
    if (state != QAbstractSocket::UnconnectedState)
        return;
    dropSocket();
    setConnected(false);
    if (delegate())
        delegate()->onTransportDidDisconnected(this);
    if (autoReconnect() && isOpen() && !m_reconnectTimer) {
        m_reconnectTimer = new QTimer(&m_context);
        QObject::connect(m_reconnectTimer, &QTimer::timeout, &m_context, [this] { reconnectTick(); });
        m_reconnectTimer->start(std::chrono::milliseconds(qint64(reconnectInterval() * 1000.0)));
    }
}

void TcpClient::onReadyRead(QTcpSocket *socket)
{
    const QByteArray bytes = socket->readAll();
    if (socket == m_socket && delegate() && !bytes.isEmpty())
        delegate()->onTransportDidReceivedData(this, PortData{bytes, QVariant()});
}

void TcpClient::dropSocket()
{
    releaseTimer(m_connectTimer);
    if (!m_socket)
        return;
    QTcpSocket *socket = m_socket;
    m_socket = nullptr;
    QObject::disconnect(socket, nullptr, &m_context, nullptr);
    // Possibly inside one of its own signals.
    socket->deleteLater();
}

void TcpClient::reconnectTick()
{
    if (!connected() && isOpen()) {
        open();
        return;
    }
    releaseTimer(m_reconnectTimer);
}

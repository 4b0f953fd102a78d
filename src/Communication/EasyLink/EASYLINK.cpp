/*
 * Builds the EasyLink datagram lists for both versions and sends them over UDP. The prepare
 * methods set the version and store its list. transmitSettings opens a fresh socket and has the
 * scheduler call startConfigure once per interval. Each call sends one datagram and advances a
 * wrapping position. stopTransmitting, also run by the destructor, disposes the ticks and drops
 * the socket.
 */
#include "Communication/EasyLink/EASYLINK.h"

#include "Communication/TransPort/PortData.h"
#include "Communication/TransPort/Socket/UdpSocket.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcEasyLink, "kettle.easylink")

namespace {

// The first datagrams of version 2 go to the start address; the others to
// addresses under the data prefix, whose last two octets carry the data.
const QString v2StartHost = QStringLiteral("239.118.0.0");
constexpr qsizetype v2StartCount = 5;
constexpr qsizetype v2HeaderLength = 20;

constexpr int v1SyncCount = 10;
constexpr qsizetype v1SyncShort = 3;
constexpr qsizetype v1SyncLong = 23;
constexpr qsizetype v1SsidMark = 1399;
constexpr qsizetype v1PasswordMark = 1459;
constexpr qsizetype v1LengthOffset = 28;
constexpr qsizetype v1NibbleBase = 593;

QString dataHost(uint first, uint second)
{
    return QStringLiteral("239.126.%1.%2").arg(first).arg(second);
}

EasyLinkDatagram datagram(qsizetype length, const QString &host = QString())
{
    return EasyLinkDatagram{QByteArray(length, '\0'), host};
}

// Version 2: the bytes in pairs (an odd last byte paired with 0), one
// datagram each, every payload one byte longer than the one before.
void appendPairs(QList<EasyLinkDatagram> &list, qsizetype &length, const QByteArray &bytes)
{
    // Example: SSID "ab" and password "xyz" arrive joined as "abxyz", so the pairs are (a,b),
    // (x,y) and (z,0). A pair may therefore straddle both texts; the counts in the header datagram
    // mark where the SSID ends.
    for (qsizetype k = 0; k < bytes.size(); k += 2) {
        const uint first = uchar(bytes.at(k));
        const uint second = k + 1 < bytes.size() ? uchar(bytes.at(k + 1)) : 0;
        list.append(datagram(length++, dataHost(first, second)));
    }
}

// Version 1: the bytes as nibbles, the high one first. Each nibble's length
// carries it in its low four bits and, in the next four, the previous nibble
// mixed with the nibble's position, so that a lost datagram shows.
void appendNibbles(QList<EasyLinkDatagram> &list, const QByteArray &bytes)
{
    uint previous = 0;
    uint k = 0;
    for (const char byte : bytes) {
        // Example: byte 0x4A at k 0 with previous 0 gives 593 + 0x04 = 597. Its nibble 0xA at k 1
        // with previous 4 then gives 0xA | ((4^1)<<4) = 0x5A, so 593 + 90 = 683.
        for (const uint nibble : {uint(uchar(byte)) >> 4, uint(uchar(byte)) & 0xF}) {
            list.append(datagram(v1NibbleBase + qsizetype(nibble | (((previous ^ k) & 0xF) << 4))));
            previous = nibble;
            ++k;
        }
    }
}

} // namespace

EASYLINK::SocketFactory EASYLINK::udpSockets()
{
    return [] { return std::make_shared<UdpSocket>(); };
}

EASYLINK::EASYLINK(SocketFactory sockets, GatewaySource gateway, Scheduler scheduler,
                   InterfaceSource multicastInterface)
    : m_sockets(std::move(sockets))
    , m_gateway(std::move(gateway))
    , m_multicastInterface(std::move(multicastInterface))
    , m_scheduler(std::move(scheduler))
{
}

EASYLINK::~EASYLINK()
{
    stopTransmitting();
}

std::optional<QList<EasyLinkDatagram>> EASYLINK::easyLinkV2Datagrams(const QString &ssid, const QString &password,
                                                                     const QString &info)
{
    const QByteArray s = ssid.toUtf8();
    const QByteArray p = password.toUtf8();
    const QByteArray i = info.toUtf8();
    if (s.size() > maxTextBytes || p.size() > maxTextBytes || i.size() > maxTextBytes)
        return std::nullopt;
    QList<EasyLinkDatagram> list;
    for (qsizetype n = 0; n < v2StartCount; ++n)
        list.append(datagram(v2HeaderLength, v2StartHost));
    // It has the same length as the start datagrams; only its host, carrying the SSID and password
    // byte counts, tells it apart.
    list.append(datagram(v2HeaderLength, dataHost(uint(s.size()), uint(p.size()))));
    qsizetype length = v2HeaderLength + 1;
    appendPairs(list, length, s + p);
    // length carries on from the pairs. Example: five bytes of SSID and password used lengths 21
    // to 23, so the info count goes at 24 and the info pairs start at 25.
    list.append(datagram(length++, dataHost(uint(i.size()), 0)));
    appendPairs(list, length, i);
    return list;
}

QList<EasyLinkDatagram> EASYLINK::easyLinkV1Datagrams(const QString &ssid, const QString &password)
{
    const QByteArray s = ssid.toUtf8();
    const QByteArray p = password.toUtf8();
    QList<EasyLinkDatagram> list;
    for (int n = 0; n < v1SyncCount; ++n) {
        list.append(datagram(v1SyncShort));
        list.append(datagram(v1SyncLong));
    }
    list.append(datagram(v1SsidMark));
    list.append(datagram(s.size() + v1LengthOffset));
    appendNibbles(list, s);
    list.append(datagram(v1PasswordMark));
    list.append(datagram(p.size() + v1LengthOffset));
    appendNibbles(list, p);
    return list;
}

bool EASYLINK::prepareEasyLinkV2PasswordInfo(const QString &ssid, const QString &password, const QString &info)
{
    m_version = Version::V2;
    const std::optional<QList<EasyLinkDatagram>> list = easyLinkV2Datagrams(ssid, password, info);
    // An empty list makes the next transmitSettings return false without opening a socket.
    m_array = list.value_or(QList<EasyLinkDatagram>());
    return list.has_value();
}

void EASYLINK::prepareEasyLinkV1Password(const QString &ssid, const QString &password)
{
    m_version = Version::V1;
    m_array = easyLinkV1Datagrams(ssid, password);
}

bool EASYLINK::transmitSettings()
{
    // An earlier transmission is stopped even when this one then fails, so a false result leaves
    // nothing running.
    stopTransmitting();
    if (m_array.isEmpty())
        return false;
    std::shared_ptr<UdpSocket> socket = m_sockets();
    if (socket) {
        if (const std::optional<QString> interface = m_multicastInterface())
            socket->setMulticastInterface(*interface);
    }
    if (!socket || !socket->open()) {
        qCWarning(lcEasyLink) << "EasyLink cannot open its UDP socket";
        return false;
    }
    socket->setRemotePort(port);
    // The socket is stored before the ticks are scheduled, because startConfigure returns at once
    // while m_socket is null.
    m_socket = std::move(socket);
    m_position = 0;
    m_failureTold = false;
    // The lambda captures this; the destructor's stopTransmitting disposes the ticks, so they do
    // not outlive the sender.
    m_ticks = m_scheduler.scheduleRecurring(m_version == Version::V2 ? v2Interval : v1Interval,
                                            [this] { startConfigure(); });
    return true;
}

void EASYLINK::startConfigure()
{
    if (!m_socket || m_array.isEmpty())
        return;
    const EasyLinkDatagram &next = m_array.at(m_position);
    // The position moves before sending, so a failed write still moves on to the next datagram.
    // The modulo wraps back to the first datagram after the last.
    m_position = (m_position + 1) % m_array.size();
    // Version 1 datagrams have an empty host, so the gateway is asked on every tick. Without a
    // default route the send is skipped.
    const std::optional<QString> host = m_version == Version::V2 ? std::optional<QString>(next.host) : m_gateway();
    bool sent = false;
    if (host) {
        m_socket->setRemoteHost(*host);
        sent = m_socket->write(PortData{next.sendData, QVariant()});
    }
    // m_failureTold is reset only by transmitSettings, so this warns once per transmission.
    if (!sent && !m_failureTold) {
        m_failureTold = true;
        qCWarning(lcEasyLink) << (host ? "EasyLink datagrams are not leaving the socket"
                                       : "EasyLink has no default gateway to send to");
    }
}

void EASYLINK::stopTransmitting()
{
    if (!m_socket)
        return;
    m_ticks.dispose();
    m_socket->close();
    m_socket.reset();
}

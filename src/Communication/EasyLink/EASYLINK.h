#pragma once

#include "Communication/EasyLink/EasyLinkDatagram.h"
#include "Platform/Disposable.h"
#include "Platform/Scheduler.h"

#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class UdpSocket;

// EasyLink puts a new kettle's Wi-Fi module, which listens to the air before
// it has joined any network, on the home network: the network's name and
// password (and, in version 2, an information text) are written into the
// lengths of UDP datagrams and the addresses they go to, and the list is sent
// over and over, one datagram a tick, until stopped.
//
// Version 2 sends each datagram to a multicast address of its own (the
// texts' byte lengths and bytes are address octets, so no text may be longer
// than 255 bytes); version 1 sends bare lengths to the default gateway.
// Texts count in UTF-8 bytes, so a Chinese network name goes as it is.
//
// The sender runs on the main thread. Each transmission gets a socket of its
// own from the socket factory, so tests hand in a socket that records
// instead of sending.
class EASYLINK
{
public:
    enum class Version { V1, V2 };
    using SocketFactory = std::function<std::shared_ptr<UdpSocket>()>;
    // The default gateway's dotted address, or none without a default route.
    using GatewaySource = std::function<std::optional<QString>()>;
    // The name of the interface the datagrams must leave by, or none for the
    // default route's.
    using InterfaceSource = std::function<std::optional<QString>()>;

    static constexpr quint16 port = 65523;
    static constexpr std::chrono::milliseconds v2Interval{10};
    static constexpr std::chrono::milliseconds v1Interval{4};
    static constexpr qsizetype maxTextBytes = 255;

    // Real UDP sockets.
    static SocketFactory udpSockets();

    EASYLINK(SocketFactory sockets, GatewaySource gateway, Scheduler scheduler,
             InterfaceSource multicastInterface);
    ~EASYLINK();
    EASYLINK(const EASYLINK &) = delete;
    EASYLINK &operator=(const EASYLINK &) = delete;

    // The lists, as pure functions. Version 2: none when a text is longer
    // than maxTextBytes in UTF-8.
    static std::optional<QList<EasyLinkDatagram>> easyLinkV2Datagrams(const QString &ssid, const QString &password,
                                                                      const QString &info);
    static QList<EasyLinkDatagram> easyLinkV1Datagrams(const QString &ssid, const QString &password);

    // Set the version and build its list; version 2 answers false (and
    // leaves the list empty) for a text that is too long.
    bool prepareEasyLinkV2PasswordInfo(const QString &ssid, const QString &password, const QString &info);
    void prepareEasyLinkV1Password(const QString &ssid, const QString &password);

    // Stops a running transmission and starts again from the first datagram
    // on a new socket (on the interface the source names at that moment),
    // one datagram per interval of the version. False, with
    // nothing running, when the list is empty or the socket cannot open.
    bool transmitSettings();
    // One tick: sends the next datagram, after the last one the first again.
    void startConfigure();
    // Closes the socket and stops the ticks; nothing when idle.
    void stopTransmitting();
    bool isTransmitting() const { return m_socket != nullptr; }

    Version version() const { return m_version; }
    QList<EasyLinkDatagram> array() const { return m_array; }
    std::shared_ptr<UdpSocket> socket() const { return m_socket; }

private:
    SocketFactory m_sockets;
    GatewaySource m_gateway;
    InterfaceSource m_multicastInterface;
    Scheduler m_scheduler;
    Version m_version = Version::V2;
    QList<EasyLinkDatagram> m_array;
    std::shared_ptr<UdpSocket> m_socket;
    Disposable m_ticks;
    qsizetype m_position = 0;
    // A failing send is told once per transmission, not once per tick.
    bool m_failureTold = false;
};

#pragma once

#include "Communication/TransPort/Socket/UdpSocket.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

// A UDP transport that records what it is asked to send and sends nothing:
// multicast and other addresses off the loopback never leave a test.
class RecordingUdpSocket final : public UdpSocket
{
public:
    struct Sent
    {
        QString host;
        quint64 port = 0;
        QByteArray data;
    };

    bool open() override;
    bool close() override;
    bool write(const PortData &data) override;

    QList<Sent> sent;
    int opens = 0;
    int closes = 0;
    // open() fails, as with a socket that cannot bind.
    bool refuseOpen = false;
};

// Makes recording sockets and keeps each one it made.
class RecordingUdpSockets
{
public:
    std::function<std::shared_ptr<UdpSocket>()> factory();

    std::vector<std::shared_ptr<RecordingUdpSocket>> made;
    // Sockets made from now on refuse to open.
    bool refuseOpen = false;
};

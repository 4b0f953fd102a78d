/*
 * Records a UDP socket's traffic instead of sending it. Open and close count their calls and flip
 * the open and connected flags, write keeps each payload with the remote host and port of that
 * moment, and the factory keeps every socket it makes.
 */
#include "support/RecordingUdpSocket.h"

#include "Communication/TransPort/PortData.h"

bool RecordingUdpSocket::open()
{
    // Counted even when the open is refused.
    ++opens;
    if (refuseOpen)
        return false;
    setIsOpen(true);
    setConnected(true);
    return true;
}

bool RecordingUdpSocket::close()
{
    ++closes;
    setIsOpen(false);
    setConnected(false);
    return true;
}

bool RecordingUdpSocket::write(const PortData &data)
{
    if (!isOpen())
        return false;
    sent.append(Sent{remoteHost(), remotePort(), data.data});
    return true;
}

std::function<std::shared_ptr<UdpSocket>()> RecordingUdpSockets::factory()
{
    return [this] {
        auto socket = std::make_shared<RecordingUdpSocket>();
        // The flag is copied when the socket is made, and the lambda holds this, so the maker must
        // outlive the factory.
        socket->refuseOpen = refuseOpen;
        made.push_back(socket);
        return socket;
    };
}

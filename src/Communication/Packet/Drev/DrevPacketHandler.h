#pragma once

#include "Communication/Packet/PacketHandler.h"

#include <memory>

class DrevPacket;

// The codec of the kettle's LAN text frame over a byte stream: ASCII text
// "{CMD:<command text>,key:value,...}" without length, checksum or escaping.
//
// Writing: a value is its text ("(null)" when absent, numbers in decimal);
// a pair holding a character outside ASCII is left out. As the format cannot
// escape, a frame whose command text, keys or values hold ",", ":", "{" or
// "}" is not sent at all: a password "a,AID:x" must not turn into a
// parameter of its own.
//
// Reading: the stream is gathered in the frame buffer and cut at braces;
// bytes outside frames are dropped. A buffer that has grown beyond
// maxBufferLength without a complete frame is emptied at the next unit
// (logged through the decode failure log). A frame whose head has no ":" has
// no command and is dropped.
class DrevPacketHandler : public PacketHandler
{
public:
    // The unit of a DrevPacket; none for another packet or one that cannot be
    // written safely.
    std::optional<PortData> encode(Packet &packet) override;
    // Passes each complete frame to the callback as a DrevPacket, in stream
    // order.
    void decode(const PortData &data, const PacketCallback &callback) override;

    // One frame body without its braces; null when its head has no ":".
    static std::shared_ptr<DrevPacket> parseData(const QByteArray &body);

    // Index in the frame buffer of the "{" whose frame is not complete, or -1.
    qsizetype pendingFrameStart() const { return m_pendingFrameStart; }

private:
    qsizetype m_pendingFrameStart = -1;
};

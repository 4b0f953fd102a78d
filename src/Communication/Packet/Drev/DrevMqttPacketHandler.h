#pragma once

#include "Communication/Packet/PacketHandler.h"

// The codec of the kettle maker's binary cloud payload: one MQTT message is
// one packet, the command code in byte 0 followed by the parameters of the
// code's description in the protocol "default", with no header, length,
// padding or checksum. The unit's tag is the MQTT topic.
//
// A packet is sent only when its payload has exactly its description's size
// (an over-long or non-ASCII value would shift every later field) and every
// number lies in its parameter's range (one cut to fit would be another
// number); each refusal logs why. A payload shorter than its description,
// or an empty one, gives no packet; such drops are logged through the
// decode failure log, per topic. Bytes after the described parameters are
// ignored. Log category "kettle.payload".
class DrevMqttPacketHandler : public PacketHandler
{
public:
    // Writes the description's command code into "Cmd" and the parameters in
    // list order; the tag is the packet's topic.
    std::optional<PortData> encode(Packet &packet) override;
    // Builds one DrevMqttPacket from the unit: a code without description
    // gives a packet without parameters.
    void decode(const PortData &data, const PacketCallback &callback) override;
};

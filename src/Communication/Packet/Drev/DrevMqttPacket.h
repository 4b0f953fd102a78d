#pragma once

#include "Communication/Packet/MqttPacket.h"

// A packet of the kettle maker's binary cloud protocol. Its command code is
// the value of its parameter "Cmd" (replies carry their request's code + 100).
class DrevMqttPacket : public MqttPacket
{
public:
    using MqttPacket::MqttPacket;

    // The value of "Cmd"; invalid before encoding and for a code without
    // description.
    QVariant cmdCode() const;

    // "<topic key>+<n>" with n the integer value of "Cmd", where the reply
    // codes 101 to 200 count as their request code (155 as 55), so that a
    // request and its reply on the same kettle share the key.
    QString getSyncKey() const override;
    // Reply codes are 101 to 200: a request, notification or unknown code
    // shares a key with a waiting request but never answers it.
    bool isReply() const override;
};

#pragma once

#include "Communication/Packet/Packet.h"

// A packet with the MQTT topic it is published to or arrived on.
class MqttPacket : public Packet
{
public:
    using Packet::Packet;

    const QString &topic() const { return m_topic; }
    void setTopic(const QString &topic) { m_topic = topic; }

    // Parts 2 and 3 of the topic split at "/" (the model abbreviation and the
    // kettle number of /q/, /p/ and /b/ topics) joined as "<2>+<3>"; missing
    // parts are empty.
    QString getSyncKey() const override;

protected:
    // That key, with room reserved for as many more characters.
    QString topicKey(qsizetype room) const;

private:
    QString m_topic;
};

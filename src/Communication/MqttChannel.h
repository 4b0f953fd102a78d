#pragma once

#include "Communication/Channel.h"

class MqttPort;

// A channel over the MQTT transport, which adds topic subscription.
class MqttChannel : public Channel
{
public:
    MqttChannel(const QString &channelId, std::shared_ptr<MqttPort> transport,
                std::shared_ptr<PacketHandler> packetHandler);

    void subscribeTopic(const QString &topic);
    void unsubscribeTopic(const QString &topic);

private:
    MqttPort *mqttPort() const;
};

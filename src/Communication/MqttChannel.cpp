/*
 * Wraps a Channel whose transport is expected to be an MQTT port and forwards topic subscription
 * and unsubscription to it. Both calls do nothing when the channel's current transport is not an
 * MqttPort.
 */
#include "Communication/MqttChannel.h"

#include "Communication/Packet/PacketHandler.h"
#include "Communication/TransPort/Mqtt/MqttPort.h"

MqttChannel::MqttChannel(const QString &channelId, std::shared_ptr<MqttPort> transport,
                         std::shared_ptr<PacketHandler> packetHandler)
    : Channel(channelId, std::move(transport), std::move(packetHandler))
{
}

void MqttChannel::subscribeTopic(const QString &topic)
{
    if (MqttPort *port = mqttPort())
        port->subscribeTopic(topic);
}

void MqttChannel::unsubscribeTopic(const QString &topic)
{
    if (MqttPort *port = mqttPort())
        port->unsubscribeTopic(topic);
}

MqttPort *MqttChannel::mqttPort() const
{
    // setTransportPacketHandler may have given it another kind of transport.
    return dynamic_cast<MqttPort *>(transport().get());
}

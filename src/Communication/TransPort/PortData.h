#pragma once

#include <QByteArray>
#include <QVariant>

// One unit of bytes passed between a transport and a packet handler. For the
// MQTT transport the tag is the topic (to publish to, or the topic a message
// arrived on); the socket transports leave it invalid.
struct PortData
{
    QByteArray data;
    QVariant tag;
};

#include "Communication/Packet/MqttPacket.h"

QString MqttPacket::getSyncKey() const
{
    const QStringList parts = m_topic.split(u'/');
    return parts.value(2) + u'+' + parts.value(3);
}

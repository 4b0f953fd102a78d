/*
 * Implements the base codec's settings and its pass-through codec, in which one unit carries one
 * packet's raw content unchanged in both directions.
 */
#include "Communication/Packet/PacketHandler.h"

#include "Communication/Packet/Packet.h"
#include "Utils/CKKit/CKCategory/AutoConvertValue.h"

void PacketHandler::setProperties(const QVariantMap &properties)
{
    m_properties = properties;
    // An empty dictionary is still kept, but the three send settings stay as they were.
    if (properties.isEmpty())
        return;
    m_isSyncSend = boolValue(properties.value(QStringLiteral("isSyncSend")));
    m_resendNum = integerValue(properties.value(QStringLiteral("resendNum")));
    m_sendTimeout = integerValue(properties.value(QStringLiteral("sendTimeout")));
}

std::optional<PortData> PacketHandler::encode(Packet &packet)
{
    // The tag stays invalid, and the base never answers none.
    return PortData{packet.defaultData(), QVariant()};
}

void PacketHandler::decode(const PortData &data, const PacketCallback &callback)
{
    auto packet = std::make_shared<Packet>();
    packet->setDefaultData(data.data);
    if (callback)
        callback(packet);
}

#include "Communication/Packet/ProtocolDescs.h"

#include "Platform/Installed.h"

ProtocolDescs &ProtocolDescs::defaultInstance()
{
    return Installed<ProtocolDescs>::instance();
}

std::shared_ptr<ProtocolDesc> ProtocolDescs::createProtocolDescWithFile(const QString &file)
{
    auto desc = std::make_shared<ProtocolDesc>(file);
    registerProtocolDesc(desc);
    return desc;
}

void ProtocolDescs::registerProtocolDesc(const std::shared_ptr<ProtocolDesc> &desc)
{
    if (desc && !desc->key().isEmpty())
        m_protocolDescs.insert(desc->key(), desc);
}

std::shared_ptr<ProtocolDesc> ProtocolDescs::protocolDescForKey(const QString &key) const
{
    return m_protocolDescs.value(key);
}

std::shared_ptr<const PacketDesc> ProtocolDescs::packetDescForProtocolKeyAndCmdCode(const QString &protocolKey,
                                                                                   const QString &cmd) const
{
    const auto protocol = protocolDescForKey(protocolKey);
    return protocol ? protocol->packetDescForCmdCode(cmd) : nullptr;
}

std::shared_ptr<const PacketDesc> ProtocolDescs::packetDescForProtocolKeyAndPacketKey(const QString &protocolKey,
                                                                                     const QString &packetKey) const
{
    const auto protocol = protocolDescForKey(protocolKey);
    return protocol ? protocol->packetForKey(packetKey) : nullptr;
}

#pragma once

#include "Communication/Packet/ProtocolDesc.h"

#include <QMap>
#include <QString>

#include <memory>

// The process-wide registry of protocol descriptions by key. It is filled
// once, before the device channel exists, and only read afterwards.
class ProtocolDescs
{
public:
    static ProtocolDescs &defaultInstance();

    // Loads the bundle resource ":/<file>.plist", registers it under its key
    // (replacing a description of the same key) and returns it. A description
    // without key is returned but not registered.
    std::shared_ptr<ProtocolDesc> createProtocolDescWithFile(const QString &file);
    // Registers a description built otherwise, by the same rule.
    void registerProtocolDesc(const std::shared_ptr<ProtocolDesc> &desc);

    std::shared_ptr<ProtocolDesc> protocolDescForKey(const QString &key) const;
    std::shared_ptr<const PacketDesc> packetDescForProtocolKeyAndCmdCode(const QString &protocolKey,
                                                                        const QString &cmd) const;
    std::shared_ptr<const PacketDesc> packetDescForProtocolKeyAndPacketKey(const QString &protocolKey,
                                                                          const QString &packetKey) const;

private:
    ProtocolDescs() = default;

    QMap<QString, std::shared_ptr<ProtocolDesc>> m_protocolDescs;
};

#pragma once

#include "Communication/Packet/ProtocolDesc.h"

#include <QMap>
#include <QString>

#include <memory>

// The registry of protocol descriptions by key. Start-up builds one, fills
// it from the bundle before the device channel exists and installs it; it is
// only read afterwards. Packets find their descriptions in the installed one.
class ProtocolDescs
{
public:
    ProtocolDescs() = default;
    ProtocolDescs(const ProtocolDescs &) = delete;
    ProtocolDescs &operator=(const ProtocolDescs &) = delete;

    // The installed registry (see Platform/Installed.h).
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
    QMap<QString, std::shared_ptr<ProtocolDesc>> m_protocolDescs;
};

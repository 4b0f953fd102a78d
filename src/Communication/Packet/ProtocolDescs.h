#pragma once

#include "Communication/Packet/ProtocolDesc.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>

// The registry of protocol descriptions by key. Start-up builds one, names
// the bundle's descriptions to load (loadLater) and installs it; it is only
// read afterwards, from any thread. Packets find their descriptions in the
// installed one.
//
// Parsing the bundle's descriptions waits until start-up calls load() after
// the first frame; a lookup or a registration that comes earlier parses them
// first, so nobody ever sees a registry without them.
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

    // Notes the bundle resource ":/<file>.plist" to be loaded as
    // createProtocolDescWithFile loads it, on first need: by load(), or by
    // the first lookup or registration. Descriptions noted in turn load in
    // that order.
    void loadLater(const QString &file);
    // Loads what loadLater noted and is not loaded yet (nothing otherwise).
    void load() const;
    // Whether something noted by loadLater still waits.
    bool isLoadPending() const { return m_pending.load(std::memory_order_acquire); }

    std::shared_ptr<ProtocolDesc> protocolDescForKey(const QString &key) const;
    std::shared_ptr<const PacketDesc> packetDescForProtocolKeyAndCmdCode(const QString &protocolKey,
                                                                        const QString &cmd) const;
    std::shared_ptr<const PacketDesc> packetDescForProtocolKeyAndPacketKey(const QString &protocolKey,
                                                                          const QString &packetKey) const;

private:
    void insert(const std::shared_ptr<ProtocolDesc> &desc) const;

    // Filled by the first lookup too, hence mutable; written only under
    // m_loading while m_pending is set, read freely once it is clear.
    mutable QMap<QString, std::shared_ptr<ProtocolDesc>> m_protocolDescs;
    mutable std::mutex m_loading;
    mutable QStringList m_pendingFiles;
    mutable std::atomic<bool> m_pending = false;
};

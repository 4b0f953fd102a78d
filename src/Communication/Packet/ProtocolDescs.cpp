/*
 * Keeps protocol descriptions in a map by key, filled from files noted for later loading and from
 * explicit registrations. Every lookup first runs load(), so noted files are parsed before any
 * answer. The atomic flag gives a fast path without the lock once nothing waits, and the mutex
 * serialises the parsing.
 */
#include "Communication/Packet/ProtocolDescs.h"

#include "Platform/Installed.h"

#include <utility>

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
    // A description loaded later must not replace this one.
    load();
    insert(desc);
}

void ProtocolDescs::insert(const std::shared_ptr<ProtocolDesc> &desc) const
{
    // A null description, or one with an empty key, is dropped. A key already present is replaced,
    // so the later insert wins.
    if (desc && !desc->key().isEmpty())
        m_protocolDescs.insert(desc->key(), desc);
}

void ProtocolDescs::loadLater(const QString &file)
{
    std::lock_guard lock(m_loading);
    m_pendingFiles.append(file);
    m_pending.store(true, std::memory_order_release);
}

void ProtocolDescs::load() const
{
    if (!isLoadPending())
        return;
    std::lock_guard lock(m_loading);
    // std::exchange empties the list, so a thread that waited for the lock finds nothing left and
    // each file is parsed once, in the order noted. Of two files with the same key, the later
    // replaces the earlier.
    for (const QString &file : std::exchange(m_pendingFiles, {}))
        insert(std::make_shared<ProtocolDesc>(file));
    // The flag is cleared only after every insert, with release ordering, so a reader that sees
    // false also sees the filled map.
    m_pending.store(false, std::memory_order_release);
}

std::shared_ptr<ProtocolDesc> ProtocolDescs::protocolDescForKey(const QString &key) const
{
    load();
    // QMap::value gives a null pointer for an unknown key.
    return m_protocolDescs.value(key);
}

std::shared_ptr<const PacketDesc> ProtocolDescs::packetDescForProtocolKeyAndCmdCode(const QString &protocolKey,
                                                                                   const QString &cmd) const
{
    const auto protocol = protocolDescForKey(protocolKey);
    // An unknown protocol key gives null without a search for the code.
    return protocol ? protocol->packetDescForCmdCode(cmd) : nullptr;
}

std::shared_ptr<const PacketDesc> ProtocolDescs::packetDescForProtocolKeyAndPacketKey(const QString &protocolKey,
                                                                                     const QString &packetKey) const
{
    const auto protocol = protocolDescForKey(protocolKey);
    return protocol ? protocol->packetForKey(packetKey) : nullptr;
}

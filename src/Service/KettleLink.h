#pragma once

#include "Communication/Channel.h"

#include <QString>

#include <functional>
#include <optional>

class Packet;

// What a kettle needs from the registry that lists it, and nothing more: the
// installation's app id (part of the kettle's reply topic and of every
// request) and a way to write a request and hear how it ends. The registry
// owns the link; kettles hold it weakly, so a kettle that outlives its
// registry finds no link and its requests end at once.
class KettleLink
{
public:
    using AppIdSource = std::function<std::optional<QString>()>;
    // Writes the packet and lets the callback wait for its reply; false when
    // nothing could be written, and the callback is then never called.
    using Sender = std::function<bool(Packet &packet, Channel::ReplyCallback callback)>;

    KettleLink(AppIdSource appId, Sender sender);

    std::optional<QString> appId() const { return m_appId(); }
    bool sendPacketCallback(Packet &packet, Channel::ReplyCallback callback) const
    {
        return m_sender(packet, std::move(callback));
    }

private:
    AppIdSource m_appId;
    Sender m_sender;
};

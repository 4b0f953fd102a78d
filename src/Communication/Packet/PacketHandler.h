#pragma once

#include "Communication/Packet/DecodeFailureLog.h"
#include "Communication/TransPort/PortData.h"

#include <QByteArray>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class Packet;

// The codec between packets and the units a transport moves. The base writes
// a packet's raw content unchanged and reads a unit into a packet's raw
// content; it keeps a frame buffer for stream codecs.
class PacketHandler
{
public:
    using PacketCallback = std::function<void(const std::shared_ptr<Packet> &packet)>;

    PacketHandler() = default;
    virtual ~PacketHandler() = default;

    PacketHandler(const PacketHandler &) = delete;
    PacketHandler &operator=(const PacketHandler &) = delete;

    // Keeps the dictionary; a non-empty one sets isSyncSend, resendNum and
    // sendTimeout from its entries of those names.
    void setProperties(const QVariantMap &properties);
    QVariantMap properties() const { return m_properties; }

    // The unit to send, or none when the packet must not be sent. The encoder
    // may fill in parameters it owns (the command byte).
    virtual std::optional<PortData> encode(Packet &packet);
    // Calls the callback with each packet read from the unit (the base: one).
    virtual void decode(const PortData &data, const PacketCallback &callback);

    bool isSyncSend() const { return m_isSyncSend; }
    void setIsSyncSend(bool isSyncSend) { m_isSyncSend = isSyncSend; }
    qint64 resendNum() const { return m_resendNum; }
    void setResendNum(qint64 resendNum) { m_resendNum = resendNum; }
    qint64 sendTimeout() const { return m_sendTimeout; }
    void setSendTimeout(qint64 sendTimeout) { m_sendTimeout = sendTimeout; }

    // Stream codecs gather partial frames here, up to maxBufferLength bytes.
    QByteArray &frameBuffer() { return m_frameBuffer; }
    qint32 maxBufferLength() const { return m_maxBufferLength; }

    // Where decoders report the units they could not read.
    DecodeFailureLog &decodeFailureLog() { return m_decodeFailureLog; }

private:
    QVariantMap m_properties;
    QByteArray m_frameBuffer;
    qint32 m_maxBufferLength = 8192;
    bool m_isSyncSend = false;
    qint64 m_resendNum = 0;
    qint64 m_sendTimeout = 0;
    DecodeFailureLog m_decodeFailureLog;
};

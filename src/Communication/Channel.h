#pragma once

#include "Communication/TransPort/TransportDelegate.h"

#include <QHash>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Packet;
class PacketHandler;
class TransPort;

// Binds one transport and one packet handler under an id and is the
// transport's delegate. It sends packets, hands each reply to the callback of
// the request that caused it (matched by sync key), and posts everything else
// as in-process messages: an unexpected packet as "ReceivePacket", a
// connection change as "ChannelConnect".
//
// A channel lives on one thread (the main thread): its transport reports
// there, and callers send from there.
class Channel : public TransportDelegate
{
public:
    // How a request ends for its caller: the reply; replaced by a newer
    // request under the same key that was sent; no reply within the reply
    // time-out; or the channel was destroyed or replaced while it waited.
    enum class ReplyOutcome { Reply, Superseded, TimedOut, ChannelGone };
    // The packet is the reply for ReplyOutcome::Reply and null otherwise.
    using ReplyCallback = std::function<void(ReplyOutcome outcome, const std::shared_ptr<Packet> &packet)>;
    using Callback = std::function<void()>;

    explicit Channel(const QString &channelId);
    Channel(const QString &channelId, std::shared_ptr<TransPort> transport,
            std::shared_ptr<PacketHandler> packetHandler);
    ~Channel() override;
    Channel(const Channel &) = delete;
    Channel &operator=(const Channel &) = delete;

    // Keeps both and becomes the transport's delegate.
    void setTransportPacketHandler(std::shared_ptr<TransPort> transport,
                                   std::shared_ptr<PacketHandler> packetHandler);

    // True at once when connected; otherwise the transport's open.
    bool open();
    // When connected, calls the callback at once; otherwise keeps it for the
    // first connection report and opens. False when the transport cannot
    // open: the callback is then dropped, never called.
    bool openWithCallback(Callback callback);
    bool close();
    bool closeWithCallback(Callback callback);
    bool isConnected() const;

    // How a send ends at once: written; refused by the packet handler (a
    // value its layout cannot hold, which no retry mends); or not written
    // (no transport or handler, the link down).
    enum class SendResult { Sent, Unencodable, NotWritten };

    // Encodes and writes the packet. With a callback, the callback waits under
    // the packet's sync key (computed after encoding, which fills in the
    // command code) from before the write, so that a fast reply finds it. A
    // request under a key that is already waited on replaces the older
    // waiter once it has been written; the older one then hears
    // ReplyOutcome::Superseded. Unless Sent, the callback is never called
    // and an older waiter under the key goes on waiting.
    SendResult sendPacketCallback(Packet &packet, ReplyCallback callback = {});
    // sendPacketCallback(), true when Sent.
    bool sendDataCallback(Packet &packet, ReplyCallback callback = {})
    {
        return sendPacketCallback(packet, std::move(callback)) == SendResult::Sent;
    }

    // Lets the callback wait under the key (a null key stores nothing).
    void setAsyncSendCallbackForKey(ReplyCallback callback, const QString &key);
    // Takes the callback waiting under the key out of the table; empty when
    // none waits.
    ReplyCallback getAsyncCallback(const QString &key);
    // Tells every waiter ReplyOutcome::ChannelGone and empties the table:
    // for a channel that is being replaced or destroyed, whose replies
    // nobody will read.
    void cancelAllWaiters();

    // How long a callback waits for its reply; REPLY_TIMEOUT_MS by default.
    std::chrono::milliseconds replyTimeout() const { return m_replyTimeout; }
    void setReplyTimeout(std::chrono::milliseconds timeout) { m_replyTimeout = timeout; }

    void onTransportDidConnect(TransPort *transport) override;
    void onTransportDidDisconnected(TransPort *transport) override;
    void onTransportDidReceivedData(TransPort *transport, const PortData &data) override;

    QString channelId() const { return m_channelId; }
    void setChannelId(const QString &channelId) { m_channelId = channelId; }
    std::shared_ptr<TransPort> transport() const { return m_transport; }
    std::shared_ptr<PacketHandler> packetHandler() const { return m_packetHandler; }
    Callback openCallback() const { return m_openCallback; }
    void setOpenCallback(Callback callback) { m_openCallback = std::move(callback); }
    Callback closeCallback() const { return m_closeCallback; }
    void setCloseCallback(Callback callback) { m_closeCallback = std::move(callback); }

private:
    using Clock = std::chrono::steady_clock;

    struct Waiter
    {
        ReplyCallback callback;
        quint64 serial = 0;
        Clock::time_point deadline;
    };

    // Stores the waiter and returns its serial, handing back the waiter it
    // displaces (if any) untold and with its deadline unchanged.
    quint64 storeWaiter(ReplyCallback callback, const QString &key, std::optional<Waiter> &displaced);
    // Takes the waiter under the key, when it is the one with that serial
    // (0: whichever waits).
    ReplyCallback takeWaiter(const QString &key, quint64 serial);
    static void supersede(Waiter waiter);
    // Tells the waiters whose time is up, then sets the timer for the next.
    void expireWaiters();
    // Makes the timer fire by the deadline.
    void armReplyTimer(Clock::time_point deadline);
    void postConnectionChange(bool isConnect) const;

    QString m_channelId;
    std::shared_ptr<TransPort> m_transport;
    std::shared_ptr<PacketHandler> m_packetHandler;
    QHash<QString, Waiter> m_waiters;
    quint64 m_lastSerial = 0;
    std::chrono::milliseconds m_replyTimeout;
    bool m_isOpening = false;
    bool m_isClosing = false;
    Callback m_openCallback;
    Callback m_closeCallback;
    // One timer for every waiter, due at the earliest deadline (or earlier,
    // for a waiter answered since): a request costs no timer of its own.
    QTimer m_replyTimer;
    Clock::time_point m_replyTimerDeadline;
};

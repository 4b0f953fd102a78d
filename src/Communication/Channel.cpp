#include "Communication/Channel.h"

#include "Communication/Packet/Packet.h"
#include "Communication/Packet/PacketHandler.h"
#include "Communication/TransPort/PortData.h"
#include "Communication/TransPort/TransPort.h"
#include "Platform/AppSettings.h"
#include "Utils/Message/Message.h"

#include <QTimer>

#include <algorithm>
#include <tuple>
#include <vector>

Channel::Channel(const QString &channelId)
    : m_channelId(channelId)
    , m_replyTimeout(AppSettings::intValue(QStringLiteral("REPLY_TIMEOUT_MS"), 10000))
{
    m_replyTimer.setSingleShot(true);
    QObject::connect(&m_replyTimer, &QTimer::timeout, &m_replyTimer, [this] { expireWaiters(); });
}

Channel::Channel(const QString &channelId, std::shared_ptr<TransPort> transport,
                 std::shared_ptr<PacketHandler> packetHandler)
    : Channel(channelId)
{
    setTransportPacketHandler(std::move(transport), std::move(packetHandler));
}

Channel::~Channel()
{
    if (m_transport && m_transport->delegate() == this)
        m_transport->setDelegate(nullptr);
    // Nothing is sent from here on, so a waiter told below cannot leave a
    // new one behind in a table that is about to go.
    m_transport.reset();
    m_packetHandler.reset();
    cancelAllWaiters();
}

void Channel::setTransportPacketHandler(std::shared_ptr<TransPort> transport,
                                        std::shared_ptr<PacketHandler> packetHandler)
{
    m_transport = std::move(transport);
    m_packetHandler = std::move(packetHandler);
    if (m_transport)
        m_transport->setDelegate(this);
}

bool Channel::open()
{
    if (isConnected())
        return true;
    return m_transport && m_transport->open();
}

bool Channel::openWithCallback(Callback callback)
{
    if (isConnected()) {
        if (callback)
            callback();
        return true;
    }
    m_isOpening = true;
    m_openCallback = std::move(callback);
    if (open())
        return true;
    // No connection is on its way to call it.
    m_isOpening = false;
    m_openCallback = {};
    return false;
}

bool Channel::close()
{
    return !isConnected() || m_transport->close();
}

bool Channel::closeWithCallback(Callback callback)
{
    if (!isConnected()) {
        if (callback)
            callback();
        return true;
    }
    m_isClosing = true;
    m_closeCallback = std::move(callback);
    return close();
}

bool Channel::isConnected() const
{
    return m_transport && m_transport->connected();
}

Channel::SendResult Channel::sendPacketCallback(Packet &packet, ReplyCallback callback)
{
    if (!m_transport || !m_packetHandler)
        return SendResult::NotWritten;
    const std::optional<PortData> unit = m_packetHandler->encode(packet);
    if (!unit)
        return SendResult::Unencodable;
    QString key;
    quint64 serial = 0;
    std::optional<Waiter> displaced;
    if (callback) {
        key = packet.getSyncKey();
        serial = storeWaiter(std::move(callback), key, displaced);
    }
    if (m_transport->write(*unit)) {
        if (displaced)
            supersede(std::move(*displaced));
        return SendResult::Sent;
    }
    // Not sent: no reply will come, and the caller learns it from the result.
    // The request it would have replaced was sent and goes on waiting for its
    // reply, with its own deadline.
    if (serial != 0) {
        takeWaiter(key, serial);
        if (displaced) {
            if (m_waiters.contains(key))
                supersede(std::move(*displaced));
            else
                m_waiters.emplace(key, std::move(*displaced));
        }
    }
    return SendResult::NotWritten;
}

void Channel::setAsyncSendCallbackForKey(ReplyCallback callback, const QString &key)
{
    if (key.isNull() || !callback)
        return;
    std::optional<Waiter> displaced;
    storeWaiter(std::move(callback), key, displaced);
    if (displaced)
        supersede(std::move(*displaced));
}

Channel::ReplyCallback Channel::getAsyncCallback(const QString &key)
{
    return takeWaiter(key, 0);
}

void Channel::cancelAllWaiters()
{
    // The table is emptied first: a waiter told may send again or look up a
    // key. They are told in the order they began to wait.
    std::vector<Waiter> waiters;
    waiters.reserve(std::size_t(m_waiters.size()));
    for (auto it = m_waiters.begin(); it != m_waiters.end(); ++it)
        waiters.push_back(std::move(*it));
    m_waiters.clear();
    std::sort(waiters.begin(), waiters.end(),
              [](const Waiter &a, const Waiter &b) { return a.serial < b.serial; });
    for (Waiter &waiter : waiters)
        waiter.callback(ReplyOutcome::ChannelGone, nullptr);
}

quint64 Channel::storeWaiter(ReplyCallback callback, const QString &key, std::optional<Waiter> &displaced)
{
    const quint64 serial = ++m_lastSerial;
    const Clock::time_point deadline = Clock::now() + m_replyTimeout;
    if (const auto found = m_waiters.find(key); found != m_waiters.end()) {
        displaced = std::move(*found);
        m_waiters.erase(found);
    }
    m_waiters.emplace(key, Waiter{std::move(callback), serial, deadline});
    armReplyTimer(deadline);
    return serial;
}

void Channel::supersede(Waiter waiter)
{
    waiter.callback(ReplyOutcome::Superseded, nullptr);
}

void Channel::armReplyTimer(Clock::time_point deadline)
{
    if (m_replyTimer.isActive() && m_replyTimerDeadline <= deadline)
        return;
    m_replyTimerDeadline = deadline;
    m_replyTimer.start(std::max(std::chrono::milliseconds(0),
                                std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now())));
}

void Channel::expireWaiters()
{
    // A coarse timer may fire a little early: a waiter whose deadline is not
    // quite reached waits for the next round.
    const Clock::time_point now = Clock::now();
    std::vector<Waiter> expired;
    std::optional<Clock::time_point> next;
    for (auto it = m_waiters.begin(); it != m_waiters.end();) {
        if (it->deadline <= now) {
            expired.push_back(std::move(*it));
            it = m_waiters.erase(it);
        } else {
            next = next ? std::min(*next, it->deadline) : it->deadline;
            ++it;
        }
    }
    if (next)
        armReplyTimer(*next);
    // A late round (a busy main thread) ends several waiters at once: they are
    // told in the order their time ran out, as punctual rounds would have.
    std::sort(expired.begin(), expired.end(), [](const Waiter &a, const Waiter &b) {
        return std::tie(a.deadline, a.serial) < std::tie(b.deadline, b.serial);
    });
    for (Waiter &waiter : expired)
        waiter.callback(ReplyOutcome::TimedOut, nullptr);
}

Channel::ReplyCallback Channel::takeWaiter(const QString &key, quint64 serial)
{
    const auto found = m_waiters.find(key);
    if (found == m_waiters.end() || (serial != 0 && found->serial != serial))
        return {};
    ReplyCallback callback = std::move(found->callback);
    m_waiters.erase(found);
    return callback;
}

void Channel::onTransportDidConnect(TransPort *)
{
    if (m_isOpening && m_openCallback) {
        m_isOpening = false;
        m_openCallback();
    }
    postConnectionChange(true);
}

void Channel::onTransportDidDisconnected(TransPort *)
{
    if (m_isClosing && m_closeCallback) {
        m_isClosing = false;
        m_closeCallback();
    }
    postConnectionChange(false);
}

void Channel::onTransportDidReceivedData(TransPort *, const PortData &data)
{
    if (!m_packetHandler)
        return;
    m_packetHandler->decode(data, [this](const std::shared_ptr<Packet> &packet) {
        // Only a reply answers a waiter: a request of the same code arriving
        // on this installation's topics has the same key but is not one.
        if (packet->isReply()) {
            if (const ReplyCallback waiting = getAsyncCallback(packet->getSyncKey())) {
                waiting(ReplyOutcome::Reply, packet);
                return;
            }
        }
        Message message;
        message.setName(ReceivePacketMessage);
        message.setParamValueForKey(m_channelId, QStringLiteral("channelId"));
        message.setParamValueForKey(QVariant::fromValue(packet), QStringLiteral("packet"));
        message.postNotification();
    });
}

void Channel::postConnectionChange(bool isConnect) const
{
    Message message;
    message.setName(ChannelConnectMessage);
    message.setParamValueForKey(m_channelId, QStringLiteral("channelId"));
    message.setParamValueForKey(isConnect, QStringLiteral("isConnect"));
    message.postNotification();
}

#include "Communication/TransPort/Mqtt/MqttPort.h"

#include "Communication/TransPort/Mqtt/HostLookup.h"
#include "Communication/TransPort/Mqtt/Mosquitto.h"
#include "Communication/TransPort/PortData.h"
#include "Communication/TransPort/TransportDelegate.h"
#include "Platform/AppSettings.h"
#include "Platform/Scheduler.h"

#include <QLoggingCategory>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

Q_LOGGING_CATEGORY(lcMqtt, "kettle.mqtt")

namespace {

using Clock = std::chrono::steady_clock;

constexpr int KeepAliveSeconds = 30;
constexpr std::chrono::seconds KeepAlive(KeepAliveSeconds);
constexpr std::chrono::seconds ReconnectDelay(1);

} // namespace

MqttPort::MqttPort(MosquittoLoader &loader)
    : m_loader(loader)
    , m_host(AppSettings::value(QStringLiteral("BROKER_HOST")))
    , m_port(quint16(AppSettings::intValue(QStringLiteral("BROKER_PORT"), 1883)))
    , m_userName(AppSettings::value(QStringLiteral("BROKER_USER")))
    , m_password(AppSettings::value(QStringLiteral("BROKER_PASSWORD")))
    , m_wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (m_wakeFd < 0)
        qCWarning(lcMqtt) << "MQTT loop wake-up could not be created:" << qt_error_string(errno);
}

MqttPort::~MqttPort()
{
    stopClient();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

bool MqttPort::open()
{
    if (m_client) {
        stopClient();
        if (connected()) {
            setConnected(false);
            if (delegate())
                delegate()->onTransportDidDisconnected(this);
        }
    }
    m_topics = QStringList();
    m_pendingAcknowledgements.clear();
    m_failureLogged = false;

    if (m_wakeFd < 0)
        return false;
    // Without its plugin the broker cannot be reached, as when no client can
    // be made. Loaded here, the first port to open pays for it, after the
    // first frame; only the main thread writes this, while no loop runs.
    m_mosquitto = m_loader.library();
    if (!m_mosquitto)
        return false;
    const QByteArray id = m_clientId.toUtf8();
    m_client = m_mosquitto->newClient(id.isEmpty() ? nullptr : id.constData(), true, this);
    if (!m_client) {
        qCWarning(lcMqtt) << "MQTT client could not be created";
        return false;
    }
    m_mosquitto->intOption(m_client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V31);
    m_mosquitto->intOption(m_client, MOSQ_OPT_TCP_NODELAY, 1);
    m_mosquitto->usernamePwSet(m_client, m_userName.toUtf8().constData(), m_password.toUtf8().constData());
    // Publications and subscriptions are queued on this thread and written
    // by the loop thread.
    m_mosquitto->threadedSet(m_client, true);
    m_mosquitto->connectCallbackSet(m_client, &MqttPort::onConnect);
    m_mosquitto->disconnectCallbackSet(m_client, &MqttPort::onDisconnect);
    m_mosquitto->messageCallbackSet(m_client, &MqttPort::onMessage);
    m_mosquitto->subscribeCallbackSet(m_client, &MqttPort::onSubscribe);
    m_mosquitto->unsubscribeCallbackSet(m_client, &MqttPort::onUnsubscribe);

    setIsOpen(true);
    m_loop = std::thread(&MqttPort::runLoop, this, m_client, m_host.toUtf8(), int(m_port));
    return true;
}

void MqttPort::runLoop(mosquitto *client, const QByteArray &host, int port)
{
    // Only this thread connects, so the name lookup and the TCP connection
    // never hold up the main thread. A lost, failed or refused connection
    // is tried again a second later.
    bool connecting = false;
    Clock::time_point lastIn;
    Clock::time_point lastOut;
    while (!m_stop) {
        if (!connecting) {
            // The name is looked up afresh for every attempt, as libmosquitto
            // would, but outside libmosquitto and outside the lock below: a
            // slow name server must not hold up a stop or close.
            const std::optional<QByteArray> address = lookUp(host);
            if (m_stop || m_closing)
                return;
            int result = MOSQ_ERR_EAI;
            if (address) {
                // Under the lock that a stop or close is flagged under: either
                // this sees the flag, or the attempt is under way before the
                // stop's or close's DISCONNECT is queued. With a numeric
                // address the call only opens a non-blocking socket and
                // queues the CONNECT, so the lock is held for no time.
                std::lock_guard lock(m_connectMutex);
                if (m_stop || m_closing)
                    return;
                result = m_mosquitto->connectAsync(client, address->constData(), port, KeepAliveSeconds);
            }
            if (result != MOSQ_ERR_SUCCESS) {
                toMainThread([this, generation = m_generation, result] { handleAttemptFailure(generation, result); });
                waitUnlessStopped(ReconnectDelay);
                continue;
            }
            connecting = true;
            lastIn = lastOut = Clock::now();
        }
        if (moveBytes(client, lastIn, lastOut) != MOSQ_ERR_SUCCESS) {
            connecting = false;
            if (m_closing)
                return;
            waitUnlessStopped(ReconnectDelay);
        }
    }
    // Stopped: the stop's DISCONNECT, queued under the lock, goes out if the
    // socket takes it at once.
    { std::lock_guard lock(m_connectMutex); }
    if (m_mosquitto->socket(client) >= 0)
        m_mosquitto->loopWrite(client, 1);
}

std::optional<QByteArray> MqttPort::lookUp(const QByteArray &host)
{
    HostLookup lookup(host);
    while (!m_stop && !m_closing && lookup.readyFd() >= 0) {
        pollfd waits[2] = {{m_wakeFd, POLLIN, 0}, {lookup.readyFd(), POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0 && errno != EINTR)
            return std::nullopt;
        if (waits[0].revents & POLLIN)
            takeWakeUps();
        if (waits[1].revents & POLLIN)
            break;
    }
    return lookup.address();
}

int MqttPort::moveBytes(mosquitto *client, Clock::time_point &lastIn, Clock::time_point &lastOut)
{
    const int socket = m_mosquitto->socket(client);
    if (socket < 0)
        return MOSQ_ERR_NO_CONN;
    // libmosquitto pings (or gives up on an unanswered ping) once nothing has
    // gone out or come in for a keep-alive period; its clock counts whole
    // seconds, hence the second more. An idle connection sleeps till then.
    const Clock::time_point keepAliveDue = std::min(lastIn, lastOut) + KeepAlive + std::chrono::seconds(1);
    const auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(keepAliveDue - Clock::now());
    pollfd waits[2] = {{m_wakeFd, POLLIN, 0},
                       {socket, short(POLLIN | (m_mosquitto->wantWrite(client) ? POLLOUT : 0)), 0}};
    if (::poll(waits, 2, int(std::max<qint64>(timeout.count(), 0))) < 0) {
        if (errno == EINTR)
            return MOSQ_ERR_SUCCESS;
        // The connection ends here, unseen by libmosquitto, which reports
        // only the losses it finds itself: this one is reported as they are.
        toMainThread([this, generation = m_generation] { handleDisconnect(generation); });
        return MOSQ_ERR_ERRNO;
    }

    const Clock::time_point now = Clock::now();
    if (waits[1].revents & (POLLIN | POLLHUP | POLLERR)) {
        // Every packet waiting, in one round: libmosquitto reads one a call
        // and, like its own loop, tells by errno when the socket ran dry.
        do {
            errno = 0;
            const int result = m_mosquitto->loopRead(client, 1);
            if (result != MOSQ_ERR_SUCCESS || m_mosquitto->socket(client) != socket)
                return result;
        } while (errno != EAGAIN && errno != EWOULDBLOCK);
        lastIn = now;
    }
    bool write = waits[1].revents & POLLOUT;
    if (waits[0].revents & POLLIN) {
        takeWakeUps();
        write = true;
    }
    if (write) {
        const int result = m_mosquitto->loopWrite(client, 1);
        if (result != MOSQ_ERR_SUCCESS || m_mosquitto->socket(client) != socket)
            return result;
        lastOut = now;
    }
    if (now >= keepAliveDue)
        lastIn = lastOut = now; // a ping went out, or the connection ends here
    return m_mosquitto->loopMisc(client);
}

void MqttPort::waitUnlessStopped(std::chrono::milliseconds duration)
{
    const Clock::time_point end = Clock::now() + duration;
    while (!m_stop) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0)
            return;
        pollfd wait{m_wakeFd, POLLIN, 0};
        if (::poll(&wait, 1, int(left.count())) > 0)
            takeWakeUps();
    }
}

void MqttPort::wakeLoop() const
{
    const quint64 one = 1;
    [[maybe_unused]] const auto written = ::write(m_wakeFd, &one, sizeof one);
}

void MqttPort::wakeLoopForPacket()
{
    // A packet queued while a wake-up is pending is written by the round it
    // wakes: the loop clears the flag before it writes.
    if (!m_wakePending.exchange(true))
        wakeLoop();
}

void MqttPort::takeWakeUps()
{
    // The counter first, then the flag: a wake-up counted after the flag was
    // cleared would otherwise be taken here while the flag it went with
    // stays set, and no packet queued later would wake the loop again.
    quint64 count = 0;
    [[maybe_unused]] const auto read = ::read(m_wakeFd, &count, sizeof count);
    m_wakePending = false;
}

bool MqttPort::close()
{
    if (!m_client)
        return true;
    setIsOpen(false);
    // A connected client sends its DISCONNECT and reports; one that is still
    // trying is stopped at once, as there is nothing to report.
    if (connected()) {
        {
            std::lock_guard lock(m_connectMutex);
            m_closing = true;
            m_mosquitto->disconnect(m_client);
        }
        wakeLoop();
    } else {
        stopClient();
    }
    return true;
}

bool MqttPort::write(const PortData &data)
{
    const QString topic = data.tag.toString();
    if (!m_client || !connected() || topic.isEmpty())
        return false;
    if (m_mosquitto->publish(m_client, nullptr, topic.toUtf8().constData(), int(data.data.size()),
                          data.data.constData(), 0, false)
        != MOSQ_ERR_SUCCESS)
        return false;
    wakeLoopForPacket();
    return true;
}

void MqttPort::subscribeTopic(const QString &topic)
{
    if (!m_topics || m_topics->contains(topic))
        return;
    m_topics->append(topic);
    if (connected())
        sendSubscribe(topic);
}

void MqttPort::unsubscribeTopic(const QString &topic)
{
    if (m_topics)
        m_topics->removeAll(topic);
    int mid = 0;
    if (connected()
        && m_mosquitto->unsubscribe(m_client, &mid, topic.toUtf8().constData()) == MOSQ_ERR_SUCCESS) {
        m_pendingAcknowledgements.insert(mid, QStringLiteral("Unsubsribe Topic:") + topic);
        wakeLoopForPacket();
    }
}

void MqttPort::sendSubscribe(const QString &topic)
{
    int mid = 0;
    if (m_mosquitto->subscribe(m_client, &mid, topic.toUtf8().constData(), 0) == MOSQ_ERR_SUCCESS) {
        m_pendingAcknowledgements.insert(mid, QStringLiteral("subscribe Topic:") + topic);
        wakeLoopForPacket();
    }
}

void MqttPort::stopClient()
{
    if (!m_client)
        return;
    {
        std::lock_guard lock(m_connectMutex);
        m_stop = true;
        m_mosquitto->disconnect(m_client);
    }
    wakeLoop();
    if (m_loop.joinable())
        m_loop.join();
    m_mosquitto->destroy(m_client);
    m_client = nullptr;
    ++m_generation;
    m_stop = false;
    m_closing = false;
}

void MqttPort::toMainThread(std::function<void()> job)
{
    // The hand-over goes through locks the thread sanitizer sees (this one
    // and the scheduler's); the weak token drops deliveries that arrive
    // after the port is gone. Both ends of the token are only touched on the
    // main thread or while the loop thread is known to run.
    bool first = false;
    {
        std::lock_guard lock(m_eventsMutex);
        first = m_events.empty();
        m_events.push_back(std::move(job));
    }
    if (first) {
        Scheduler::mainThread().schedule([this, alive = std::weak_ptr<const char>(m_alive)] {
            if (alive.lock())
                deliverEvents();
        });
    }
}

void MqttPort::deliverEvents()
{
    std::vector<std::function<void()>> events;
    {
        std::lock_guard lock(m_eventsMutex);
        events.swap(m_events);
    }
    // A delegate may let go of the port while it hears of an event.
    const std::weak_ptr<const char> alive = m_alive;
    for (const auto &event : events) {
        if (!alive.lock())
            return;
        event();
    }
}

// The callbacks run on the loop thread of the client in place, whose
// generation cannot change while it runs.
void MqttPort::onConnect(mosquitto *, void *self, int result)
{
    auto *port = static_cast<MqttPort *>(self);
    port->toMainThread([port, generation = port->m_generation, result] { port->handleConnect(generation, result); });
}

void MqttPort::onDisconnect(mosquitto *, void *self, int)
{
    auto *port = static_cast<MqttPort *>(self);
    port->toMainThread([port, generation = port->m_generation] { port->handleDisconnect(generation); });
}

void MqttPort::onMessage(mosquitto *, void *self, const mosquitto_message *message)
{
    auto *port = static_cast<MqttPort *>(self);
    PortData data{QByteArray(static_cast<const char *>(message->payload), message->payloadlen),
                  QString::fromUtf8(message->topic)};
    port->toMainThread([port, generation = port->m_generation, data = std::move(data)] {
        port->handleMessage(generation, data);
    });
}

void MqttPort::onSubscribe(mosquitto *, void *self, int mid, int, const int *)
{
    auto *port = static_cast<MqttPort *>(self);
    port->toMainThread([port, generation = port->m_generation, mid] { port->handleAcknowledgement(generation, mid); });
}

void MqttPort::onUnsubscribe(mosquitto *, void *self, int mid)
{
    auto *port = static_cast<MqttPort *>(self);
    port->toMainThread([port, generation = port->m_generation, mid] { port->handleAcknowledgement(generation, mid); });
}

void MqttPort::handleAttemptFailure(quint64 generation, int result)
{
    if (generation != m_generation || m_failureLogged)
        return;
    qCWarning(lcMqtt) << "MQTT connection attempt failed, retrying:" << m_mosquitto->strerror(result);
    m_failureLogged = true;
}

void MqttPort::handleConnect(quint64 generation, int result)
{
    if (generation != m_generation || !isOpen())
        return;
    if (result != 0) {
        // Refused (bad credentials, unknown id...): the loop keeps trying;
        // say so once until a connection succeeds.
        if (!m_failureLogged)
            qCWarning(lcMqtt) << "MQTT broker refused the connection:" << m_mosquitto->connackString(result);
        m_failureLogged = true;
        return;
    }
    m_failureLogged = false;
    setConnected(true);
    // Acknowledgements of the previous connection never come.
    m_pendingAcknowledgements.clear();
    for (const QString &topic : *m_topics)
        sendSubscribe(topic);
    qCInfo(lcMqtt).noquote() << QStringLiteral("MQTT client is connected with id %1").arg(m_clientId);
    if (delegate())
        delegate()->onTransportDidConnect(this);
}

void MqttPort::handleDisconnect(quint64 generation)
{
    if (generation != m_generation)
        return;
    const bool closing = !isOpen();
    if (closing)
        stopClient();
    // A failed or refused attempt is no change of the connection.
    if (!connected())
        return;
    setConnected(false);
    if (closing)
        qCInfo(lcMqtt).noquote() << QStringLiteral("MQTT client is disconnected with id %1").arg(m_clientId);
    else
        qCInfo(lcMqtt) << "MQTT client disconnencted";
    if (delegate())
        delegate()->onTransportDidDisconnected(this);
}

void MqttPort::handleMessage(quint64 generation, const PortData &data)
{
    if (generation == m_generation && delegate())
        delegate()->onTransportDidReceivedData(this, data);
}

void MqttPort::handleAcknowledgement(quint64 generation, int mid)
{
    if (generation != m_generation)
        return;
    const QString line = m_pendingAcknowledgements.take(mid);
    if (!line.isEmpty())
        qCInfo(lcMqtt).noquote() << line;
}

#include "Communication/TransPort/Mqtt/MqttPort.h"

#include "Communication/TransPort/PortData.h"
#include "Communication/TransPort/TransportDelegate.h"
#include "Platform/AppSettings.h"
#include "Platform/Scheduler.h"

#include <QLoggingCategory>

#include <mosquitto.h>

Q_LOGGING_CATEGORY(lcMqtt, "kettle.mqtt")

namespace {

constexpr int KeepAliveSeconds = 30;
constexpr std::chrono::seconds ReconnectDelay(1);
// The longest the loop waits for traffic. It need not look at its stop flags
// while it waits: a stop or close sends DISCONNECT, and every packet queued
// wakes libmosquitto's wait at once, as does its keep-alive ping when due.
// So an idle connection does not wake the process.
constexpr int LoopTimeoutMs = KeepAliveSeconds * 1000;

} // namespace

MqttPort::MqttPort()
    : m_host(AppSettings::value(QStringLiteral("BROKER_HOST")))
    , m_port(quint16(AppSettings::intValue(QStringLiteral("BROKER_PORT"), 1883)))
    , m_userName(AppSettings::value(QStringLiteral("BROKER_USER")))
    , m_password(AppSettings::value(QStringLiteral("BROKER_PASSWORD")))
{
    static std::once_flag libraryReady;
    std::call_once(libraryReady, [] { mosquitto_lib_init(); });
}

MqttPort::~MqttPort()
{
    stopClient();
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

    const QByteArray id = m_clientId.toUtf8();
    m_client = mosquitto_new(id.isEmpty() ? nullptr : id.constData(), true, this);
    if (!m_client) {
        qCWarning(lcMqtt) << "MQTT client could not be created";
        return false;
    }
    mosquitto_int_option(m_client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V31);
    mosquitto_int_option(m_client, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_username_pw_set(m_client, m_userName.toUtf8().constData(), m_password.toUtf8().constData());
    // Publications and subscriptions come from this thread while the loop
    // thread moves the bytes.
    mosquitto_threaded_set(m_client, true);
    mosquitto_connect_callback_set(m_client, &MqttPort::onConnect);
    mosquitto_disconnect_callback_set(m_client, &MqttPort::onDisconnect);
    mosquitto_message_callback_set(m_client, &MqttPort::onMessage);
    mosquitto_subscribe_callback_set(m_client, &MqttPort::onSubscribe);
    mosquitto_unsubscribe_callback_set(m_client, &MqttPort::onUnsubscribe);

    setIsOpen(true);
    m_loop = std::thread(&MqttPort::runLoop, this, m_client, m_host.toUtf8(), int(m_port));
    return true;
}

void MqttPort::runLoop(mosquitto *client, const QByteArray &host, int port)
{
    // Only this thread connects, so the name lookup and the TCP connection
    // never hold up the main thread. A lost, failed or refused connection
    // is tried again a second later.
    bool started = false;
    bool connecting = false;
    while (!m_stop) {
        if (!connecting) {
            int result = MOSQ_ERR_SUCCESS;
            {
                // Under the lock that a stop or close is flagged under: either
                // this sees the flag, or the connection is tried first and the
                // stop's DISCONNECT then finds a socket to wake the loop with.
                std::lock_guard lock(m_wakeMutex);
                if (m_stop || m_closing)
                    return;
                result = started ? mosquitto_reconnect_async(client)
                                 : mosquitto_connect_async(client, host.constData(), port, KeepAliveSeconds);
            }
            started = true;
            if (result != MOSQ_ERR_SUCCESS) {
                toMainThread([this, generation = m_generation, result] { handleAttemptFailure(generation, result); });
                waitUnlessStopped(ReconnectDelay);
                continue;
            }
            connecting = true;
        }
        if (mosquitto_loop(client, LoopTimeoutMs, 1) != MOSQ_ERR_SUCCESS) {
            connecting = false;
            if (m_closing)
                return;
            waitUnlessStopped(ReconnectDelay);
        }
    }
}

void MqttPort::waitUnlessStopped(std::chrono::milliseconds duration)
{
    std::unique_lock lock(m_wakeMutex);
    m_wake.wait_for(lock, duration, [this] { return m_stop.load(); });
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
            std::lock_guard lock(m_wakeMutex);
            m_closing = true;
        }
        mosquitto_disconnect(m_client);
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
    return mosquitto_publish(m_client, nullptr, topic.toUtf8().constData(), int(data.data.size()),
                             data.data.constData(), 0, false)
           == MOSQ_ERR_SUCCESS;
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
        && mosquitto_unsubscribe(m_client, &mid, topic.toUtf8().constData()) == MOSQ_ERR_SUCCESS)
        m_pendingAcknowledgements.insert(mid, QStringLiteral("Unsubsribe Topic:") + topic);
}

void MqttPort::sendSubscribe(const QString &topic)
{
    int mid = 0;
    if (mosquitto_subscribe(m_client, &mid, topic.toUtf8().constData(), 0) == MOSQ_ERR_SUCCESS)
        m_pendingAcknowledgements.insert(mid, QStringLiteral("subscribe Topic:") + topic);
}

void MqttPort::stopClient()
{
    if (!m_client)
        return;
    {
        std::lock_guard lock(m_wakeMutex);
        m_stop = true;
    }
    m_wake.notify_all();
    mosquitto_disconnect(m_client);
    if (m_loop.joinable())
        m_loop.join();
    mosquitto_destroy(m_client);
    m_client = nullptr;
    ++m_generation;
    m_stop = false;
    m_closing = false;
}

template<class Job>
void MqttPort::toMainThread(Job job) const
{
    // The hand-over goes through the scheduler's own locks (visible to the
    // thread sanitizer); the weak token drops events that arrive after the
    // port is gone. Both ends of the token are only touched on the main
    // thread or while the loop thread is known to run.
    Scheduler::mainThread().schedule([alive = std::weak_ptr<const char>(m_alive), job = std::move(job)] {
        if (alive.lock())
            job();
    });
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
    qCWarning(lcMqtt) << "MQTT connection attempt failed, retrying:" << mosquitto_strerror(result);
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
            qCWarning(lcMqtt) << "MQTT broker refused the connection:" << mosquitto_connack_string(result);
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

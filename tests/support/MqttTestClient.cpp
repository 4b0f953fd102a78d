/*
 * Wraps a libmosquitto client whose network loop runs on its own thread, started by connect. The
 * static callbacks get the object back through the userdata pointer given to mosquitto_new. Under
 * one mutex they record the connect result, the last acknowledged subscription id and incoming
 * messages, waking waiters through one condition variable. connect, subscribe and waitForMessage
 * block on that variable with a timeout, and a set message handler takes messages in place of the
 * queue.
 */
#include "support/MqttTestClient.h"

#include "support/MosquittoBroker.h"

#include <QCoreApplication>

#include <atomic>
#include <mosquitto.h>

MqttTestClient::MqttTestClient(const MosquittoBroker &broker, const QString &clientId)
    : m_broker(broker)
{
    mosquitto_lib_init();
    // true asks for a clean session; this is the userdata every callback receives.
    m_client = mosquitto_new(clientId.toUtf8().constData(), true, this);
    // Nagle's algorithm is turned off, so small messages go out at once.
    mosquitto_int_option(m_client, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_username_pw_set(m_client, broker.userName().toUtf8().constData(),
                              broker.password().toUtf8().constData());
    mosquitto_connect_callback_set(m_client, &MqttTestClient::onConnect);
    mosquitto_subscribe_callback_set(m_client, &MqttTestClient::onSubscribe);
    mosquitto_message_callback_set(m_client, &MqttTestClient::onMessage);
}

MqttTestClient::~MqttTestClient()
{
    // The loop ends by itself once it sees the client disconnected.
    mosquitto_disconnect(m_client);
    // Joins the loop thread before destroy frees the client that thread uses.
    mosquitto_loop_stop(m_client, false);
    mosquitto_destroy(m_client);
}

QString MqttTestClient::uniqueClientId(const QString &role)
{
    // Shared by all clients in the process and atomic, so ids made on several threads still
    // differ: role kettle in process 4242 gives kettle-4242-1, then kettle-4242-2.
    static std::atomic<int> counter{0};
    return QStringLiteral("%1-%2-%3").arg(role).arg(QCoreApplication::applicationPid()).arg(++counter);
}

bool MqttTestClient::connect()
{
    // Keepalive is 30 s. The loop thread starts only after the connect call succeeds, and the wait
    // ends on the broker's answer, where rc 0 means accepted.
    if (mosquitto_connect(m_client, m_broker.host().toUtf8().constData(), m_broker.port(), 30) != MOSQ_ERR_SUCCESS
        || mosquitto_loop_start(m_client) != MOSQ_ERR_SUCCESS)
        return false;
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(5), [this] { return m_connectResult.has_value(); })
           && *m_connectResult == 0;
}

bool MqttTestClient::subscribe(const QString &topic)
{
    int mid = 0;
    // The library fills mid with this request's message id, and the wait ends when an
    // acknowledgement carrying that id arrives.
    if (mosquitto_subscribe(m_client, &mid, topic.toUtf8().constData(), 0) != MOSQ_ERR_SUCCESS)
        return false;
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_lastSubscribeAck == mid; });
}

bool MqttTestClient::publish(const QString &topic, const QByteArray &payload)
{
    // Success means only that the library took the message; nothing is awaited at QoS 0.
    return mosquitto_publish(m_client, nullptr, topic.toUtf8().constData(), int(payload.size()),
                             payload.constData(), 0, false)
           == MOSQ_ERR_SUCCESS;
}

void MqttTestClient::setMessageHandler(MessageHandler handler)
{
    // Locked because onMessage reads the handler on the loop thread.
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

std::optional<MqttTestClient::Received> MqttTestClient::waitForMessage(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // Messages come out first in, first out; if none arrives within the timeout, the result is
    // none.
    if (!m_changed.wait_for(lock, timeout, [this] { return !m_received.empty(); }))
        return std::nullopt;
    Received first = m_received.front();
    m_received.pop_front();
    return first;
}

void MqttTestClient::onConnect(mosquitto *, void *self, int rc)
{
    auto *client = static_cast<MqttTestClient *>(self);
    std::lock_guard lock(client->m_mutex);
    client->m_connectResult = rc;
    client->m_changed.notify_all();
}

void MqttTestClient::onSubscribe(mosquitto *, void *self, int mid, int, const int *)
{
    auto *client = static_cast<MqttTestClient *>(self);
    std::lock_guard lock(client->m_mutex);
    client->m_lastSubscribeAck = mid;
    client->m_changed.notify_all();
}

void MqttTestClient::onMessage(mosquitto *, void *self, const mosquitto_message *message)
{
    auto *client = static_cast<MqttTestClient *>(self);
    // Topic and payload are copied out, because the library's message is valid only during this
    // callback.
    Received received{QString::fromUtf8(message->topic),
                      QByteArray(static_cast<const char *>(message->payload), message->payloadlen)};
    std::unique_lock lock(client->m_mutex);
    if (client->m_handler) {
        // The handler is copied and the lock released before it runs, so a handler that calls
        // setMessageHandler or waitForMessage does not block on the mutex.
        const MessageHandler handler = client->m_handler;
        lock.unlock();
        handler(received);
        return;
    }
    // Queued only when no handler is set; a handled message never reaches waitForMessage.
    client->m_received.push_back(std::move(received));
    client->m_changed.notify_all();
}

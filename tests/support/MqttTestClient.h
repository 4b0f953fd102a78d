#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

struct mosquitto;
class MosquittoBroker;

// A plain libmosquitto client (its own loop thread, QoS 0) that plays the
// other side in tests and benchmarks: a kettle, a responder, a listener.
// Received messages are queued for waitForMessage() unless a message handler
// is set, which then runs on the client's loop thread.
class MqttTestClient
{
public:
    struct Received
    {
        QString topic;
        QByteArray payload;
    };
    using MessageHandler = std::function<void(const Received &)>;

    MqttTestClient(const MosquittoBroker &broker, const QString &clientId);
    ~MqttTestClient();
    MqttTestClient(const MqttTestClient &) = delete;
    MqttTestClient &operator=(const MqttTestClient &) = delete;

    // A client id of this process's own, so that parallel test processes never
    // knock each other off the broker.
    static QString uniqueClientId(const QString &role);

    // Each waits for the broker's acknowledgement (5 s at most).
    bool connect();
    bool subscribe(const QString &topic);
    bool publish(const QString &topic, const QByteArray &payload);

    void setMessageHandler(MessageHandler handler);
    std::optional<Received> waitForMessage(std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    static void onConnect(mosquitto *, void *self, int rc);
    static void onSubscribe(mosquitto *, void *self, int mid, int, const int *);
    static void onMessage(mosquitto *, void *self, const struct mosquitto_message *message);

    const MosquittoBroker &m_broker;
    mosquitto *m_client = nullptr;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<int> m_connectResult;
    int m_lastSubscribeAck = -1;
    std::deque<Received> m_received;
    MessageHandler m_handler;
};

#pragma once

#include "Communication/TransPort/Mqtt/MosquittoLoader.h"
#include "Communication/TransPort/TransPort.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <memory>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct mosquitto;
struct mosquitto_message;
class Mosquitto;
struct PortData;

// The MQTT transport of the device channel: one libmosquitto client (MQTT 3.1,
// clean session, keep-alive 30 s, QoS 0, no retain, TCP_NODELAY) that
// reconnects by itself one second after a lost connection and subscribes its
// whole topic list again on every connection.
//
// Threads: the port's own loop thread connects and moves bytes. It waits on
// the socket and on a wake-up counter of its own rather than running
// libmosquitto's loop, whose wake-up pipe costs one loop round per packet
// queued: operations on the main thread queue their packets with
// libmosquitto and wake the loop once for however many were queued before
// it ran. Connection changes and received messages are handed to the thread
// that created the port (the main thread) in batches, in the order they
// came, where the port updates its state and reports to its delegate. All
// public operations are called on that thread too.
class MqttPort : public TransPort
{
public:
    // Broker host, port, user name and password start from the settings
    // BROKER_HOST, BROKER_PORT, BROKER_USER and BROKER_PASSWORD. libmosquitto
    // comes from the loader's plugin, loaded with the first open.
    explicit MqttPort(MosquittoLoader &loader = MosquittoLoader::standard());
    ~MqttPort() override;

    // Starts connecting without waiting for the broker; the loop keeps trying
    // every second until the broker accepts. Starts a new, empty topic list.
    // False when no client can be made (an id libmosquitto refuses, or no
    // libmosquitto: its plugin cannot be loaded).
    bool open() override;
    // Disconnects; the delegate hears of it once the client has let go.
    bool close() override;
    // Publishes the data to the topic in the tag. False when the client is
    // not connected or the publication cannot be queued: nothing is kept for
    // later.
    bool write(const PortData &data) override;

    // Keeps the topic in the list (once) and subscribes it at once when
    // connected. Before the first open there is no list: the topic is lost.
    void subscribeTopic(const QString &topic);
    void unsubscribeTopic(const QString &topic);
    QStringList topics() const { return m_topics.value_or(QStringList()); }

    QString clientId() const { return m_clientId; }
    void setClientId(const QString &clientId) { m_clientId = clientId; }
    QString host() const { return m_host; }
    void setHost(const QString &host) { m_host = host; }
    quint16 port() const { return m_port; }
    void setPort(quint16 port) { m_port = port; }
    QString userName() const { return m_userName; }
    void setUserName(const QString &userName) { m_userName = userName; }
    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }
    mosquitto *client() const { return m_client; }

private:
    // Called on the loop thread: they only copy what they need and queue it.
    static void onConnect(mosquitto *client, void *self, int result);
    static void onDisconnect(mosquitto *client, void *self, int result);
    static void onMessage(mosquitto *client, void *self, const mosquitto_message *message);
    static void onSubscribe(mosquitto *client, void *self, int mid, int, const int *);
    static void onUnsubscribe(mosquitto *client, void *self, int mid);

    // Hands a loop-thread event to the main thread: it joins the events
    // waiting there, and only the first of a batch posts a delivery.
    void toMainThread(std::function<void()> job);
    void deliverEvents();

    // On the main thread. Events of a client that is gone (an older
    // generation) are ignored.
    void handleConnect(quint64 generation, int result);
    void handleDisconnect(quint64 generation);
    void handleAcknowledgement(quint64 generation, int mid);
    void handleMessage(quint64 generation, const PortData &data);

    // The loop thread: connects, moves bytes, reconnects, until stopped.
    void runLoop(mosquitto *client, const QByteArray &host, int port);
    // The host's numeric address, or nothing when the name is unknown or a
    // stop or close came first (the lookup is then left to finish alone).
    std::optional<QByteArray> lookUp(const QByteArray &host);
    // One round on the connected socket: waits for traffic, a wake-up or the
    // keep-alive, then reads, writes and keeps the connection alive as
    // libmosquitto's own loop would. Anything but success ends the connection.
    int moveBytes(mosquitto *client, std::chrono::steady_clock::time_point &lastIn,
                  std::chrono::steady_clock::time_point &lastOut);
    void waitUnlessStopped(std::chrono::milliseconds duration);
    // Wakes the loop thread (wakeLoop), once for all packets queued before it
    // runs (wakeLoopForPacket), and takes the wake-ups on the loop thread.
    void wakeLoop() const;
    void wakeLoopForPacket();
    void takeWakeUps();
    void handleAttemptFailure(quint64 generation, int result);
    void sendSubscribe(const QString &topic);
    void stopClient();

    MosquittoLoader &m_loader;
    // Set by open() while no loop thread runs, read by the loop thread it
    // starts; there is a client only while it is set.
    const Mosquitto *m_mosquitto = nullptr;
    QString m_clientId;
    QString m_host;
    quint16 m_port = 0;
    QString m_userName;
    QString m_password;

    mosquitto *m_client = nullptr;
    // Names the client in place; it changes whenever a client is destroyed.
    // libmosquitto often gives a new client the address of the one destroyed
    // just before, so the address cannot tell a stale event from a new one.
    // Written on the main thread only while no loop thread runs, and read by
    // the loop thread it started (thread start and join order the accesses).
    quint64 m_generation = 0;
    std::thread m_loop;
    // Stop at once (stopClient), or once the connection is gone (close).
    // Both are set under m_connectMutex, which the loop thread holds while it
    // starts a connection, so that no connection starts after them and the
    // DISCONNECT that goes with them is never queued during an attempt. The
    // main thread takes this lock, so nothing that can block is done under
    // it: the loop looks the name up before it takes it, and connects to the
    // numeric address without waiting for the TCP connection.
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_closing{false};
    std::mutex m_connectMutex;
    // The loop thread's wake-up counter (an eventfd), and whether a wake-up
    // for queued packets is on its way and not yet taken.
    int m_wakeFd = -1;
    std::atomic<bool> m_wakePending{false};
    // Loop-thread events waiting for the main thread, oldest first.
    std::mutex m_eventsMutex;
    std::vector<std::function<void()>> m_events;
    std::optional<QStringList> m_topics;
    // Log lines waiting for the broker's acknowledgement, by message id.
    QHash<int, QString> m_pendingAcknowledgements;
    // A failed or refused attempt is logged once until a connection succeeds.
    bool m_failureLogged = false;
    // Events of the loop thread run on the main thread while this lives.
    const std::shared_ptr<const char> m_alive = std::make_shared<const char>();
};

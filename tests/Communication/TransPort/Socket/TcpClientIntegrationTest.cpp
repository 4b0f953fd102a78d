/*
 * Drives a TcpClient against a QTcpServer on loopback, both in the test's own event loop, with a
 * TransportRecorder as delegate that counts connects, disconnects and received units. Each test
 * opens the client, then polls with waitUntil until the recorder or the server reaches a state,
 * and checks the counts afterwards. Waiting on a fixed span with a predicate that never holds lets
 * anything that should not happen (a reconnect, a second disconnect) show up before the counts are
 * read. The cases cover writing before the connection is made, closing with data queued, reopening
 * during a close, retrying after refusal or loss, and a connect timeout.
 */
#include "Communication/TransPort/PortData.h"
#include "Communication/TransPort/Socket/TcpClient.h"

#include "support/EventLoop.h"
#include "support/TransportRecorder.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A loopback server that keeps every connection it accepts and gathers what
// they send.
class LoopbackServer
{
public:
    LoopbackServer()
    {
        // Drains every pending connection on each signal, because one signal may stand for
        // several; all peers append to the one buffer, so received holds their bytes in arrival
        // order.
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *peer = server.nextPendingConnection()) {
                // QPointer turns null if the socket is deleted, so a test reading peers later sees
                // null rather than a freed object.
                peers.emplace_back(peer);
                QObject::connect(peer, &QIODevice::readyRead, [this, peer] { received.append(peer->readAll()); });
            }
        });
    }

    // Port 0 lets the system choose a free port, which port() reads back; a given port reuses one
    // that a probe found free.
    bool listen(quint16 port = 0) { return server.listen(QHostAddress::LocalHost, port); }
    quint16 port() const { return server.serverPort(); }

    QTcpServer server;
    std::vector<QPointer<QTcpSocket>> peers;
    QByteArray received;
};

// A client that reports to its recorder.
class TcpClientTest : public ::testing::Test
{
protected:
    // Set before each test body, so every connect and disconnect from the first open is counted.
    void SetUp() override { client.setDelegate(&recorder); }

    TransportRecorder recorder;
    TcpClient client;
};

} // namespace

TEST(TcpClient, TakesHostPortAndReconnectionFromItsProperties)
{
    TcpClient client;
    EXPECT_FALSE(client.connected());
    EXPECT_FALSE(client.autoReconnect());
    // Defaults: 5 seconds between reconnects, 5000 ms to connect; an integer 2 in the properties
    // comes back as 2.0.
    EXPECT_DOUBLE_EQ(client.reconnectInterval(), 5.0);
    EXPECT_EQ(client.connectTimeout(), 5000ms);

    client.setProperties({{"host", "127.0.0.1"}, {"port", 10000}, {"autoReconnect", true}, {"reconnectInterval", 2}});
    EXPECT_EQ(client.hostName(), "127.0.0.1");
    EXPECT_EQ(client.port(), 10000u);
    EXPECT_TRUE(client.autoReconnect());
    EXPECT_DOUBLE_EQ(client.reconnectInterval(), 2.0);
}

TEST_F(TcpClientTest, AWriteMadeRightAfterOpenIsSentOnceConnectedAndRepliesAreReported)
{
    LoopbackServer server;
    ASSERT_TRUE(server.listen());
    client.setHostNamePort(QStringLiteral("127.0.0.1"), server.port());

    // Without a socket the data is not kept: server.received later holds only the second write, so
    // "lost" never left.
    EXPECT_FALSE(client.write(PortData{"lost", {}})); // no socket yet
    ASSERT_TRUE(client.open());
    // open returns before the connection exists, yet the write just below is accepted and sent
    // once connected.
    EXPECT_FALSE(client.connected());
    EXPECT_TRUE(client.write(PortData{"{CMD:Q306}", {}}));

    ASSERT_TRUE(waitUntil([&] { return server.received == "{CMD:Q306}"; }));
    EXPECT_EQ(recorder.connects, 1);
    EXPECT_TRUE(client.connected());

    server.peers.front()->write("{CMD:R306}");
    ASSERT_TRUE(waitUntil([&] { return recorder.received == "{CMD:R306}"; }));
    // A TCP reply reaches the delegate without a tag.
    EXPECT_EQ(recorder.taggedUnits, 0);

    // The kettle hangs up: reported once, and without autoReconnect nothing follows.
    server.peers.front()->disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return recorder.disconnects == 1; }));
    EXPECT_FALSE(client.connected());
    EXPECT_FALSE(client.write(PortData{"late", {}}));
    // Lets any posted reconnect run before the peers and connects are counted.
    processPostedEvents();
    EXPECT_EQ(server.peers.size(), 1u);
    EXPECT_EQ(recorder.connects, 1);
}

TEST_F(TcpClientTest, CloseDisconnectsAfterSendingWhatIsQueued)
{
    LoopbackServer server;
    ASSERT_TRUE(server.listen());
    // 0.01 s between retries, so a reconnect after the close would appear within the 100 ms wait
    // below.
    client.setProperties({{"host", "127.0.0.1"}, {"port", server.port()}, {"autoReconnect", true}, {"reconnectInterval", 0.01}});
    ASSERT_TRUE(client.open());
    ASSERT_TRUE(waitUntil([&] { return recorder.connects == 1; }));

    EXPECT_TRUE(client.write(PortData{"bye", {}}));
    // close returns at once with "bye" still queued; the wait sees both the disconnect and the
    // bytes arrive.
    EXPECT_TRUE(client.close());
    ASSERT_TRUE(waitUntil([&] { return recorder.disconnects == 1 && server.received == "bye"; }));
    // Closed: autoReconnect does not bring it back.
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(server.peers.size(), 1u);
    EXPECT_EQ(recorder.connects, 1);
}

TEST_F(TcpClientTest, OpenRightAfterCloseConnectsAgain)
{
    LoopbackServer server;
    ASSERT_TRUE(server.listen());
    client.setHostNamePort(QStringLiteral("127.0.0.1"), server.port());
    ASSERT_TRUE(client.open());
    ASSERT_TRUE(waitUntil([&] { return recorder.connects == 1; }));

    // Still held by the socket when it is closed, so the close is not over.
    EXPECT_TRUE(client.write(PortData{QByteArray(1 << 20, 'x'), {}}));
    // 1 MiB is still in the socket, so the close is unfinished; open right after must start a new
    // connection, giving a second connect with exactly one disconnect between.
    client.close();
    ASSERT_TRUE(client.open());
    ASSERT_TRUE(waitUntil([&] { return recorder.connects == 2; }));
    EXPECT_EQ(recorder.disconnects, 1);
    EXPECT_TRUE(client.connected());
}

TEST_F(TcpClientTest, WithAutoReconnectItRetriesUntilConnectedAndAfterALostConnection)
{
    // A port that nothing listens on yet.
    quint16 port = 0;
    {
        // Binding port 0 finds a free port; the probe closes at the end of the scope, so nothing
        // listens there until the server below.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    client.setProperties({{"host", "127.0.0.1"}, {"port", port}, {"autoReconnect", true}, {"reconnectInterval", 0.02}});
    client.open();
    ASSERT_TRUE(waitUntil([&] { return recorder.disconnects >= 2; })); // refused, and refused again

    LoopbackServer server;
    ASSERT_TRUE(server.listen(port));
    ASSERT_TRUE(waitUntil([&] { return recorder.connects == 1; }));
    // The number of refusals depends on timing, so later counts are taken relative to it.
    const int refusals = recorder.disconnects;

    // abort drops the link at once: one more disconnect, then a reconnect that the server holds as
    // its second peer.
    server.peers.front()->abort();
    ASSERT_TRUE(waitUntil([&] { return recorder.connects == 2; }));
    EXPECT_EQ(recorder.disconnects, refusals + 1);
    EXPECT_EQ(server.peers.size(), 2u);

    client.close();
    ASSERT_TRUE(waitUntil([&] { return recorder.disconnects == refusals + 2; }));
    // A closed client stays closed: over 100 ms no third connect appears.
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(recorder.connects, 2);
}

TEST_F(TcpClientTest, AConnectionNotMadeWithinTheTimeOutEndsInOneDisconnection)
{
    // A listener whose one-place accept queue is full: the kernel drops
    // further connection requests, so a new attempt hangs.
    QTcpServer server;
    server.setListenBacklogSize(0);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // Connections are left in the kernel's queue instead of being taken by the server.
    server.pauseAccepting();
    std::vector<std::unique_ptr<QTcpSocket>> fillers;
    // At most 8 fillers; the loop stops at the first that does not connect, so that one is always
    // last.
    for (int i = 0; i < 8; ++i) {
        auto filler = std::make_unique<QTcpSocket>();
        filler->connectToHost(QHostAddress::LocalHost, server.serverPort());
        // Long enough that only a full queue, not a busy machine, leaves it unconnected.
        const bool made = waitUntil([&] { return filler->state() == QAbstractSocket::ConnectedState; }, 2000);
        fillers.push_back(std::move(filler));
        if (!made)
            break;
    }
    ASSERT_NE(fillers.back()->state(), QAbstractSocket::ConnectedState) << "the accept queue never filled";

    client.setConnectTimeout(50ms);
    client.setHostNamePort(QStringLiteral("127.0.0.1"), server.serverPort());
    ASSERT_TRUE(client.open());
    // Neither connected nor refused yet, so nothing has been reported.
    EXPECT_EQ(recorder.disconnects, 0); // not refused: still connecting
    ASSERT_TRUE(waitUntil([&] { return recorder.disconnects == 1; }));
    EXPECT_EQ(recorder.connects, 0);
    EXPECT_FALSE(client.connected());
    // autoReconnect is off by default, so the timeout is reported once and not repeated.
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(recorder.disconnects, 1);
}

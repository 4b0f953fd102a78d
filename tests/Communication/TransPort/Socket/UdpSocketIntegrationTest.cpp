/*
 * Tests UdpSocket against a plain QUdpSocket bound to a loopback port, with a TransportRecorder as
 * delegate. A literal address is sent to directly; a host name is looked up without blocking, and
 * datagrams written meanwhile wait and leave in write order once the name is known. A failed
 * lookup drops what waited for it and logs the name, an empty host makes write fail, and close
 * drops whatever still waits. Each received datagram reaches the delegate as one untagged unit.
 */
#include "Communication/TransPort/PortData.h"
#include "Communication/TransPort/Socket/UdpSocket.h"

#include "support/EventLoop.h"
#include "support/LogCapture.h"
#include "support/TransportRecorder.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

#include <gtest/gtest.h>

TEST(UdpSocket, SendsToTheRemotePortAndReportsWhatComesBack)
{
    QUdpSocket peer;
    ASSERT_TRUE(peer.bind(QHostAddress::LocalHost, 0));

    UdpSocket transport;
    TransportRecorder recorder;
    transport.setDelegate(&recorder);
    // localPort 0 lets the system choose; boundPort reports the port actually bound, which the
    // peer answers to.
    transport.setProperties({{"remoteHost", "127.0.0.1"}, {"remotePort", peer.localPort()}, {"localPort", 0}});
    EXPECT_EQ(transport.remotePort(), peer.localPort());

    EXPECT_FALSE(transport.write(PortData{"early", {}})); // not open
    ASSERT_TRUE(transport.open());
    // There is no handshake: open alone makes it connected and reports one connect.
    EXPECT_TRUE(transport.connected());
    EXPECT_EQ(recorder.connects, 1);

    ASSERT_TRUE(transport.write(PortData{"{CMD:Q306}", {}}));
    ASSERT_TRUE(waitUntil([&] { return peer.hasPendingDatagrams(); }));
    const QNetworkDatagram request = peer.receiveDatagram();
    EXPECT_EQ(request.data(), "{CMD:Q306}");
    // Datagrams leave from the bound port, so replies come back to the same socket.
    EXPECT_EQ(request.senderPort(), transport.boundPort());

    peer.writeDatagram("one", QHostAddress::LocalHost, transport.boundPort());
    peer.writeDatagram("two", QHostAddress::LocalHost, transport.boundPort());
    // Each datagram is one unit; received concatenates their payloads in order.
    ASSERT_TRUE(waitUntil([&] { return recorder.units == 2; }));
    EXPECT_EQ(recorder.received, "onetwo");
    EXPECT_EQ(recorder.taggedUnits, 0);

    EXPECT_TRUE(transport.close());
    EXPECT_FALSE(transport.connected());
    EXPECT_EQ(recorder.disconnects, 1);
    EXPECT_FALSE(transport.write(PortData{"late", {}}));
}

// Host names are looked up without blocking; what is written meanwhile
// leaves in order once the name is known. "localhost" comes from the hosts
// file, so no query leaves the machine.
TEST(UdpSocket, SendsToAHostNameOnceLookedUpKeepingTheOrder)
{
    QUdpSocket peer;
    ASSERT_TRUE(peer.bind(QHostAddress::LocalHost, 0));
    UdpSocket transport;
    // "localhost" is a name, so it needs a lookup; the writes below are queued rather than
    // refused.
    transport.setHostPortLocalPort(QStringLiteral("localhost"), peer.localPort(), 0);
    ASSERT_TRUE(transport.open());

    EXPECT_TRUE(transport.write(PortData{"one", {}}));
    EXPECT_TRUE(transport.write(PortData{"two", {}}));
    // An address behind a name waits its turn.
    transport.setRemoteHost(QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(transport.write(PortData{"three", {}}));
    transport.setRemoteHost(QStringLiteral("localhost"));

    QList<QByteArray> received;
    ASSERT_TRUE(waitUntil([&] {
        while (peer.hasPendingDatagrams())
            received.append(peer.receiveDatagram().data());
        return received.size() == 3;
    }));
    // "three", sent to a literal address, did not overtake the two waiting for the name.
    EXPECT_EQ(received, (QList<QByteArray>{"one", "two", "three"}));

    // The name is known now: the next datagram goes at once.
    EXPECT_TRUE(transport.write(PortData{"four", {}}));
    ASSERT_TRUE(waitUntil([&] { return peer.hasPendingDatagrams(); }));
    EXPECT_EQ(peer.receiveDatagram().data(), "four");
}

TEST(UdpSocket, ANameThatCannotBeLookedUpDropsItsDatagrams)
{
    QUdpSocket peer;
    ASSERT_TRUE(peer.bind(QHostAddress::LocalHost, 0));
    UdpSocket transport;
    ASSERT_TRUE(transport.open());
    // The remote port can be set after open and applies to the next write.
    transport.setRemotePort(peer.localPort());

    LogCapture log(QStringLiteral("kettle.udp"));
    // Not a valid host name: refused by the look-up itself, nothing is asked.
    transport.setRemoteHost(QStringLiteral("no such host"));
    // Accepted because it is queued for the lookup; the failed lookup then drops it.
    EXPECT_TRUE(transport.write(PortData{"lost", {}}));
    transport.setRemoteHost(QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(transport.write(PortData{"after", {}}));
    ASSERT_TRUE(waitUntil([&] { return peer.hasPendingDatagrams(); }));
    EXPECT_EQ(peer.receiveDatagram().data(), "after");
    // The failure is logged under the kettle.udp category with the host name in the message.
    EXPECT_TRUE(log.contains(QStringLiteral("no such host")));

    transport.setRemoteHost(QString());
    // With no host there is nowhere to send, so write fails at once.
    EXPECT_FALSE(transport.write(PortData{"nowhere", {}}));
}

TEST(UdpSocket, ClosingDropsWhatWaitsForAName)
{
    QUdpSocket peer;
    ASSERT_TRUE(peer.bind(QHostAddress::LocalHost, 0));
    UdpSocket transport;
    transport.setHostPortLocalPort(QStringLiteral("localhost"), peer.localPort(), 0);
    ASSERT_TRUE(transport.open());
    EXPECT_TRUE(transport.write(PortData{"late", {}}));
    // "late" is still waiting for the name; the close discards it.
    EXPECT_TRUE(transport.close());

    // Opened again, the socket sends what it is given now, and nothing older.
    ASSERT_TRUE(transport.open());
    EXPECT_TRUE(transport.write(PortData{"fresh", {}}));
    ASSERT_TRUE(waitUntil([&] { return peer.hasPendingDatagrams(); }));
    EXPECT_EQ(peer.receiveDatagram().data(), "fresh");
    processPostedEvents();
    // Once posted events have run nothing more arrives, so "late" was not sent after the reopen.
    EXPECT_FALSE(peer.hasPendingDatagrams());
}

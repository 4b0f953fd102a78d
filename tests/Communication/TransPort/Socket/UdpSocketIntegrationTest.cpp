#include "Communication/TransPort/PortData.h"
#include "Communication/TransPort/Socket/UdpSocket.h"

#include "support/EventLoop.h"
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
    transport.setProperties({{"remoteHost", "127.0.0.1"}, {"remotePort", peer.localPort()}, {"localPort", 0}});
    EXPECT_EQ(transport.remotePort(), peer.localPort());

    EXPECT_FALSE(transport.write(PortData{"early", {}})); // not open
    ASSERT_TRUE(transport.open());
    EXPECT_TRUE(transport.connected());
    EXPECT_EQ(recorder.connects, 1);

    ASSERT_TRUE(transport.write(PortData{"{CMD:Q306}", {}}));
    ASSERT_TRUE(waitUntil([&] { return peer.hasPendingDatagrams(); }));
    const QNetworkDatagram request = peer.receiveDatagram();
    EXPECT_EQ(request.data(), "{CMD:Q306}");
    EXPECT_EQ(request.senderPort(), transport.boundPort());

    peer.writeDatagram("one", QHostAddress::LocalHost, transport.boundPort());
    peer.writeDatagram("two", QHostAddress::LocalHost, transport.boundPort());
    ASSERT_TRUE(waitUntil([&] { return recorder.units == 2; }));
    EXPECT_EQ(recorder.received, "onetwo");
    EXPECT_EQ(recorder.taggedUnits, 0);

    EXPECT_TRUE(transport.close());
    EXPECT_FALSE(transport.connected());
    EXPECT_EQ(recorder.disconnects, 1);
    EXPECT_FALSE(transport.write(PortData{"late", {}}));
}

TEST(UdpSocket, AHostThatIsNotAnAddressSendsNothing)
{
    UdpSocket transport;
    transport.setHostPortLocalPort(QStringLiteral("kettle.local"), 9, 0);
    ASSERT_TRUE(transport.open());
    EXPECT_FALSE(transport.write(PortData{"x", {}}));
}

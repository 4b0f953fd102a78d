/*
 * Drives ChannelManager end to end for the two bundled LAN channel types. Each test builds a
 * channel from an id and a type name, then checks which transport and packet handler that type
 * produced. For the TCP type it also runs one request and one reply through a QTcpServer on
 * loopback. The calls go in a fixed order: initChannelType creates the channel,
 * openChannelCallback opens it, a packet is sent while it is still connecting, and closeChannel
 * removes it, after which lookup by id finds nothing.
 */
#include "Communication/ChannelManager.h"
#include "Communication/Packet/Drev/DrevPacket.h"
#include "Communication/Packet/Drev/DrevPacketHandler.h"
#include "Communication/TransPort/Socket/TcpClient.h"
#include "Communication/TransPort/Socket/UdpSocket.h"

#include "support/BundledProtocols.h"
#include "support/EventLoop.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

// The access-point channel: a TCP transport with the LAN text codec, built
// from the bundled channel type and talking to a stand-in kettle on loopback.
TEST(LanChannel, TheApChannelSendsTheNetworkFrameAndPairsTheReply)
{
    // Lives for the whole test and is built before the manager, because the channel type names and
    // the command codes of the packets below are resolved from the bundled descriptions.
    const BundledProtocols protocols;
    QTcpServer kettle;
    ASSERT_TRUE(kettle.listen(QHostAddress::LocalHost));
    // A QPointer becomes null if the accepted socket is destroyed, so it cannot dangle. The
    // lambdas capture by reference and run only while waitUntil processes events.
    QPointer<QTcpSocket> peer;
    QByteArray request;
    QObject::connect(&kettle, &QTcpServer::newConnection, [&] {
        peer = kettle.nextPendingConnection();
        QObject::connect(peer, &QIODevice::readyRead, [&] { request.append(peer->readAll()); });
    });

    ChannelManager manager;
    manager.initChannelType(QStringLiteral("AP"), QStringLiteral("tcp_text"));
    const auto channel = manager.getChannelById(QStringLiteral("AP"));
    ASSERT_TRUE(channel);
    const auto client = std::dynamic_pointer_cast<TcpClient>(channel->transport());
    ASSERT_TRUE(client);
    ASSERT_TRUE(std::dynamic_pointer_cast<DrevPacketHandler>(channel->packetHandler()));
    // The bundled AP type defaults to port 10000. setHostNamePort then redirects the client to
    // whatever free loopback port the server was given.
    EXPECT_EQ(client->port(), 10000u);
    client->setHostNamePort(QStringLiteral("127.0.0.1"), kettle.serverPort());

    int opened = 0;
    manager.openChannelCallback(QStringLiteral("AP"), [&] { ++opened; });
    DrevPacket packet(DREV_CMD_306);
    packet.setParamValueForKey(QStringLiteral("home"), DREV_PARAM_WS);
    packet.setParamValueForKey(QStringLiteral("12345678"), DREV_PARAM_WP);
    std::shared_ptr<Packet> reply;
    // Sent while still connecting: held until the connection is made.
    ASSERT_TRUE(manager.sendPacketByChannelCallback(packet, QStringLiteral("AP"),
                                                    [&](Channel::ReplyOutcome outcome, const std::shared_ptr<Packet> &p) {
                                                        // Only a paired reply is kept. Any other outcome
                                                        // leaves reply null, so the wait below times out and
                                                        // the test fails.
                                                        if (outcome == Channel::ReplyOutcome::Reply)
                                                            reply = p;
                                                    }));
    // The frame must arrive byte for byte, with the pairs in the order they were set. This proves
    // the packet held during connecting was flushed once the connection was made.
    ASSERT_TRUE(waitUntil([&] { return request == "{CMD:Q306,WS:home,WP:12345678}"; }));
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(manager.channelIsConnected(QStringLiteral("AP")));

    // peer is set by now, since the request arrived on it.
    peer->write("{CMD:R306,RC:0}");
    ASSERT_TRUE(waitUntil([&] { return reply != nullptr; }));
    EXPECT_EQ(static_cast<DrevPacket &>(*reply).cmdCode(), "R306");
    EXPECT_EQ(reply->paramValueForKey(QStringLiteral("RC")).toString(), "0");

    // closeChannel also removes the channel from the manager, so a later lookup by id returns
    // null.
    manager.closeChannel(QStringLiteral("AP"));
    EXPECT_FALSE(manager.getChannelById(QStringLiteral("AP")));
}

TEST(LanChannel, TheUdpTypeBuildsAUdpTransportWithTheTextCodec)
{
    const BundledProtocols protocols;
    ChannelManager manager;
    // Same factory path with the UDP type. Only construction is checked and nothing is sent; the
    // type sets remote port 65523.
    manager.initChannelType(QStringLiteral("U"), QStringLiteral("udp_broadcast"));
    const auto channel = manager.getChannelById(QStringLiteral("U"));
    ASSERT_TRUE(channel);
    const auto udp = std::dynamic_pointer_cast<UdpSocket>(channel->transport());
    ASSERT_TRUE(udp);
    EXPECT_EQ(udp->remotePort(), 65523u);
    EXPECT_TRUE(std::dynamic_pointer_cast<DrevPacketHandler>(channel->packetHandler()));
}

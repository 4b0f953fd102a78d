// The Wi-Fi setup run with time in the test's hands (ManualScheduler), EasyLink
// through recording sockets, and the access-point frame to a loopback server.
#include "Communication/Channel.h"
#include "Communication/ChannelManager.h"
#include "Communication/EasyLink/EASYLINK.h"
#include "Communication/Packet/Drev/DrevMqttPacketHandler.h"
#include "Platform/ManualScheduler.h"
#include "Platform/Subject.h"
#include "Service/DiscoverDeviceService.h"
#include "Utils/Message/Message.h"

#include "support/BundledProtocols.h"
#include "support/FakeDeviceFacts.h"
#include "support/EventLoop.h"
#include "support/InProcessTransport.h"
#include "support/RecordingUdpSocket.h"
#include "support/SignalRecorder.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;

// Both guids use a model code the service accepts, so only the order in which they arrive decides
// which one is reported.
const QString guid = QStringLiteral("drev3433H201400000001");
const QString otherGuid = QStringLiteral("drev3461H201400000002");

class RecordingDelegate final : public DiscoverDeviceDelegate
{
public:
    void didDiscoverWithGuid(const std::optional<QString> &guid) override { told.push_back(guid); }
    std::vector<std::optional<QString>> told;
};

class DiscoverDeviceServiceTest : public ::testing::Test
{
protected:
    // Declared first, so it is constructed before the channel manager and the service and outlives
    // them.
    BundledProtocols protocols;
    // Returns a service whose settings pass every check, so each test changes only what it
    // exercises. The gateway lambda reads the member when it is called, but accessPointPort is
    // copied here, so a test must set the port before calling this.
    std::shared_ptr<DiscoverDeviceService> makeService(qint32 type)
    {
        DiscoverDeviceService::Environment environment;
        environment.udpSockets = sockets.factory();
        environment.gatewayAddress = [this] { return gateway; };
        environment.accessPointPort = accessPointPort;
        environment.scheduler = manual.scheduler();
        // The subject stands in for the announcement source, so tests push guids directly with
        // sendNext.
        auto service = std::make_shared<DiscoverDeviceService>(announcements.signal(), channels, environment);
        service->setDiscoverType(type);
        service->setWifiSsid(QStringLiteral("home"));
        service->setWifiPassword(QStringLiteral("12345678"));
        service->setAppType(QStringLiteral("A1"));
        service->setAppId(QStringLiteral("app-1"));
        service->setUserId(17);
        service->setDiscoverTimeout(30.0);
        service->setDelegate(delegate);
        return service;
    }

    // Adds up datagrams over every socket made so far, across all services in the test.
    qsizetype datagramsSent() const
    {
        qsizetype sent = 0;
        for (const auto &socket : sockets.made)
            sent += socket->sent.size();
        return sent;
    }

    ManualScheduler manual;
    RecordingUdpSockets sockets;
    // The loopback gateway lets the access-point frame reach a local server. One refusal case
    // clears it to get NoGateway.
    std::optional<QString> gateway = QStringLiteral("127.0.0.1");
    quint16 accessPointPort = 10000;
    Subject<QString> announcements;
    ChannelManager channels;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(DiscoverDeviceServiceTest, EasyLinkRunEndsAtTheFirstCheckAfterTheAnnouncement)
{
    const auto service = makeService(DiscoverDeviceService::EasyLink);
    ASSERT_EQ(service->startDiscover(), std::nullopt);
    ASSERT_TRUE(service->easyLink());
    // The information text: app type, app id and user id without separators.
    EXPECT_EQ(service->easyLink()->array(), EASYLINK::easyLinkV2Datagrams("home", "12345678", "A1app-117"));
    ASSERT_EQ(sockets.made.size(), 1u);

    // 500 ms gives 50 datagrams, one every 10 ms.
    manual.advanceBy(500ms);
    EXPECT_EQ(datagramsSent(), 50);
    announcements.sendNext(otherGuid);
    announcements.sendNext(guid);
    EXPECT_TRUE(delegate->told.empty()) << "told at the check, not at the announcement";
    manual.advanceBy(499ms);
    EXPECT_TRUE(delegate->told.empty());
    // Checks fall on whole seconds from the start: 500 + 499 = 999 ms has none, and the next
    // millisecond reaches the 1000 ms check.
    manual.advanceBy(1ms);
    ASSERT_EQ(delegate->told.size(), 1u);
    EXPECT_EQ(delegate->told.front(), guid) << "the latest announcement counts";

    // Sending and waiting ended with the run.
    EXPECT_FALSE(service->easyLink()->isTransmitting());
    EXPECT_EQ(sockets.made.front()->closes, 1);
    EXPECT_EQ(manual.pendingCount(), 0u);
    // After the run ends, a new announcement and five more seconds send nothing and tell nothing.
    const qsizetype sent = datagramsSent();
    announcements.sendNext(otherGuid);
    manual.advanceBy(5s);
    EXPECT_EQ(datagramsSent(), sent);
    EXPECT_EQ(delegate->told.size(), 1u);
}

TEST_F(DiscoverDeviceServiceTest, WithoutAnnouncementTheRunEndsAtTheFirstCheckAfterThirtySeconds)
{
    const auto service = makeService(DiscoverDeviceService::EasyLink);
    ASSERT_EQ(service->startDiscover(), std::nullopt);
    // At the 30 s check the elapsed time equals the limit, so the run goes on. 30 s at 100 per
    // second gives 3000 datagrams.
    manual.advanceBy(30s);
    EXPECT_TRUE(delegate->told.empty()) << "30 seconds are not more than the limit";
    EXPECT_TRUE(service->easyLink()->isTransmitting());
    EXPECT_EQ(datagramsSent(), 3000);
    // The 31 s check is past the limit. The run ends, and the delegate is told nullopt.
    manual.advanceBy(1s);
    ASSERT_EQ(delegate->told.size(), 1u);
    EXPECT_EQ(delegate->told.front(), std::nullopt);
    EXPECT_FALSE(service->easyLink()->isTransmitting());
    EXPECT_EQ(manual.pendingCount(), 0u);
}

TEST_F(DiscoverDeviceServiceTest, AChineseNetworkNameGoesByEasyLink)
{
    const auto service = makeService(DiscoverDeviceService::EasyLink);
    service->setWifiSsid(QStringLiteral("我的家"));
    ASSERT_EQ(service->startDiscover(), std::nullopt);
    // Lengths are UTF-8 bytes: the three characters of the name are 9 bytes. After 60 ms the sixth
    // datagram has gone out.
    manual.advanceBy(60ms);
    ASSERT_EQ(datagramsSent(), 6);
    EXPECT_EQ(sockets.made.front()->sent[5].host, "239.126.9.8") << "nine bytes of name, eight of password";
}

TEST_F(DiscoverDeviceServiceTest, SettingsThatCannotBeSentAreRefusedBeforeAnythingIsSent)
{
    struct Case
    {
        const char *name;
        qint32 type;
        std::function<void(DiscoverDeviceService &)> change;
        qint64 code;
    };
    // 256 ASCII letters are 256 bytes, one over the limit.
    const QString tooLong(256, u'a');
    // Each case changes one setting of an otherwise valid service. 86 copies of U+5BB6 are only 86
    // characters but 258 bytes in UTF-8, so the limit counts bytes. Comma, colon and braces are
    // the characters that delimit the access-point frame shown below. Non-ASCII text such as "我的家"
    // or "café" is refused there too.
    const Case cases[] = {
        {"unknown type", 2, [](DiscoverDeviceService &) {}, DiscoverDeviceService::UnknownType},
        {"no app id yet", 0, [](DiscoverDeviceService &s) { s.setAppId(QString()); }, DiscoverDeviceService::NotReady},
        {"kettles unreachable here", 1, [](DiscoverDeviceService &s) { s.setKettlesUnreachable(true); },
         DiscoverDeviceService::KettlesUnreachable},
        {"nobody signed in", 0, [](DiscoverDeviceService &s) { s.setUserId(std::nullopt); },
         DiscoverDeviceService::NotReady},
        {"name over 255 bytes", 0, [&](DiscoverDeviceService &s) { s.setWifiSsid(tooLong); },
         DiscoverDeviceService::TextTooLong},
        {"Chinese name over 255 bytes", 0, [](DiscoverDeviceService &s) { s.setWifiSsid(QString(86, QChar(0x5BB6))); },
         DiscoverDeviceService::TextTooLong},
        {"password over 255 bytes", 1, [&](DiscoverDeviceService &s) { s.setWifiPassword(tooLong); },
         DiscoverDeviceService::TextTooLong},
        {"frame: Chinese name", 1, [](DiscoverDeviceService &s) { s.setWifiSsid(QStringLiteral("我的家")); },
         DiscoverDeviceService::UnsendableText},
        {"frame: comma", 1, [](DiscoverDeviceService &s) { s.setWifiPassword(QStringLiteral("a,AID:x")); },
         DiscoverDeviceService::UnsendableText},
        {"frame: colon", 1, [](DiscoverDeviceService &s) { s.setWifiSsid(QStringLiteral("home:5G")); },
         DiscoverDeviceService::UnsendableText},
        {"frame: open brace", 1, [](DiscoverDeviceService &s) { s.setWifiPassword(QStringLiteral("{pass")); },
         DiscoverDeviceService::UnsendableText},
        {"frame: close brace", 1, [](DiscoverDeviceService &s) { s.setWifiPassword(QStringLiteral("pass}")); },
         DiscoverDeviceService::UnsendableText},
        {"frame: accented letter", 1, [](DiscoverDeviceService &s) { s.setWifiPassword(QStringLiteral("café")); },
         DiscoverDeviceService::UnsendableText},
        {"no default route", 1, [this](DiscoverDeviceService &) { gateway.reset(); },
         DiscoverDeviceService::NoGateway},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Restored on every pass, so a case that clears the gateway does not carry over into the
        // next one.
        gateway = QStringLiteral("127.0.0.1");
        const auto service = makeService(c.type);
        c.change(*service);
        const std::optional<Error> refused = service->startDiscover();
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->domain, DiscoverDeviceService::errorDomain);
        EXPECT_EQ(refused->code, c.code);
        EXPECT_FALSE(refused->description.isEmpty());
        // The socket list is shared by every pass, so it staying empty proves that no case made a
        // socket.
        EXPECT_TRUE(sockets.made.empty());
        EXPECT_FALSE(channels.getChannelById(QStringLiteral("AP")));
        EXPECT_EQ(manual.pendingCount(), 0u);
        // Even 31 s later the delegate hears nothing: a refused run schedules no check and has no
        // end to report.
        manual.advanceBy(31s);
        EXPECT_TRUE(delegate->told.empty());
    }
}

TEST_F(DiscoverDeviceServiceTest, ASocketThatCannotOpenFailsTheRun)
{
    // Opening the socket fails, so startDiscover reports SendFailed synchronously instead of
    // starting the run.
    sockets.refuseOpen = true;
    const auto service = makeService(DiscoverDeviceService::EasyLink);
    const std::optional<Error> refused = service->startDiscover();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, DiscoverDeviceService::SendFailed);
    EXPECT_EQ(manual.pendingCount(), 0u);
    announcements.sendNext(guid);
    // The announcement is pushed after the refusal, so announcedGuid staying empty shows the
    // refused run never subscribed.
    EXPECT_EQ(service->announcedGuid(), std::nullopt) << "a refused run does not listen";
}

TEST_F(DiscoverDeviceServiceTest, AccessPointRunSendsTheFrameToTheGateway)
{
    // A local TCP server stands in for the kettle's access point.
    QTcpServer kettle;
    ASSERT_TRUE(kettle.listen(QHostAddress::LocalHost));
    // Set before makeService, because the port is copied into the environment there.
    accessPointPort = kettle.serverPort();
    QPointer<QTcpSocket> peer;
    QByteArray frame;
    QObject::connect(&kettle, &QTcpServer::newConnection, [&] {
        peer = kettle.nextPendingConnection();
        // TCP may deliver the frame in several pieces, so each read is appended.
        QObject::connect(peer, &QIODevice::readyRead, [&] { frame.append(peer->readAll()); });
    });

    const auto service = makeService(DiscoverDeviceService::AccessPoint);
    ASSERT_EQ(service->startDiscover(), std::nullopt);
    EXPECT_TRUE(sockets.made.empty()) << "no EasyLink for the access point";
    // The frame carries the network name, the password, the app type, the app id and the user id.
    ASSERT_TRUE(waitUntil([&] { return frame == "{CMD:Q306,WS:home,WP:12345678,AT:A1,AID:app-1,UID:17}"; }));
    EXPECT_TRUE(channels.channelIsConnected(QStringLiteral("AP")));

    manual.advanceBy(31s);
    ASSERT_EQ(delegate->told.size(), 1u);
    EXPECT_EQ(delegate->told.front(), std::nullopt);
    // The run removes the "AP" channel from the manager when it ends.
    EXPECT_FALSE(channels.getChannelById(QStringLiteral("AP"))) << "the run closed its channel";
    // Passes once the server's socket has been deleted (the QPointer becomes null) or is no longer
    // connected.
    ASSERT_TRUE(waitUntil([&] { return !peer || peer->state() != QAbstractSocket::ConnectedState; }));
}

TEST_F(DiscoverDeviceServiceTest, TheRunAsASignal)
{
    std::shared_ptr<DiscoverDeviceService> made;
    const auto make = [&] {
        made = makeService(DiscoverDeviceService::EasyLink);
        return made;
    };
    {
        // The service is made when the signal is subscribed, so made is already set on the next
        // line.
        SignalRecorder<std::optional<QString>> run(DiscoverDeviceService::rac_discover(make));
        ASSERT_TRUE(made);
        EXPECT_FALSE(run.ended());
        announcements.sendNext(guid);
        manual.advanceBy(1s);
        // The run sends one value, the announced guid, at the first check, and then completes.
        EXPECT_EQ(run.values(), (QList<std::optional<QString>>{guid}));
        EXPECT_TRUE(run.completed());
        EXPECT_TRUE(run.allOnMainThread());
    }
    {
        // Disposing of the subscription ends the run: sending stops.
        SignalRecorder<std::optional<QString>> run(DiscoverDeviceService::rac_discover(make));
        // The second subscription made a second service and a second socket.
        ASSERT_EQ(sockets.made.size(), 2u);
        manual.advanceBy(100ms);
        // Disposing of the subscription at 100 ms stops sending, clears every scheduled check and
        // sends no value.
        run.subscription().dispose();
        EXPECT_FALSE(made->easyLink()->isTransmitting());
        EXPECT_EQ(manual.pendingCount(), 0u);
        EXPECT_TRUE(run.values().isEmpty());
    }
    {
        // A refusal is the signal's error.
        const auto refusedMake = [&] {
            auto service = makeService(DiscoverDeviceService::AccessPoint);
            // A comma in the password makes the access-point start refuse with UnsendableText.
            service->setWifiPassword(QStringLiteral("a,b"));
            return service;
        };
        SignalRecorder<std::optional<QString>> run(DiscoverDeviceService::rac_discover(refusedMake));
        ASSERT_TRUE(run.error());
        EXPECT_EQ(run.error()->code, DiscoverDeviceService::UnsendableText);
    }
}

// The announcement source over a real channel and its binary codec: only 202
// with a well-formed guid on the installation's notify topic counts.
class DeviceConfigNotifiesTest : public ::testing::Test
{
protected:
    BundledProtocols protocols;
    void SetUp() override
    {
        // Opened here so that receive() can feed the channel from the first test line.
        channel.open();
    }

    // Hands the payload to the channel as if the transport had received it on that topic, with no
    // broker involved.
    void receive(const QString &topic, const QByteArray &payload)
    {
        channel.onTransportDidReceivedData(transport.get(), PortData{payload, topic});
    }

    // One byte 0xca, then the guid padded with NULs to 32 bytes. A 21-byte guid gets 11 NULs, and
    // the guid must be at most 32 bytes.
    static QByteArray announcement(const QByteArray &guid)
    {
        return QByteArray::fromHex("ca") + guid + QByteArray(32 - guid.size(), '\0');
    }

    std::shared_ptr<InProcessTransport> transport = std::make_shared<InProcessTransport>();
    Channel channel{QStringLiteral("DeviceChannel"), transport, std::make_shared<DrevMqttPacketHandler>()};
    const QString notifyTopic = QStringLiteral("/n/A1/app-1");
};

TEST_F(DeviceConfigNotifiesTest, OnlyWellFormedAnnouncementsToThisInstallationPass)
{
    // Of the six payloads below, only the sixth is announced on this topic with a valid guid of a
    // known model.
    SignalRecorder<QString> heard(DiscoverDeviceService::deviceConfigNotifies(QStringLiteral("DeviceChannel"), notifyTopic));
    receive(QStringLiteral("/n/A1/app-2"), announcement("drev3433H201400000009"));     // another installation
    receive(QStringLiteral("/b/D1/201400000009"), announcement("drev3433H201400000009")); // a broadcast topic
    receive(notifyTopic, QByteArray::fromHex("cc01"));                                   // an alarm, not 202
    receive(notifyTopic, announcement("drev3433H2014/+/#"));                             // not a guid
    receive(notifyTopic, announcement("drev9999Z201400000009"));                         // unknown model
    receive(notifyTopic, announcement(guid.toLatin1()));
    Message other(ReceivePacketMessage);
    other.setParamValueForKey(QStringLiteral("AP"), QStringLiteral("channelId"));
    // A packet message from another channel, with no packet attached, is ignored as well.
    other.postNotification();
    EXPECT_EQ(heard.values(), QStringList{guid});
    EXPECT_TRUE(heard.allOnMainThread());

    heard.subscription().dispose();
    receive(notifyTopic, announcement(guid.toLatin1()));
    // After disposal the same valid announcement adds nothing.
    EXPECT_EQ(heard.values().size(), 1) << "nothing after disposal";
}

TEST_F(DeviceConfigNotifiesTest, AnAnnouncementPostedOffTheMainThreadIsHeardOnIt)
{
    // Take a decoded announcement as the channel posts it.
    std::shared_ptr<Packet> packet;
    Message::addObserverSelectorName(
        &packet,
        [&packet](const Notification &n) {
            // Keeps the packet the channel decoded, so it can be posted again from another thread.
            packet = Message::instanceFromNotification(n)->paramValueForKey(QStringLiteral("packet")).value<std::shared_ptr<Packet>>();
        },
        ReceivePacketMessage);
    receive(notifyTopic, announcement(guid.toLatin1()));
    // Removed before the recorder is made, so only the repost below is posted after this.
    Message::removeObserverName(&packet, ReceivePacketMessage);
    ASSERT_TRUE(packet);

    SignalRecorder<QString> heard(DiscoverDeviceService::deviceConfigNotifies(QStringLiteral("DeviceChannel"), notifyTopic));
    // Posts the same packet from a worker thread and joins it. waitUntil then runs the event loop
    // until the value has been delivered on the main thread.
    std::thread([&packet] {
        Message message(ReceivePacketMessage);
        message.setParamValueForKey(QStringLiteral("DeviceChannel"), QStringLiteral("channelId"));
        message.setParamValueForKey(QVariant::fromValue(packet), QStringLiteral("packet"));
        message.postNotification();
    }).join();
    ASSERT_TRUE(waitUntil([&] { return !heard.values().isEmpty(); }));
    EXPECT_EQ(heard.values(), QStringList{guid});
    EXPECT_TRUE(heard.allOnMainThread());
}

// Discovery's default interface is the one NetworkManager names for Wi-Fi.
TEST(DiscoverDeviceEnvironment, EasyLinkSendsByNetworkManagersWifiInterface)
{
    // The fake facts report "wlan1" as the Wi-Fi interface, and the default Environment's
    // multicastInterface reads it.
    const FakeDeviceFacts facts;
    facts.wifi->interface = QStringLiteral("wlan1");
    ManualScheduler manual;
    RecordingUdpSockets sockets;
    // The gateway lambda returns nullopt, since sending EasyLink needs no gateway.
    EASYLINK sender{sockets.factory(), [] { return std::nullopt; }, manual.scheduler(),
                    DiscoverDeviceService::Environment{}.multicastInterface};
    ASSERT_TRUE(sender.prepareEasyLinkV2PasswordInfo("ab", "cd", ""));
    ASSERT_TRUE(sender.transmitSettings());
    // The socket's multicast interface is the one the fake facts name.
    EXPECT_EQ(sockets.made.back()->multicastInterface(), QStringLiteral("wlan1"));
}

} // namespace

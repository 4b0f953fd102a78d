/*
 * Tests EASYLINK, both the list builders for its two encodings and the sender that sends a
 * prepared list. A version two list sends information in the destination multicast addresses and
 * the datagram lengths. A version one list sends it in the lengths alone and goes to the gateway.
 * The sender gets fakes: a RecordingUdpSockets factory that records every socket it makes, lambdas
 * that return the current gateway and Wi-Fi interface, and a ManualScheduler, so each tick runs
 * only when a test advances time.
 */
#include "Communication/EasyLink/EASYLINK.h"
#include "Platform/ManualScheduler.h"

#include "support/FakeDeviceFacts.h"
#include "support/LogCapture.h"
#include "support/RecordingUdpSocket.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;

// A datagram as checked here: the length of its all-zero payload and its destination host, which
// is empty for version one lists.
struct Expected
{
    qsizetype length;
    const char *host;
};

// Every version two list in these cases begins with these five datagrams.
std::vector<Expected> fiveStarts()
{
    return std::vector<Expected>(5, Expected{20, "239.118.0.0"});
}

// Joins the fixed start to the rest of a case's list.
std::vector<Expected> operator+(std::vector<Expected> head, const std::vector<Expected> &tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Payloads are compared with zeros of the expected length, so only lengths and hosts carry the
// encoded content.
void expectDatagrams(const QList<EasyLinkDatagram> &actual, const std::vector<Expected> &expected)
{
    ASSERT_EQ(size_t(actual.size()), expected.size());
    for (size_t n = 0; n < expected.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(actual[qsizetype(n)].sendData, QByteArray(expected[n].length, '\0'));
        EXPECT_EQ(actual[qsizetype(n)].host, QLatin1String(expected[n].host));
    }
}

// The lists worked out by hand from the encoding: lengths and addresses.
TEST(EasyLinkLists, VersionTwoKnownAnswers)
{
    struct Case
    {
        const char *name;
        QString ssid, password, info;
        std::vector<Expected> datagrams;
    };
    // After the start, the lengths count up by one from 20. The first address holds the byte
    // lengths of the network name and password, and their bytes follow in pairs, with a lone byte
    // padded with 0. Then comes an octet pair holding the information length and 0, followed by
    // the information bytes.
    const Case cases[] = {
        {"two pairs, no information", "ab", "cd", "",
         fiveStarts() + std::vector<Expected>{{20, "239.126.2.2"}, {21, "239.126.97.98"}, {22, "239.126.99.100"},
                                              {23, "239.126.0.0"}}},
        {"odd byte paired with zero, no password", "abc", "", "",
         fiveStarts() + std::vector<Expected>{{20, "239.126.3.0"}, {21, "239.126.97.98"}, {22, "239.126.99.0"},
                                              {23, "239.126.0.0"}}},
        {"nothing at all", "", "", "", fiveStarts() + std::vector<Expected>{{20, "239.126.0.0"}, {21, "239.126.0.0"}}},
        {"a home network with the installation's identity", "home", "12345678", "A1app-17",
         fiveStarts() + std::vector<Expected>{{20, "239.126.4.8"},
                                              {21, "239.126.104.111"},
                                              {22, "239.126.109.101"},
                                              {23, "239.126.49.50"},
                                              {24, "239.126.51.52"},
                                              {25, "239.126.53.54"},
                                              {26, "239.126.55.56"},
                                              {27, "239.126.8.0"},
                                              {28, "239.126.65.49"},
                                              {29, "239.126.97.112"},
                                              {30, "239.126.112.45"},
                                              {31, "239.126.49.55"}}},
        // 家 is E5 AE B6 in UTF-8: three bytes, so the length octet says 3.
        {"Chinese network name", QStringLiteral("家"), "12", "A1x7",
         fiveStarts() + std::vector<Expected>{{20, "239.126.3.2"},
                                              {21, "239.126.229.174"},
                                              {22, "239.126.182.49"},
                                              {23, "239.126.50.0"},
                                              {24, "239.126.4.0"},
                                              {25, "239.126.65.49"},
                                              {26, "239.126.120.55"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = EASYLINK::easyLinkV2Datagrams(c.ssid, c.password, c.info);
        // The builder returns an optional, and every case here must produce a list.
        ASSERT_TRUE(list);
        expectDatagrams(*list, c.datagrams);
    }
}

TEST(EasyLinkLists, VersionTwoRefusesTextsLongerThanAnAddressOctet)
{
    // 255 bytes is the most a single address octet can state, so 256 is refused in any of the
    // three texts.
    const QString limit(255, u'a');
    const QString over(256, u'a');
    // 86 Chinese characters are 258 bytes.
    const QString chinese = QString(86, QChar(0x5BB6));
    EXPECT_TRUE(EASYLINK::easyLinkV2Datagrams(limit, limit, limit));
    EXPECT_FALSE(EASYLINK::easyLinkV2Datagrams(over, "", ""));
    EXPECT_FALSE(EASYLINK::easyLinkV2Datagrams("", over, ""));
    EXPECT_FALSE(EASYLINK::easyLinkV2Datagrams("", "", over));
    // The limit counts UTF-8 bytes, not characters.
    EXPECT_FALSE(EASYLINK::easyLinkV2Datagrams(chinese, "", ""));

    ManualScheduler manual;
    EASYLINK sender(RecordingUdpSockets().factory(), [] { return std::nullopt; }, manual.scheduler(),
                    [] { return std::nullopt; });
    ASSERT_TRUE(sender.prepareEasyLinkV2PasswordInfo("ab", "cd", ""));
    // A refused prepare also drops the list prepared before it, so nothing can be transmitted.
    EXPECT_FALSE(sender.prepareEasyLinkV2PasswordInfo(over, "", ""));
    EXPECT_TRUE(sender.array().isEmpty()) << "a refused list leaves nothing to send";
    EXPECT_FALSE(sender.transmitSettings());
}

TEST(EasyLinkLists, VersionOneKnownAnswers)
{
    struct Case
    {
        const char *name;
        QString ssid, password;
        std::vector<qsizetype> afterSync;
    };
    const Case cases[] = {
        // a = 0x61, b = 0x62, 1 = 0x31; each nibble n at position k after
        // nibble p: 593 + (n | ((p ^ k) & 15) << 4).
        {"ASCII", "ab", "1", {1399, 30, 599, 706, 647, 675, 1459, 29, 596, 626}},
        // 家 = E5 AE B6: nibbles 14 5 10 14 11 6.
        {"Chinese network name", QStringLiteral("家"), "", {1399, 31, 607, 838, 715, 751, 764, 823, 1459, 28}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each version one list starts with ten pairs of 3- and 23-byte datagrams, with no host
        // because the gateway is looked up when each datagram is sent.
        std::vector<Expected> expected;
        for (int n = 0; n < 10; ++n) {
            expected.push_back({3, ""});
            expected.push_back({23, ""});
        }
        for (const qsizetype length : c.afterSync)
            expected.push_back({length, ""});
        expectDatagrams(EASYLINK::easyLinkV1Datagrams(c.ssid, c.password), expected);
    }
}

// The lambdas read gateway and wifiInterface each time they are called, so tests can change them
// between calls; these members are declared before sender, which captures this and uses the socket
// factory.
class EasyLinkSender : public ::testing::Test
{
protected:
    ManualScheduler manual;
    RecordingUdpSockets sockets;
    std::optional<QString> gateway;
    std::optional<QString> wifiInterface;
    EASYLINK sender{sockets.factory(), [this] { return gateway; }, manual.scheduler(),
                    [this] { return wifiInterface; }};
};

// The datagrams leave by the Wi-Fi link's interface when there is one (a
// cable may carry the default route), else by the default route's; the
// choice is made anew at each start.
TEST_F(EasyLinkSender, DatagramsLeaveByTheWifiInterface)
{
    ASSERT_TRUE(sender.prepareEasyLinkV2PasswordInfo("ab", "cd", ""));
    wifiInterface = QStringLiteral("wlp3s0");
    ASSERT_TRUE(sender.transmitSettings());
    EXPECT_EQ(sockets.made.back()->multicastInterface(), QStringLiteral("wlp3s0"));

    wifiInterface.reset();
    ASSERT_TRUE(sender.transmitSettings());
    EXPECT_EQ(sockets.made.back()->multicastInterface(), QString()) << "the default route's";
}

TEST_F(EasyLinkSender, SendsOneDatagramEveryHundredthOfASecondAndCycles)
{
    ASSERT_TRUE(sender.prepareEasyLinkV2PasswordInfo("ab", "cd", ""));
    const QList<EasyLinkDatagram> list = sender.array();
    // Nine datagrams: the five starts plus the four from the "two pairs" case.
    ASSERT_EQ(list.size(), 9);
    ASSERT_TRUE(sender.transmitSettings());
    ASSERT_EQ(sockets.made.size(), 1u);
    const auto socket = sockets.made.front();
    EXPECT_EQ(socket->opens, 1);
    EXPECT_TRUE(socket->sent.isEmpty());

    // Nothing is sent when transmission starts; the first datagram goes after one full 10 ms tick.
    manual.advanceBy(9ms);
    EXPECT_TRUE(socket->sent.isEmpty());
    manual.advanceBy(1ms);
    ASSERT_EQ(socket->sent.size(), 1);

    // Two rounds and two more: the list starts over after its last datagram.
    manual.advanceBy(10ms * (2 * list.size() + 1));
    ASSERT_EQ(socket->sent.size(), 2 * list.size() + 2);
    for (qsizetype n = 0; n < socket->sent.size(); ++n) {
        SCOPED_TRACE(n);
        const EasyLinkDatagram &expected = list[n % list.size()];
        EXPECT_EQ(socket->sent[n].host, expected.host);
        EXPECT_EQ(socket->sent[n].port, 65523u);
        EXPECT_EQ(socket->sent[n].data, expected.sendData);
    }
}

TEST_F(EasyLinkSender, RestartBeginsAgainOnANewSocketAndStopEndsEverything)
{
    ASSERT_TRUE(sender.prepareEasyLinkV2PasswordInfo("ab", "cd", ""));
    ASSERT_TRUE(sender.transmitSettings());
    manual.advanceBy(30ms);
    const auto first = sockets.made.front();
    ASSERT_EQ(first->sent.size(), 3);

    // Starting again closes the first socket, opens a new one and cancels the old ticks, and the
    // new transmission starts from the first datagram.
    ASSERT_TRUE(sender.transmitSettings());
    ASSERT_EQ(sockets.made.size(), 2u);
    const auto second = sockets.made.back();
    EXPECT_EQ(first->closes, 1);
    EXPECT_EQ(manual.pendingCount(), 1u) << "the first transmission's ticks ended";
    manual.advanceBy(20ms);
    EXPECT_EQ(first->sent.size(), 3);
    ASSERT_EQ(second->sent.size(), 2);
    EXPECT_EQ(second->sent[0].data, sender.array()[0].sendData);
    EXPECT_EQ(second->sent[1].host, sender.array()[1].host);

    // Stopping closes the socket and leaves no tick scheduled, so advancing time sends nothing
    // more.
    sender.stopTransmitting();
    EXPECT_FALSE(sender.isTransmitting());
    EXPECT_EQ(second->closes, 1);
    EXPECT_EQ(manual.pendingCount(), 0u);
    manual.advanceBy(1s);
    EXPECT_EQ(second->sent.size(), 2);
    // Stopping an idle sender does nothing.
    sender.stopTransmitting();
    EXPECT_EQ(second->closes, 1);
}

TEST_F(EasyLinkSender, VersionOneGoesToTheGatewayOfTheMoment)
{
    sender.prepareEasyLinkV1Password("ab", "1");
    ASSERT_TRUE(sender.transmitSettings());
    const auto socket = sockets.made.front();
    LogCapture log(QStringLiteral("kettle.easylink"));

    // Without a default route nothing is sent, and that is said once.
    manual.advanceBy(12ms);
    EXPECT_TRUE(socket->sent.isEmpty());
    EXPECT_EQ(log.lines().size(), 1);

    gateway = QStringLiteral("192.168.1.1");
    manual.advanceBy(4ms);
    ASSERT_EQ(socket->sent.size(), 1);
    EXPECT_EQ(socket->sent[0].host, "192.168.1.1");
    EXPECT_EQ(socket->sent[0].port, 65523u);
    // The fourth datagram (23 bytes): the ticks without a gateway moved on.
    EXPECT_EQ(socket->sent[0].data, sender.array()[3].sendData);
    EXPECT_EQ(socket->sent[0].data.size(), 23);
}

TEST_F(EasyLinkSender, NothingRunsWithoutAListOrASocket)
{
    EXPECT_FALSE(sender.transmitSettings()) << "no list prepared";
    EXPECT_TRUE(sockets.made.empty());

    ASSERT_TRUE(sender.prepareEasyLinkV2PasswordInfo("ab", "cd", ""));
    // A socket that fails to open leaves the sender idle, with no tick scheduled.
    sockets.refuseOpen = true;
    EXPECT_FALSE(sender.transmitSettings());
    EXPECT_FALSE(sender.isTransmitting());
    EXPECT_EQ(manual.pendingCount(), 0u);
}

} // namespace

#include "devcloud/SimulatedKettle.h"

#include "support/EventLoop.h"
#include "support/MosquittoBroker.h"
#include "support/MqttTestClient.h"

#include <gtest/gtest.h>

namespace {

using devcloud::SimulatedKettle;

// The application's side, written byte by byte: a request is the command
// byte, "A1", the app id as a 32-byte NUL-padded text, then the command's own
// fields.
QByteArray request(int cmd, const QString &appId, const QByteArray &fields = {})
{
    QByteArray id = appId.toLatin1();
    id.append(QByteArray(32 - id.size(), '\0'));
    return QByteArray(1, char(cmd)) + "A1" + id + fields;
}

// A start request for a boiling mode (code 11) with optional keep-warm
// minutes and an appointment in `orderMinutes`.
QByteArray startFields(int keepWarmMinutes, int orderMinutes)
{
    QByteArray f = QByteArray::fromHex("0b00" "0000" "00" "01" "00" "0000" "0000" "00" "0000" "0000" "00" "0000");
    f += char(keepWarmMinutes > 0 ? 1 : 0);
    f += char(100);
    f += char(keepWarmMinutes & 0xff);
    f += char(keepWarmMinutes >> 8);
    f += QByteArray::fromHex("0700"); // 07:00
    f += char(orderMinutes & 0xff);
    f += char(orderMinutes >> 8);
    return f;
}

class SimulatedKettleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(broker.start());
        kettle = std::make_unique<SimulatedKettle>(QStringLiteral("drev3433H201400000007"), QStringLiteral("D3"),
                                                   4242);
        ASSERT_TRUE(kettle->start({broker.host(), broker.port(), broker.userName(), broker.password()}));
        ASSERT_TRUE(waitFor([&] { return kettle->isReady(); }));
        app = std::make_unique<MqttTestClient>(broker, MqttTestClient::uniqueClientId(QStringLiteral("app")));
        ASSERT_TRUE(app->connect());
        ASSERT_TRUE(app->subscribe(replyTopic));
        ASSERT_TRUE(app->subscribe(QStringLiteral("/b/D3/201400000007")));
    }

    // Runs the event loop (the kettle works on this thread) until done().
    static bool waitFor(const std::function<bool()> &done) { return waitUntil(done); }

    // The next message the application side receives, while the kettle runs.
    std::optional<MqttTestClient::Received> next()
    {
        std::optional<MqttTestClient::Received> message;
        waitFor([&] {
            message = app->waitForMessage(std::chrono::milliseconds(5));
            return message.has_value();
        });
        return message;
    }

    void send(int cmd, const QByteArray &fields = {})
    {
        ASSERT_TRUE(app->publish(QStringLiteral("/q/D3/201400000007"), request(cmd, QStringLiteral("app-1"), fields)));
    }

    // The payload of the next message, which must come on `topic`.
    QByteArray expectOn(const QString &topic)
    {
        const auto message = next();
        if (!message) {
            ADD_FAILURE() << "nothing arrived; the kettle has " << kettle->requests().size() << " requests";
            return {};
        }
        EXPECT_EQ(message->topic, topic);
        return message->payload;
    }

    const QString replyTopic = QStringLiteral("/p/D3/201400000007/A1/app-1");
    MosquittoBroker broker;
    std::unique_ptr<SimulatedKettle> kettle;
    std::unique_ptr<MqttTestClient> app;
};

TEST_F(SimulatedKettleTest, AnswersEachRequestOnceOnTheRequestersReplyTopic)
{
    send(1);
    // Firmware 3, preferred mode 0, keep-warm 50, owner 4242.
    EXPECT_EQ(expectOn(replyTopic).toHex(), "650300000032" "9210000000000000");
    send(52, QByteArray(1, '\0'));
    EXPECT_EQ(expectOn(replyTopic).toHex(), "9800");
    EXPECT_FALSE(kettle->lightOn());
    send(58, QByteArray(1, char(70)));
    EXPECT_EQ(expectOn(replyTopic).toHex(), "9e00");
    EXPECT_EQ(kettle->keepWarmTemp(), 70);
    send(3);
    // Idle at 25 degrees: temp, base, state 10, mode 10, times 0, no appointment, no alarm.
    EXPECT_EQ(expectOn(replyTopic).toHex(), "6719190a0a00" "00000000" "00000000" "00" "00" "00" "0000" "00");
    EXPECT_FALSE(app->waitForMessage(std::chrono::milliseconds(0))) << "one reply per request";
    ASSERT_EQ(kettle->requests().size(), 4);
    EXPECT_EQ(kettle->requests().at(0).appId, QStringLiteral("app-1"));
    EXPECT_EQ(kettle->requests().at(0).appType, QStringLiteral("A1"));
}

TEST_F(SimulatedKettleTest, ScriptedReplies)
{
    // No reply: the next reply to arrive is the one to the following request.
    kettle->dropReplies(3, 1);
    send(3);
    send(2);
    EXPECT_EQ(quint8(expectOn(replyTopic).at(0)), 102);

    // A late reply arrives after the reply to a later request.
    kettle->setReplyDelay(56, 300);
    send(56);
    send(2);
    EXPECT_EQ(quint8(expectOn(replyTopic).at(0)), 102);
    EXPECT_EQ(expectOn(replyTopic).toHex(), "9c03") << "stop while idle: code 3";

    // A given return code, with no effect.
    kettle->forceReturnCode(53, 7);
    send(53, QByteArray(1, char(4)));
    EXPECT_EQ(expectOn(replyTopic).toHex(), "9907");
    EXPECT_EQ(kettle->keySound(), 1);

    // Going silent: requests are taken but never answered.
    kettle->clearScript();
    kettle->setSilent(true);
    send(3);
    ASSERT_TRUE(waitFor([&] { return kettle->requestCount(3) == 2; }));
    kettle->setSilent(false);
    send(2);
    EXPECT_EQ(quint8(expectOn(replyTopic).at(0)), 102);
}

TEST_F(SimulatedKettleTest, BroadcastsAndAnnouncements)
{
    const QString broadcast = QStringLiteral("/b/D3/201400000007");
    kettle->sendAlarm(11);
    EXPECT_EQ(expectOn(broadcast).toHex(), "cc0b");
    EXPECT_EQ(kettle->alarm(), 11);
    kettle->sendEvent(14);
    EXPECT_EQ(expectOn(broadcast).toHex(), "cd0e0a");

    ASSERT_TRUE(app->subscribe(QStringLiteral("/n/A1/app-1")));
    kettle->announce(QStringLiteral("app-1"));
    const QByteArray announcement = expectOn(QStringLiteral("/n/A1/app-1"));
    ASSERT_EQ(announcement.size(), 33);
    EXPECT_EQ(quint8(announcement.at(0)), 202);
    EXPECT_EQ(announcement.mid(1, 21), QByteArray("drev3433H201400000007"));
    EXPECT_EQ(announcement.mid(22), QByteArray(11, '\0'));
}

TEST_F(SimulatedKettleTest, HeatsBoilsKeepsWarmAndStops)
{
    // Boil with 10 minutes of keeping warm.
    send(55, startFields(10, 0));
    const QByteArray started = expectOn(replyTopic);
    ASSERT_EQ(started.size(), 6);
    EXPECT_EQ(started.left(2).toHex(), "9b00");
    EXPECT_EQ(kettle->runState(), 11);
    EXPECT_EQ(kettle->runMode(), 11);

    send(55, startFields(0, 0));
    EXPECT_EQ(expectOn(replyTopic).left(2).toHex(), "9b02") << "a mode is running already";

    kettle->advance(60);
    EXPECT_GT(kettle->temperature(), 25);
    EXPECT_LT(kettle->temperature(), 100);
    kettle->advance(600);
    EXPECT_EQ(expectOn(QStringLiteral("/b/D3/201400000007")).toHex(), "cd0a0e") << "boiled, keeping warm";
    EXPECT_EQ(kettle->runState(), 14);
    send(3);
    const QByteArray status = expectOn(replyTopic);
    EXPECT_EQ(quint8(status.at(3)), 14);
    EXPECT_EQ(quint8(status.at(14)), 1) << "heating finished";

    send(56);
    EXPECT_EQ(expectOn(replyTopic).toHex(), "9c00");
    EXPECT_EQ(kettle->runState(), 10);
    EXPECT_EQ(kettle->runMode(), 10);
}

TEST_F(SimulatedKettleTest, Appointments)
{
    // 10 minutes ahead is too soon to boil from 25 degrees.
    send(55, startFields(0, 5));
    const QByteArray tooSoon = expectOn(replyTopic);
    EXPECT_EQ(tooSoon.left(2).toHex(), "9b09");
    EXPECT_EQ(kettle->runState(), 10);

    send(55, startFields(0, 60));
    EXPECT_EQ(expectOn(replyTopic).left(2).toHex(), "9b00");
    EXPECT_EQ(kettle->runState(), 15);
    kettle->advance(60 * 60);
    EXPECT_EQ(kettle->runState(), 11) << "the appointment has come";

    kettle->sendAlarm(14);
    expectOn(QStringLiteral("/b/D3/201400000007"));
    send(56);
    EXPECT_EQ(expectOn(replyTopic).toHex(), "9c00");
    send(55, startFields(0, 0));
    EXPECT_EQ(expectOn(replyTopic).left(2).toHex(), "9b08") << "the kettle is off its base";
}

} // namespace

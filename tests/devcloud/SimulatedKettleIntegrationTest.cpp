#include "devcloud/SimulatedKettle.h"

#include "Service/KettleType.h"
#include "support/EventLoop.h"
#include "support/LogCapture.h"
#include "support/MosquittoBroker.h"
#include "support/MqttTestClient.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>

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

template<typename T> QByteArray littleEndian(T value)
{
    QByteArray bytes(sizeof(T), '\0');
    qToLittleEndian<T>(value, bytes.data());
    return bytes;
}

// The fields of a start request (after the identity block), as
// docs/protocol.md lays them out.
struct Start
{
    quint32 mode = 11;
    quint16 soakMinutes = 0;
    quint8 soakTemp = 0;
    bool boil = true;
    quint16 dechlMinutes = 0;
    quint16 stewMinutes = 0;
    quint8 targetTemp = 100;
    quint16 keepWarmMinutes = 0;
    float orderMinutes = 0; // until the water should be ready

    QByteArray fields() const
    {
        QByteArray f = littleEndian(mode) + littleEndian(soakMinutes);
        f += char(soakTemp);
        f += char(boil ? 1 : 0);
        f += char(0);                                     // heating power
        f += littleEndian<quint16>(0);                    // purification
        f += littleEndian(dechlMinutes);
        f += char(0);                                     // add ingredients
        f += littleEndian(stewMinutes);
        f += littleEndian<quint16>(0) + char(0) + littleEndian<quint16>(0); // stew periods and power
        f += char(keepWarmMinutes > 0 ? 1 : 0);
        f += char(targetTemp);
        f += littleEndian(keepWarmMinutes);
        f += QByteArray::fromHex("0700"); // 07:00
        f += littleEndian(orderMinutes);
        return f;
    }
};

// A start request for a boiling mode (code 11) with optional keep-warm
// minutes and an appointment in `orderMinutes`.
QByteArray startFields(int keepWarmMinutes, float orderMinutes)
{
    Start start;
    start.keepWarmMinutes = quint16(keepWarmMinutes);
    start.orderMinutes = orderMinutes;
    return start.fields();
}

// The need time of a start reply: return code, then the seconds (uint).
qint64 needTime(const QByteArray &reply)
{
    return reply.size() == 6 ? qFromLittleEndian<quint32>(reply.constData() + 2) : -1;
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
    // Firmware 3, the 3433H's preferred mode 34, keep-warm 50, owner 4242.
    EXPECT_EQ(expectOn(replyTopic).toHex(), "6503002200000032" "9210000000000000");
    send(52, QByteArray(1, '\0'));
    EXPECT_EQ(expectOn(replyTopic).toHex(), "9800");
    EXPECT_FALSE(kettle->lightOn());
    send(58, QByteArray(1, char(70)));
    EXPECT_EQ(expectOn(replyTopic).toHex(), "9e00");
    EXPECT_EQ(kettle->keepWarmTemp(), 70);
    send(3);
    // Idle at 25 degrees: temp, base, state 10, mode 10, times 0, no appointment, no alarm.
    EXPECT_EQ(expectOn(replyTopic).toHex(), "6719190a0a000000" "00000000" "00000000" "00" "00" "00" "0000" "00");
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
    const QByteArray afterTheDropped = expectOn(replyTopic);
    ASSERT_FALSE(afterTheDropped.isEmpty());
    EXPECT_EQ(quint8(afterTheDropped.at(0)), 102);

    // A late reply arrives after the reply to a later request (late enough
    // that a busy machine cannot turn them round).
    kettle->setReplyDelay(56, 2000);
    send(56);
    send(2);
    const QByteArray beforeTheLate = expectOn(replyTopic);
    ASSERT_FALSE(beforeTheLate.isEmpty());
    EXPECT_EQ(quint8(beforeTheLate.at(0)), 102);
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
    const QByteArray afterTheSilence = expectOn(replyTopic);
    ASSERT_FALSE(afterTheSilence.isEmpty());
    EXPECT_EQ(quint8(afterTheSilence.at(0)), 102);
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
    ASSERT_GT(status.size(), 16);
    EXPECT_EQ(quint8(status.at(3)), 14);
    EXPECT_EQ(quint8(status.at(16)), 1) << "heating finished";

    send(56);
    EXPECT_EQ(expectOn(replyTopic).toHex(), "9c00");
    EXPECT_EQ(kettle->runState(), 10);
    EXPECT_EQ(kettle->runMode(), 10);
}

TEST_F(SimulatedKettleTest, AppointmentsAreWhenTheWaterIsReady)
{
    // Boiling from 25 degrees takes 75 × 6 s = 450 s: 5 minutes ahead is too soon.
    send(55, startFields(0, 5));
    const QByteArray tooSoon = expectOn(replyTopic);
    EXPECT_EQ(tooSoon.left(2).toHex(), "9b09");
    EXPECT_EQ(needTime(tooSoon), 450);
    EXPECT_EQ(kettle->runState(), 10);

    // An hour ahead: the kettle waits, then starts 450 s before the hour.
    send(55, startFields(0, 60));
    EXPECT_EQ(expectOn(replyTopic).left(2).toHex(), "9b00");
    EXPECT_EQ(kettle->runState(), 15);
    send(3);
    const QByteArray pending = expectOn(replyTopic);
    ASSERT_GE(pending.size(), 21);
    EXPECT_EQ(quint8(pending.at(17)), 7);
    EXPECT_EQ(qFromLittleEndian<quint16>(pending.constData() + 19), 60) << "whole minutes until the appointment";
    kettle->advance(3600 - 450 - 1);
    EXPECT_EQ(kettle->runState(), 15);
    kettle->advance(1);
    EXPECT_EQ(kettle->runState(), 11) << "started in time to be ready at the appointment";
    kettle->advance(449);
    EXPECT_EQ(kettle->runState(), 11);
    kettle->advance(1);
    EXPECT_EQ(kettle->temperature(), 100);
    EXPECT_EQ(kettle->runState(), 10) << "boiled at the appointment";
    EXPECT_EQ(expectOn(QStringLiteral("/b/D3/201400000007")).toHex(), "cd0a0a") << "boiled, now idle";

    kettle->sendAlarm(14);
    expectOn(QStringLiteral("/b/D3/201400000007"));
    send(55, startFields(0, 0));
    EXPECT_EQ(expectOn(replyTopic).left(2).toHex(), "9b08") << "the kettle is off its base";
}

TEST_F(SimulatedKettleTest, AnAppointmentLessThanAMinuteAheadIsNotStartedAtOnce)
{
    // Warming to 27 degrees takes 12 s; the water should be ready in 40 s,
    // about 0.67 minutes.
    Start warm;
    warm.boil = false;
    warm.targetTemp = 27;
    warm.orderMinutes = float(40.0 / 60.0);
    send(55, warm.fields());
    const QByteArray reply = expectOn(replyTopic);
    EXPECT_EQ(reply.left(2).toHex(), "9b00");
    EXPECT_EQ(needTime(reply), 12);
    EXPECT_EQ(kettle->runState(), 15);
    kettle->advance(40 - 12 - 1);
    EXPECT_EQ(kettle->runState(), 15);
    kettle->advance(1);
    EXPECT_EQ(kettle->runState(), 11);
}

// The need time a start reply gives is how long the kettle then takes until
// the water is ready, whatever the programme does.
TEST_F(SimulatedKettleTest, NeedTimesAreHowLongTheProgrammeTakes)
{
    struct Case
    {
        const char *what;
        Start start;
        qint64 need;
        int readyState; // once the water is ready
    };
    Start boil;
    Start dechlorinate;
    dechlorinate.dechlMinutes = 3;
    Start soakAndStew;
    soakAndStew.boil = false;
    soakAndStew.soakMinutes = 10;
    soakAndStew.soakTemp = 60;
    soakAndStew.stewMinutes = 30;
    soakAndStew.targetTemp = 100;
    soakAndStew.keepWarmMinutes = 60;
    Start warmOnly;
    warmOnly.boil = false;
    warmOnly.targetTemp = 45;
    warmOnly.keepWarmMinutes = 30;
    // The reply to the last request; boiling events on the broadcast topic
    // are passed over.
    const auto reply = [&] {
        for (;;) {
            const auto message = next();
            if (!message)
                return QByteArray();
            if (message->topic == replyTopic)
                return message->payload;
        }
    };
    const Case cases[] = {
        {"boil from 25", boil, 75 * 6, 10},
        {"boil and dechlorinate", dechlorinate, 75 * 6 + 180, 10},
        // Soaking warms 25 -> 60 (210 s) within its 600 s, then 40 degrees
        // more to 100, then 30 minutes of stewing.
        {"soak and stew", soakAndStew, 600 + 40 * 6 + 1800, 14},
        {"warm to 45 and keep warm", warmOnly, 20 * 6, 14},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        send(55, c.start.fields());
        const QByteArray started = reply();
        ASSERT_EQ(started.left(2).toHex(), "9b00");
        EXPECT_EQ(needTime(started), c.need);
        kettle->advance(int(c.need) - 1);
        EXPECT_NE(kettle->runState(), c.readyState) << "ready before its need time";
        EXPECT_NE(kettle->runState(), 10);
        kettle->advance(1);
        EXPECT_EQ(kettle->runState(), c.readyState);
        // Back to idle at room temperature for the next case.
        send(56);
        const QByteArray stopped = reply();
        ASSERT_FALSE(stopped.isEmpty());
        EXPECT_EQ(quint8(stopped.at(0)), 156);
        kettle->advance(30 * 80);
        ASSERT_EQ(kettle->temperature(), 25);
    }
}

TEST_F(SimulatedKettleTest, ModesTravelInFourBytes)
{
    Start own;
    own.mode = 70000;
    send(55, own.fields());
    EXPECT_EQ(expectOn(replyTopic).left(2).toHex(), "9b00");
    EXPECT_EQ(kettle->runMode(), 70000);
    send(3);
    const QByteArray status = expectOn(replyTopic);
    ASSERT_GE(status.size(), 8);
    EXPECT_EQ(qFromLittleEndian<quint32>(status.constData() + 4), 70000u);

    send(51, own.fields());
    EXPECT_EQ(expectOn(replyTopic).toHex(), "9700");
    EXPECT_EQ(kettle->defaultMode(), 70000);
}

TEST_F(SimulatedKettleTest, MessagesWithoutAnAnswerAreLogged)
{
    const LogCapture log(LogCapture::everyCategory);
    // A command no kettle knows, a reply code, a request cut short.
    for (const QByteArray &payload : {request(57, QStringLiteral("app-1")), QByteArray::fromHex("9b00"),
                                      request(52, QStringLiteral("app-1"))}) {
        ASSERT_TRUE(app->publish(QStringLiteral("/q/D3/201400000007"), payload));
    }
    const QStringList expected{QStringLiteral("code 57"), QStringLiteral("code 155"),
                               QStringLiteral("35-byte message of code 52")};
    EXPECT_TRUE(waitFor([&] {
        return std::all_of(expected.cbegin(), expected.cend(), [&](const QString &text) { return log.contains(text); });
    })) << log.lines().join('\n').toStdString();
    EXPECT_FALSE(app->waitForMessage(std::chrono::milliseconds(50))) << "nothing is answered";
    EXPECT_TRUE(kettle->requests().isEmpty());
}

// Every model comes with the preferred mode of the kettle types' table.
TEST(SimulatedKettleModels, PreferredModeOfEachModel)
{
    for (const char *model : {"3402H", "3461H", "3433H", "3448H", "3417H"}) {
        SCOPED_TRACE(model);
        const KettleTypePtr type = KettleType::kettleTypeByName(QString::fromLatin1(model));
        ASSERT_TRUE(type);
        const SimulatedKettle kettle(QStringLiteral("drev%1201400000009").arg(QLatin1String(model)), type->abbrName(),
                                     1);
        EXPECT_EQ(kettle.defaultMode(), type->defaultModeCode().value_or(0));
    }
}

} // namespace

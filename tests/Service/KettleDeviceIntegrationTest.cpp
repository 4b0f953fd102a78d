// A kettle's device commands, its status and its notifications along the
// whole road: the registry's device channel on a real broker, a simulated
// kettle that writes its bytes by hand, and the stand-in's mode catalogue.
#include "Communication/MqttChannel.h"
#include "Service/Kettle.h"
#include "Service/KettleManager.h"
#include "Service/PacketDefine.h"
#include "Service/VirtualKettle.h"
#include "Service/WorkMode.h"
#include "Service/WorkModeManager.h"
#include "devcloud/SimulatedKettle.h"
#include "support/BrokerCloudTest.h"
#include "support/EventLoop.h"
#include "support/FakeDeviceFacts.h"
#include "support/FixedCalendar.h"
#include "support/SignalRecorder.h"

#include <QApplication>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace {

using devcloud::SimulatedKettle;

// Every command to this guid is expected on requestTopic; its tail repeats the guid's trailing
// digits and its D2 matches the type the simulated kettle is built with.
const QString guid = QStringLiteral("drev3461H201400000077");
const QString requestTopic = QStringLiteral("/q/D2/201400000077");

// Each test starts with a simulated kettle on the test broker, the registry's device channel open,
// and the fixture's kettle added, connected and its toasts collected.
class KettleDeviceTest : public BrokerCloudTest
{
protected:
    // The simulated kettle must be ready on the broker before the registry opens its channel and
    // adds the kettle, so the first status polls have something to answer them.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BrokerCloudTest::SetUp());
        // The third argument comes back as the kettle's owner id, checked as 1000 after a
        // device-information read.
        sim = std::make_unique<SimulatedKettle>(guid, QStringLiteral("D2"), 1000);
        ASSERT_TRUE(sim->start({broker().host(), broker().port(), broker().userName(), broker().password()}));
        ASSERT_TRUE(waitUntil([this] { return sim->isReady(); }));

        // Starting the registry opens its device channel on the broker; the kettle is added only
        // once that channel is open.
        registry().start();
        ASSERT_TRUE(waitUntil([this] { return registry().isChannelOpen(); }));
        kettle = std::make_shared<Kettle>();
        kettle->setGuid(guid);
        kettle->setName(QStringLiteral("厨房"));
        registry().addKettle(kettle);
        // Polled once a second: connected once the reply topic is subscribed.
        ASSERT_TRUE(waitUntil([this] { return kettle->isConnected(); }));
        // Toasts are recorded only from here on, so the list holds just what a test itself causes.
        subscriptions.add(registry().sigToast().signal().subscribe([this](const QString &text) { toasts.append(text); }));
    }

    // Subscriptions are dropped first so no handler writes into a finished test's lists or
    // counters; the kettle is released before the base class takes the services down.
    void TearDown() override
    {
        subscriptions.dispose();
        kettle.reset();
        BrokerCloudTest::TearDown();
    }

    KettleManager &registry() { return services().kettles(); }

    // The last request of cmd the simulated kettle took.
    SimulatedKettle::Request lastRequest(int cmd) const
    {
        const QList<SimulatedKettle::Request> requests = sim->requests();
        // Searches from the newest request, so with several requests of one code the latest wins;
        // with none it records a test failure and returns a default Request so the test can go on.
        for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
            if (it->cmd == cmd)
                return *it;
        }
        ADD_FAILURE() << "no request " << cmd;
        return {};
    }

    // A mode whose every programme number differs, so each position shows.
    static WorkModePtr programme(qint64 code)
    {
        WorkModePtr mode = WorkMode::create();
        // In wire order these give code, then 1, 2, 1 (boil), 3, 4, 5, 1 (add material), 6, 7, 2,
        // 8, 1 (keep warm), 90, 9: for code 70000 exactly the list the settings and start tests
        // expect after the app identity.
        mode->setCode(code);
        mode->setSoakTime(1);
        mode->setSoakTemp(2);
        mode->setIsBoil(true);
        mode->setBoilPower(3);
        mode->setPurifyTime(4);
        mode->setDechlTime(5);
        mode->setIsAddMaterial(true);
        mode->setStewTime(6);
        mode->setStewWorkTime(7);
        mode->setStewWorkPower(2);
        mode->setStewStopTime(8);
        mode->setIsKeepWarm(true);
        mode->setTargetTemp(90);
        mode->setKeepWarmTime(9);
        return mode;
    }

    // A boil without anything after it.
    static WorkModePtr boil(qint64 code = 11)
    {
        WorkModePtr mode = WorkMode::create();
        mode->setCode(code);
        mode->setIsBoil(true);
        // A target of 100 from the simulated 25 degrees gives the need time (100 − 25) × 6 = 450
        // that the start test checks.
        mode->setTargetTemp(100);
        return mode;
    }

    std::unique_ptr<SimulatedKettle> sim;
    KettlePtr kettle;
    QStringList toasts;
    // Every subscription a test adds goes into this one Disposable, so TearDown can drop them all
    // at once.
    Disposable subscriptions;
};

// Every settings command: its code on the kettle's request topic, the app
// identity and its own values; on 0 the kettle keeps the setting, otherwise
// an "RCErrorDomain" error with the code and the setting's text.
TEST_F(KettleDeviceTest, SettingsAreStoredOnZeroAndFailWithTheirTextOtherwise)
{
    struct Case
    {
        int cmd;
        std::function<Signal<bool>()> command;
        QVariantList values; // after "A1" and the app id
        // Reads the kettle's own state, so a refusal can be shown to leave it unchanged and an
        // acceptance to change it.
        std::function<bool()> stored;
        // UTF-8 text the refusal's error must carry, one per setting.
        const char *failure;
    };
    const WorkModePtr preferred = programme(70000);
    const Case cases[] = {
        {51, [&] { return kettle->rac_setDefaultMode(preferred); },
         {qint64(70000), qint64(1), qint64(2), qint64(1), qint64(3), qint64(4), qint64(5), qint64(1), qint64(6),
          qint64(7), qint64(2), qint64(8), qint64(1), qint64(90), qint64(9)},
         [&] { return kettle->defaultModeCode().toLongLong() == 70000; }, "设置偏好模式失败"},
        {52, [&] { return kettle->rac_setLightOnoff(true); }, {qint64(1)},
         [&] { return kettle->isLightOnoff(); }, "设置指示灯效果失败"},
        {53, [&] { return kettle->rac_setKeySoundType(4); }, {qint64(4)},
         [&] { return kettle->keySoundType() == 4; }, "设置按键声音失败"},
        {54, [&] { return kettle->rac_setPromptSoundType(5); }, {qint64(5)},
         [&] { return kettle->promptSoundType() == 5; }, "设置提醒声音失败"},
        {58, [&] { return kettle->rac_setKeepWarmTemp(60); }, {qint64(60)},
         [&] { return kettle->keepWarmTemp().toInt() == 60; }, "设置保温温度失败"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cmd);
        // Refused first: nothing changes.
        sim->forceReturnCode(c.cmd, 7);
        // Return code 7 is forced for this command only, and the error must carry that same 7 as
        // its code.
        const auto refused = run(c.command());
        ASSERT_TRUE(refused.error());
        EXPECT_EQ(*refused.error(), (Error{Kettle::RCErrorDomain, 7, QString::fromUtf8(c.failure)}));
        EXPECT_FALSE(c.stored());
        // Lifting the forced code lets the simulated kettle answer 0 to the next request.
        sim->clearScript();

        const auto taken = run(c.command());
        EXPECT_EQ(taken.values(), QList<bool>{true});
        EXPECT_TRUE(taken.completed());
        EXPECT_TRUE(taken.allOnMainThread());
        EXPECT_TRUE(c.stored());

        // The accepted request is the newest of its code, sent after the refused one.
        const SimulatedKettle::Request request = lastRequest(c.cmd);
        EXPECT_EQ(request.topic, requestTopic);
        EXPECT_EQ(request.appType, QStringLiteral("A1"));
        EXPECT_EQ(request.appId, registry().appId().value_or(QString()));
        // Values 0 and 1 are the app type and app id, so mid(2) leaves the command's own values.
        EXPECT_EQ(request.values.mid(2), c.values);
    }
    // The simulated kettle itself now holds every accepted setting, so each request was applied on
    // the device side too.
    EXPECT_EQ(sim->defaultMode(), 70000);
    EXPECT_TRUE(sim->lightOn());
    EXPECT_EQ(sim->keySound(), 4);
    EXPECT_EQ(sim->promptSound(), 5);
    EXPECT_EQ(sim->keepWarmTemp(), 60);
}

TEST_F(KettleDeviceTest, KeepWarmTemperatureReachesTheCataloguesKeepWarmMode)
{
    WorkModeManager &catalogue = services().services().modes();
    // The catalogue may not have mode 12 for type 3461H at once, so the test waits for it before
    // taking the pointer.
    ASSERT_TRUE(waitUntil([&] { return catalogue.modeByCodeOfKettleType(12, QStringLiteral("3461H")) != nullptr; }));
    const WorkModePtr keepWarm = catalogue.modeByCodeOfKettleType(12, QStringLiteral("3461H"));

    // A refusal with code 1 must leave the catalogue mode's target temperature as it was.
    sim->forceReturnCode(58, 1);
    EXPECT_TRUE(run(kettle->rac_setKeepWarmTemp(57)).error());
    EXPECT_NE(keepWarm->targetTemp(), 57) << "only after the kettle has taken it";
    sim->clearScript();
    EXPECT_FALSE(run(kettle->rac_setKeepWarmTemp(57)).error());
    EXPECT_EQ(keepWarm->targetTemp(), 57);

    // The device information carries the kettle's own keep-warm temperature.
    keepWarm->setTargetTemp(40);
    // The local mode was set to 40 just before, so reading device information must put the
    // kettle's 57 back into both the kettle and the catalogue mode.
    const auto info = run(kettle->rac_readDeviceInfo());
    EXPECT_TRUE(info.completed());
    EXPECT_EQ(kettle->firmVersion(), QStringLiteral("V3"));
    EXPECT_EQ(kettle->defaultModeCode().toLongLong(), 14) << "the model's preferred mode";
    EXPECT_EQ(kettle->ownerId(), 1000);
    EXPECT_EQ(kettle->keepWarmTemp().toInt(), 57);
    EXPECT_EQ(keepWarm->targetTemp(), 57);
}

TEST_F(KettleDeviceTest, DeviceParametersAreRead)
{
    const auto read = run(kettle->rac_readDeviceParam());
    EXPECT_EQ(read.values().size(), 1);
    EXPECT_TRUE(kettle->isLightOnoff());
    EXPECT_EQ(kettle->keySoundType(), 1);
    EXPECT_EQ(kettle->promptSoundType(), 1);
}

TEST_F(KettleDeviceTest, StartAnswersZeroOrNineWithTheNeededTime)
{
    // Appointment 5 minutes ahead: boiling takes longer.
    const WorkModePtr soon = boil();
    soon->setAbsOrderTime(QStringLiteral("07:05"));
    soon->setRelaOrderTime(5);
    QList<QVariant> events;
    subscriptions.add(kettle->sigEvent().signal().subscribe([&](const QVariant &event) { events.append(event); }));
    // Boiling needs (100 − 25) × 6 = 450, too long for an appointment 5 minutes away, so the
    // kettle answers 9, the need time is kept and no start event fires.
    const auto tooSoon = run(kettle->rac_startWork(soon));
    EXPECT_EQ(tooSoon.values(), QList<qint64>{9});
    EXPECT_EQ(kettle->runningNeedTime(), (100 - 25) * 6) << "boiling from 25 degrees";
    EXPECT_NE(kettle->runningModeCode().toLongLong(), 11) << "nothing started";
    EXPECT_TRUE(events.isEmpty());
    // Values 17, 18 and 19 of a start request are the appointment's hour, minute and relative
    // minutes: here 7, 5 and 5.0.
    const SimulatedKettle::Request refused = lastRequest(55);
    EXPECT_EQ(refused.values.value(17).toInt(), 7);
    EXPECT_EQ(refused.values.value(18).toInt(), 5);
    EXPECT_DOUBLE_EQ(refused.values.value(19).toDouble(), 5.0);

    const auto started = run(kettle->rac_startWork(boil()));
    EXPECT_EQ(started.values(), QList<qint64>{0});
    EXPECT_TRUE(started.allOnMainThread());
    EXPECT_EQ(kettle->runningModeCode().toLongLong(), 11);
    // A start without an appointment leaves the kettle's absolute order time at noOrderTime.
    EXPECT_EQ(kettle->absOrderTime(), WorkMode::noOrderTime);
    EXPECT_GT(kettle->runningNeedTime(), 0);
    ASSERT_EQ(events.size(), 1);
    EXPECT_FALSE(events.first().isValid()) << "an empty event after a start";
    EXPECT_EQ(lastRequest(55).values.value(17).toInt(), 0) << "no appointment: hour and minute 0";
    EXPECT_EQ(lastRequest(55).values.value(18).toInt(), 0);

    // A mode runs already: the code is handed on, nothing changes.
    EXPECT_EQ(run(kettle->rac_startWork(boil(12))).values(), QList<qint64>{2});
    // The refusal with code 2 leaves mode 11 running.
    EXPECT_EQ(kettle->runningModeCode().toLongLong(), 11);
    EXPECT_EQ(kettle->runningNeedTime(), 0) << "zeroed at the call, not set by a refusal";
}

TEST_F(KettleDeviceTest, StartCarriesTheWholeProgramme)
{
    EXPECT_EQ(run(kettle->rac_startWork(programme(70000))).values(), QList<qint64>{0});
    const SimulatedKettle::Request request = lastRequest(55);
    EXPECT_EQ(request.topic, requestTopic);
    // mid(2, 15) is the programme in wire order; mid(17) holds the appointment slots, all zero
    // without one.
    EXPECT_EQ(request.values.mid(2, 15),
              (QVariantList{qint64(70000), qint64(1), qint64(2), qint64(1), qint64(3), qint64(4), qint64(5), qint64(1),
                            qint64(6), qint64(7), qint64(2), qint64(8), qint64(1), qint64(90), qint64(9)}));
    EXPECT_EQ(request.values.mid(17), (QVariantList{qint64(0), qint64(0), 0.0}));
    EXPECT_EQ(sim->runMode(), 70000);
    EXPECT_EQ(sim->runState(), 17) << "soaking first";
}

// A user's own modes carry codes up to the wire's four unsigned bytes: they
// start and become the preferred mode. A code beyond them is never sent;
// the command ends as unencodable, in words of its own, not as a lost
// connection.
TEST_F(KettleDeviceTest, OwnModesStartAndBecomePreferredWithinFourBytes)
{
    // 0x80000001 sets the top bit of four bytes and 0xFFFFFFFF is the largest four-byte value;
    // both must reach the simulated kettle and come back unchanged, not as negative numbers.
    for (const qint64 code : {qint64(0x80000001), qint64(0xFFFFFFFF)}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(run(kettle->rac_startWork(programme(code))).values(), QList<qint64>{0});
        EXPECT_EQ(sim->runMode(), code);
        EXPECT_EQ(kettle->runningModeCode().toLongLong(), code);
        EXPECT_EQ(run(kettle->rac_setDefaultMode(programme(code))).values(), QList<bool>{true});
        EXPECT_EQ(sim->defaultMode(), code);
        EXPECT_EQ(kettle->defaultModeCode().toLongLong(), code);
        // Stopping between rounds leaves nothing running, so the next round's start is not refused
        // with 2.
        EXPECT_EQ(run(kettle->rac_stopWork()).values(), QList<qint64>{0});
    }

    // The status poll goes on meanwhile: only starts and settings count.
    const auto commands = [this] {
        const QList<SimulatedKettle::Request> requests = sim->requests();
        return std::count_if(requests.cbegin(), requests.cend(),
                             [](const SimulatedKettle::Request &r) { return r.cmd == 55 || r.cmd == 51; });
    };
    const auto sent = commands();
    // 0x100000001 needs a fifth byte, so it cannot be encoded.
    const WorkModePtr beyond = programme(qint64(0x100000001));
    const auto start = run(kettle->rac_startWork(beyond));
    // The start answers the failure code of Unencodable, and getMqttReturnString turns it into
    // that error's own description, distinct from NotSent's.
    EXPECT_EQ(start.values(), QList<qint64>{Kettle::failureCodeOf(Kettle::Unencodable)});
    const QString text = KettleManager::getMqttReturnString(int(start.values().value(0)));
    EXPECT_EQ(text, Kettle::errorDescription(Kettle::Unencodable));
    EXPECT_NE(text, Kettle::errorDescription(Kettle::NotSent));
    const auto preferred = run(kettle->rac_setDefaultMode(beyond));
    EXPECT_EQ(preferred.error(), (Error{Kettle::RCErrorDomain, Kettle::failureCodeOf(Kettle::Unencodable),
                                        QStringLiteral("设置偏好模式失败")}));
    // The preferred mode stays at the 0xFFFFFFFF accepted in the loop.
    EXPECT_EQ(kettle->defaultModeCode().toLongLong(), 0xFFFFFFFF);
    // Posted events are run before counting, so a send queued late would still show in the count.
    processPostedEvents();
    EXPECT_EQ(commands(), sent) << "nothing reached the kettle";
}

TEST_F(KettleDeviceTest, AnAppointmentFortySecondsAheadGoesAsFractionalMinutes)
{
    const QTimeZone zone("Asia/Shanghai");
    // The calendar is fixed at 10:30:20 in that zone, so the relative time to any appointment is
    // exact.
    const FixedCalendar calendar(QDateTime(QDate(2026, 3, 10), QTime(10, 30, 20), zone), zone);
    // Warm to 27 degrees from 25: done in 12 s, well within 40 s.
    const WorkModePtr warm = WorkMode::create();
    warm->setCode(13);
    warm->setTargetTemp(27);
    const WorkModePtr copy = warm->partialCopy();
    // From 10:30:20 to 10:31 is 40 s, 40 / 60 ≈ 0.667 minutes; neither 0 nor 1 would pass the
    // check below.
    copy->setOrderTime(QDateTime(QDate(2026, 3, 10), QTime(10, 31), zone), calendar);
    ASSERT_NEAR(copy->relaOrderTime().value_or(0), 40.0 / 60.0, 1e-9);

    EXPECT_EQ(run(kettle->rac_startWork(copy)).values(), QList<qint64>{0});
    const SimulatedKettle::Request request = lastRequest(55);
    // Slot 19 carries the fraction to within 1e-6; slots 17 and 18 give the hour 10 and the minute
    // 31.
    EXPECT_NEAR(request.values.value(19).toDouble(), 40.0 / 60.0, 1e-6);
    EXPECT_EQ(request.values.value(17).toInt(), 10);
    EXPECT_EQ(request.values.value(18).toInt(), 31);
    EXPECT_EQ(sim->runState(), 15) << "waiting for the appointment, not started at once";
    EXPECT_EQ(kettle->absOrderTime(), QStringLiteral("10:31"));
    EXPECT_NEAR(kettle->relaOrderTime().toDouble(), 40.0 / 60.0, 1e-9);
}

TEST_F(KettleDeviceTest, StopSetsTheIdleMode)
{
    EXPECT_EQ(run(kettle->rac_stopWork()).values(), QList<qint64>{3}) << "nothing runs";
    ASSERT_EQ(run(kettle->rac_startWork(boil())).values(), QList<qint64>{0});
    QList<QVariant> events;
    subscriptions.add(kettle->sigEvent().signal().subscribe([&](const QVariant &event) { events.append(event); }));
    const auto stopped = run(kettle->rac_stopWork());
    EXPECT_EQ(stopped.values(), QList<qint64>{0});
    // The stop sets mode code 10, and the simulated kettle's run state becomes 10 as well.
    EXPECT_EQ(kettle->runningModeCode().toLongLong(), 10);
    EXPECT_EQ(events.size(), 1);
    EXPECT_EQ(sim->runState(), 10);
}

TEST_F(KettleDeviceTest, CommandsAreColdAndStartZeroesAtTheCall)
{
    const int lights = sim->requestCount(52);
    const Signal<bool> light = kettle->rac_setLightOnoff(false);
    // A short wait gives an eager request time to arrive, so an unchanged count shows nothing was
    // sent.
    QTest::qWait(100);
    EXPECT_EQ(sim->requestCount(52), lights) << "nothing before a subscription";
    run(light);
    // Each subscription sends its own request; commands are not shared between subscribers.
    run(light);
    EXPECT_EQ(sim->requestCount(52), lights + 2) << "one request per subscription";

    kettle->setRunningTotalTime(70);
    kettle->setRunningPastTime(20);
    kettle->setRunningNeedTime(50);
    const int starts = sim->requestCount(55);
    // Creating the start signal zeroes the three running times at once, though no request is sent
    // until a subscription.
    const Signal<qint64> start = kettle->rac_startWork(boil());
    EXPECT_EQ(kettle->runningTotalTime(), 0);
    EXPECT_EQ(kettle->runningPastTime(), 0);
    EXPECT_EQ(kettle->runningNeedTime(), 0);
    QTest::qWait(100);
    EXPECT_EQ(sim->requestCount(55), starts);
}

// Without a reply a command still ends: settings with an RCErrorDomain
// error, start and stop with a failure code that reads as such.
TEST_F(KettleDeviceTest, CommandsWithoutAReplyEnd)
{
    // Each wait for a reply is cut to 300 ms, so every command below ends soon.
    registry().channel()->setReplyTimeout(std::chrono::milliseconds(300));
    // From here the simulated kettle takes requests but never answers.
    sim->setSilent(true);
    const auto light = run(kettle->rac_setLightOnoff(true));
    ASSERT_TRUE(light.error());
    EXPECT_EQ(*light.error(), (Error{Kettle::RCErrorDomain, Kettle::failureCodeOf(Kettle::NoReply),
                                     QStringLiteral("设置指示灯效果失败")}));
    const auto start = run(kettle->rac_startWork(boil()));
    // Start and stop answer the failure code of NoReply as a value, not as an error, and that code
    // reads as the kettle's no-response text.
    EXPECT_EQ(start.values(), QList<qint64>{Kettle::failureCodeOf(Kettle::NoReply)});
    EXPECT_EQ(KettleManager::getMqttReturnString(int(start.values().value(0))), QStringLiteral("水壶没有响应"));
    EXPECT_EQ(run(kettle->rac_stopWork()).values(), QList<qint64>{Kettle::failureCodeOf(Kettle::NoReply)});

    // A newer request of the same kind takes the older one's place.
    SignalRecorder<bool> older(kettle->rac_setKeySoundType(2));
    // The second key-sound request replaces the first, which ends with Superseded's failure code
    // in RCErrorDomain; the newer one still ends, through the reply timeout.
    SignalRecorder<bool> newer(kettle->rac_setKeySoundType(3));
    ASSERT_TRUE(older.waitForEnd());
    EXPECT_EQ(older.error().value_or(Error{}).code, Kettle::failureCodeOf(Kettle::Superseded));
    EXPECT_EQ(older.error().value_or(Error{}).domain, Kettle::RCErrorDomain);
    ASSERT_TRUE(newer.waitForEnd());
}

// Alarms 11, 12, 13 and 16 sound, and events 10 and 14 play the prompt and
// show their message, whatever window has the focus: here no window of the
// process has it. Every alarm is kept and announced.
TEST_F(KettleDeviceTest, AlarmsSoundWithoutTheFocus)
{
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    const FakeDeviceFacts facts;
    int alarms = 0;
    subscriptions.add(kettle->sigAlarm().signal().subscribe([&](const Unit &) { ++alarms; }));
    int expectedSounds = 0;
    // Alarms 14, 15 and 17 are stored and announced but add no sound, so the expected count rises
    // only for 11, 12, 13 and 16, reaching 4.
    for (const int alarm : {11, 12, 13, 14, 15, 16, 17}) {
        SCOPED_TRACE(alarm);
        const int before = alarms;
        sim->sendAlarm(alarm);
        ASSERT_TRUE(waitUntil([&] { return alarms == before + 1; }));
        EXPECT_EQ(kettle->alarmState(), alarm);
        if (alarm == 11 || alarm == 12 || alarm == 13 || alarm == 16)
            ++expectedSounds;
        EXPECT_EQ(facts.sounds->played().size(), expectedSounds);
    }
    // All four sounds are the warning file.
    EXPECT_EQ(facts.sounds->played(), QStringList(4, QStringLiteral(":/sounds/warning.mp3")));
}

TEST_F(KettleDeviceTest, EventsPlayThePromptAndShowTheMessageWithoutTheFocus)
{
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    const FakeDeviceFacts facts;
    QList<QVariant> events;
    subscriptions.add(kettle->sigEvent().signal().subscribe([&](const QVariant &event) { events.append(event); }));
    // Another user's name is text, never markup.
    kettle->setName(QStringLiteral("<b>妈妈</b>"));
    // Event 12 also sets the running state to 10 but shows no toast, so only two toasts and two
    // prompt sounds result.
    for (const int event : {10, 14, 12}) {
        sim->sendEvent(event);
        ASSERT_TRUE(waitUntil([&] { return events.size() == 1; }));
        EXPECT_EQ(events.takeFirst().toInt(), event);
        EXPECT_EQ(kettle->runningState(), 10);
    }
    // The name appears verbatim, tags included, before the colon and the event's message.
    EXPECT_EQ(toasts, (QStringList{QStringLiteral("<b>妈妈</b>:烧水已完成"), QStringLiteral("<b>妈妈</b>:加料提醒")}));
    EXPECT_EQ(facts.sounds->played(), QStringList(2, QStringLiteral(":/sounds/prompt.mp3")));
}

TEST_F(KettleDeviceTest, APreferredModeChangedOnTheKettleShowsAtOnce)
{
    int infos = 0;
    // The info signal fires when the simulated kettle changes its preferred mode on its own,
    // without a command from the app.
    subscriptions.add(kettle->sigInfo().signal().subscribe([&](const Unit &) { ++infos; }));
    sim->changeDefaultMode(70001);
    ASSERT_TRUE(waitUntil([&] { return infos == 1; }));
    EXPECT_EQ(kettle->defaultModeCode().toLongLong(), 70001);
}

TEST_F(KettleDeviceTest, StatusRepliesApplyOnTheMainThread)
{
    // Atomic because a handler running off the main thread would write the flag from that thread.
    std::atomic<bool> elsewhere{false};
    int replies = 0;
    subscriptions.add(kettle->sigStatus().signal().subscribe([&](bool) {
        elsewhere = elsewhere || QThread::currentThread() != QCoreApplication::instance()->thread();
        ++replies;
    }));
    ASSERT_TRUE(run(kettle->rac_startWork(boil())).values() == QList<qint64>{0});
    // Moving the simulation on by 60 produces status replies with running state 11 and a
    // temperature to compare.
    sim->advance(60);
    ASSERT_TRUE(waitUntil([&] { return replies >= 2 && kettle->runningState() == 11; }));
    EXPECT_FALSE(elsewhere);
    EXPECT_EQ(kettle->currentTemp().toInt(), sim->temperature());
    EXPECT_EQ(kettle->runningModeCode().toLongLong(), 11);
    EXPECT_GT(kettle->runningTotalTime(), 0);
}

// Demo kettles join and leave the registry without the service.
TEST_F(KettleDeviceTest, DemoKettlesAreAddedAndDeletedWithoutTheService)
{
    // Requests logged before this point are skipped; only the ones the demo kettle could cause are
    // checked below.
    const qsizetype requests = cloud().requests().size();
    auto demo = std::make_shared<VirtualKettle>();
    demo->setGuid(VirtualKettle::demoGuids().at(2));
    // Adding the demo kettle answers 0 and makes it the current kettle.
    EXPECT_EQ(run(registry().rac_addKettleIsOwner(demo, true)).values(), QList<qint64>{0});
    EXPECT_EQ(registry().currentKettle(), demo);
    EXPECT_TRUE(registry().containsKettle(demo));
    EXPECT_TRUE(demo->isPolling());
    ASSERT_TRUE(waitUntil([&] { return demo->isConnected(); }));
    EXPECT_EQ(run(demo->rac_setKeySoundType(3)).values(), QList<bool>{true}) << "settings need no channel";

    EXPECT_EQ(run(registry().rac_deleteKettle(demo)).values(), QList<bool>{true});
    EXPECT_FALSE(registry().containsKettle(demo));
    EXPECT_FALSE(demo->isPolling());
    // Deleting the current demo kettle makes the fixture's kettle current again.
    EXPECT_EQ(registry().currentKettle(), kettle);
    // None of the requests logged since adding the demo kettle touched a device path.
    for (qsizetype i = requests; i < cloud().requests().size(); ++i)
        EXPECT_FALSE(cloud().requests().at(i).path.contains(QLatin1String("device/"))) << "no device request";
}

} // namespace

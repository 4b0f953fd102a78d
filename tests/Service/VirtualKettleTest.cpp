// The demo kettle's programmes in virtual time: one step per second of a
// manual scheduler, cooling one degree per three.
#include "Platform/ManualScheduler.h"
#include "Service/KettleLink.h"
#include "Service/VirtualKettle.h"
#include "Service/WorkMode.h"
#include "support/SignalRecorder.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Pairs a demo kettle with a link that has a scheduler but no working channel, driven by a manual
// clock, so time passes only on advanceBy.
class VirtualKettleTest : public ::testing::Test
{
protected:
    VirtualKettleTest()
    {
        KettleLink::Environment environment;
        // The link takes its timers from the manual clock, so the kettle's steps run only when a
        // test advances it.
        environment.scheduler = clock.scheduler();
        // No channel: a demo kettle never needs one.
        link = std::make_shared<KettleLink>([] { return std::optional<QString>(QStringLiteral("app-7")); },
                                            [](Packet &, Channel::ReplyCallback) {
                                                return Channel::SendResult::NotWritten;
                                            }, environment);
        kettle = demo(QStringLiteral("drev3461H201400000000"));
    }

    ~VirtualKettleTest() override { events.dispose(); }

    // Builds a linked demo kettle for the given guid and moves the event subscription to it,
    // dropping the previous subscription and any events it recorded.
    std::shared_ptr<VirtualKettle> demo(const QString &guid)
    {
        auto made = std::make_shared<VirtualKettle>();
        made->setLink(link);
        made->setGuid(guid);
        events.dispose();
        received.clear();
        events = made->sigEvent().signal().subscribe([this](const QVariant &event) { received.append(event); });
        return made;
    }

    // A minimal programme with a code, whether it boils, and a target temperature; every other
    // mode setting keeps its default.
    static WorkModePtr mode(qint64 code, bool boil, double target)
    {
        WorkModePtr made = WorkMode::create();
        made->setCode(code);
        made->setIsBoil(boil);
        made->setTargetTemp(target);
        return made;
    }

    // The temperature after each of n seconds.
    QList<int> temperatures(int seconds)
    {
        QList<int> seen;
        for (int i = 0; i < seconds; ++i) {
            // Reading after each one-second advance gives one sample per scheduler tick.
            clock.advanceBy(1s);
            seen.append(kettle->currentTemp().toInt());
        }
        return seen;
    }

    ManualScheduler clock;
    std::shared_ptr<KettleLink> link;
    std::shared_ptr<VirtualKettle> kettle;
    QList<QVariant> received;
    Disposable events;
};

// Inclusive run of integers counting up or down; range(21, 25) gives 21 to 25, and range(45, 40)
// counts down from 45 to 40.
QList<int> range(int from, int to)
{
    QList<int> values;
    for (int t = from; from <= to ? t <= to : t >= to; from <= to ? ++t : --t)
        values.append(t);
    return values;
}

// A new demo kettle is idle, as a real one reports itself once connected:
// its state line reads "空闲中..." rather than nothing.
TEST_F(VirtualKettleTest, StartsIdleAndSaysSoOnceConnected)
{
    EXPECT_EQ(kettle->runningState(), 10);
    // The status-read recorder is set up before the connected check, and a new demo kettle then
    // already counts as connected.
    SignalRecorder<Unit> read(kettle->rac_readCurrentStatus());
    EXPECT_TRUE(kettle->isConnected());
    EXPECT_EQ(kettle->runningStateDescription(), QStringLiteral("空闲中..."));
}

TEST_F(VirtualKettleTest, BoilsOneDegreeASecondThenEndsWithTwoBoiledEvents)
{
    EXPECT_EQ(kettle->currentTemp().toInt(), 20);
    // Starting answers with a single 0 and reports a need time of 300 seconds, although the
    // heating itself takes only 80 one-degree steps.
    const auto started = SignalRecorder<qint64>(kettle->rac_startWork(mode(11, true, 100)));
    EXPECT_EQ(started.values(), QList<qint64>{0});
    EXPECT_EQ(kettle->runningNeedTime(), 300);
    EXPECT_EQ(kettle->runningModeCode().toLongLong(), 11);
    EXPECT_EQ(kettle->runningState(), 11);
    // Event 13 at the call, an empty one for the subscription.
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received.at(0).toInt(), 13);
    EXPECT_FALSE(received.at(1).isValid());
    received.clear();

    // From 20 degrees at one degree a second, 100 is reached after 80 steps, and range(21, 100)
    // holds exactly 80 values.
    EXPECT_EQ(temperatures(80), range(21, 100));
    EXPECT_EQ(received, (QList<QVariant>{10, 10})) << "boiled, then the end";
    EXPECT_EQ(kettle->runningState(), 10);
    EXPECT_EQ(kettle->runningModeCode().toLongLong(), 10);
    EXPECT_FALSE(kettle->isWorking());
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST_F(VirtualKettleTest, HeatsAndCoolsToTheTarget)
{
    SignalRecorder<qint64>(kettle->rac_startWork(mode(12, false, 45)));
    // From 20 to 45 takes 25 one-second steps, with no boil phase.
    EXPECT_EQ(temperatures(25), range(21, 45));
    EXPECT_FALSE(kettle->isWorking());

    SignalRecorder<qint64>(kettle->rac_startWork(mode(12, false, 40)));
    EXPECT_EQ(kettle->runningState(), 13);
    // Starting at 45 with a target of 40, cooling one degree per three seconds puts 44 at the
    // third sample and 40 at the fifteenth.
    const QList<int> cooling = temperatures(15);
    EXPECT_EQ(cooling.mid(2, 1), QList<int>{44}) << "one degree per three seconds";
    EXPECT_EQ(cooling.last(), 40);
    EXPECT_EQ(kettle->runningState(), 10);
}

TEST_F(VirtualKettleTest, KeepsWarmForTheModesTime)
{
    WorkModePtr warm = mode(12, false, 22);
    warm->setIsKeepWarm(true);
    // Keep-warm time is in minutes: the 22 target is reached from 20 after two seconds, then the
    // warm state lasts 60 seconds.
    warm->setKeepWarmTime(1);
    SignalRecorder<qint64>(kettle->rac_startWork(warm));
    clock.advanceBy(2s);
    EXPECT_EQ(kettle->runningState(), 14);
    clock.advanceBy(59s);
    EXPECT_EQ(kettle->runningState(), 14);
    clock.advanceBy(1s);
    EXPECT_EQ(kettle->runningState(), 10);
}

TEST_F(VirtualKettleTest, StopLeavesTemperatureAndStateAndANewStartEndsTheOldRun)
{
    SignalRecorder<qint64>(kettle->rac_startWork(mode(11, true, 100)));
    clock.advanceBy(10s);
    EXPECT_EQ(kettle->currentTemp().toInt(), 30);
    // A second start replaces the first run: one degree a second, not two.
    SignalRecorder<qint64>(kettle->rac_startWork(mode(11, true, 100)));
    clock.advanceBy(5s);
    EXPECT_EQ(kettle->currentTemp().toInt(), 35);
    // A single pending step shows that the replaced run's timer was cancelled rather than left
    // running beside the new one.
    EXPECT_EQ(clock.pendingCount(), 1u);

    const auto stopped = SignalRecorder<qint64>(kettle->rac_stopWork());
    EXPECT_EQ(stopped.values(), QList<qint64>{0});
    clock.advanceBy(10s);
    // Stop cancels the stepping, so ten more seconds change nothing; the running state keeps its
    // last value even though the mode code is reset.
    EXPECT_EQ(kettle->currentTemp().toInt(), 35);
    EXPECT_EQ(kettle->runningState(), 11);
    EXPECT_EQ(kettle->runningModeCode().toLongLong(), 10);
}

TEST_F(VirtualKettleTest, AReleasedKettleIsNeverTouchedAgain)
{
    SignalRecorder<qint64>(kettle->rac_startWork(mode(11, true, 100)));
    // A running programme and an active poll both hold timers, and releasing the last reference
    // must free the kettle and drop both.
    kettle->startPoll();
    const std::weak_ptr<VirtualKettle> weak = kettle;
    kettle.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(clock.pendingCount(), 0u);
    // Advancing afterwards shows that nothing fires against the freed kettle.
    clock.advanceBy(100s);
}

TEST_F(VirtualKettleTest, The3433HsOwnModesSoakAndStew)
{
    // A kettle with this guid maps panel codes to its own programmes; demo() also resets the event
    // list.
    kettle = demo(QStringLiteral("drev3433H201400000000"));
    // Panel mode 31 runs the plain programme.
    SignalRecorder<qint64>(kettle->rac_startWork(mode(31, true, 100)));
    EXPECT_EQ(kettle->runningState(), 11);
    SignalRecorder<qint64>(kettle->rac_stopWork());

    // Mode 34, the fourth panel code: soak 1 minute at 25, stew 1 minute.
    WorkModePtr stew = mode(34, false, 0);
    stew->setSoakTime(1);
    stew->setSoakTemp(25);
    stew->setStewTime(1);
    // The reading of 21 right after the start shows that one step runs at once.
    kettle->setCurrentTemp(20);
    SignalRecorder<qint64>(kettle->rac_startWork(stew));
    EXPECT_EQ(kettle->runningState(), 17);
    EXPECT_EQ(kettle->currentTemp().toInt(), 21);
    // Soak lasts one minute from the start: after 59 more seconds it is still soaking at 25, and
    // the 60th second switches to stew.
    clock.advanceBy(59s);
    EXPECT_EQ(kettle->runningState(), 17);
    EXPECT_EQ(kettle->currentTemp().toInt(), 25) << "soaked at its temperature";
    clock.advanceBy(1s);
    EXPECT_EQ(kettle->runningState(), 18);
    clock.advanceBy(60s);
    EXPECT_EQ(kettle->runningState(), 10) << "no target: no cooling; no keep-warm time";
    EXPECT_EQ(received.mid(received.size() - 2), (QList<QVariant>{10, 10}));
}

TEST_F(VirtualKettleTest, AnAppointmentStartsFiveMinutesAhead)
{
    WorkModePtr later = mode(11, true, 100);
    later->setAbsOrderTime(QStringLiteral("07:00"));
    later->setRelaOrderTime(10);
    // With an appointment the kettle first waits: 299 seconds leave it in state 15, the 300th
    // starts heating, and 80 more seconds reach 100.
    SignalRecorder<qint64>(kettle->rac_startWork(later));
    EXPECT_EQ(kettle->runningState(), 15);
    clock.advanceBy(299s);
    EXPECT_EQ(kettle->runningState(), 15);
    clock.advanceBy(1s);
    EXPECT_EQ(kettle->runningState(), 11);
    clock.advanceBy(80s);
    EXPECT_EQ(kettle->currentTemp().toInt(), 100);
    EXPECT_EQ(received.mid(2), QList<QVariant>{10}) << "with an appointment only the end is announced";
}

TEST_F(VirtualKettleTest, SettingsAndReadsAnswerAtOnce)
{
    // Each setter answers true at once, and its getter shows the new value without any clock
    // advance.
    EXPECT_EQ(SignalRecorder<bool>(kettle->rac_setLightOnoff(true)).values(), QList<bool>{true});
    EXPECT_TRUE(kettle->isLightOnoff());
    EXPECT_EQ(SignalRecorder<bool>(kettle->rac_setKeepWarmTemp(55)).values(), QList<bool>{true});
    EXPECT_EQ(kettle->keepWarmTemp().toInt(), 55);
    EXPECT_EQ(SignalRecorder<bool>(kettle->rac_setDefaultMode(mode(13, false, 0))).values(), QList<bool>{true});
    EXPECT_EQ(kettle->defaultModeCode().toLongLong(), 13);
    EXPECT_EQ(SignalRecorder<bool>(kettle->rac_modifyKettleName(QStringLiteral("演示"))).values(), QList<bool>{true});
    EXPECT_EQ(kettle->name(), QStringLiteral("演示"));
    EXPECT_TRUE(SignalRecorder<Unit>(kettle->rac_readDeviceInfo()).completed());

    // The poll reads at once and every second; the kettle never disconnects.
    int statuses = 0;
    // Counting status events shows one read at startPoll and one for every second after it.
    const Disposable counting = kettle->sigStatus().signal().subscribe([&](bool) { ++statuses; });
    kettle->startPoll();
    EXPECT_EQ(statuses, 1);
    EXPECT_TRUE(kettle->isConnected());
    clock.advanceBy(30s);
    // One immediate read plus thirty one-second reads make 31.
    EXPECT_EQ(statuses, 31);
    EXPECT_TRUE(kettle->isConnected());
    kettle->stopPoll();
    counting.dispose();
}

} // namespace

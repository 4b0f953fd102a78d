// The beat the kettles of a registry poll on, in virtual time.
#include "Platform/ManualScheduler.h"
#include "Service/PollBeat.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

using namespace std::chrono_literals;

class PollBeatTest : public ::testing::Test
{
protected:
    // A job that notes its name at each beat.
    std::function<void()> noting(char name)
    {
        // Every job appends to the fixture's ran list, so ran records the order in which the beat
        // ran the jobs.
        return [this, name] { ran.append(name); };
    }

    ManualScheduler clock;
    PollBeat beat{clock.scheduler(), 1000ms};
    QList<char> ran;
};

TEST_F(PollBeatTest, JobsShareOneTimerThatRunsWhileAnyIsJoined)
{
    const Disposable a = beat.join(noting('a'));
    clock.advanceBy(300ms);
    const Disposable b = beat.join(noting('b'));
    EXPECT_EQ(clock.pendingCount(), 1u) << "one timer for both";
    clock.advanceBy(700ms);
    // a joined at 0 ms and b at 300 ms; both run at the beat at 1000 ms, in join order.
    EXPECT_EQ(ran, QList<char>({'a', 'b'})) << "b joined 0.7 s before the beat: it runs at it";
    clock.advanceBy(1s);
    EXPECT_EQ(ran, QList<char>({'a', 'b', 'a', 'b'}));

    a.dispose();
    clock.advanceBy(1s);
    // With a disposed, only b runs at the beat at 3000 ms.
    EXPECT_EQ(ran, QList<char>({'a', 'b', 'a', 'b', 'b'}));
    b.dispose();
    EXPECT_EQ(clock.pendingCount(), 0u) << "no job, no timer";
    clock.advanceBy(5s);
    EXPECT_EQ(ran.size(), 5);

    // Joining again starts a new beat, one period on.
    const Disposable c = beat.join(noting('c'));
    // c joined at 8000 ms, so its first beat comes at 9000 ms, one full period after joining.
    clock.advanceBy(999ms);
    EXPECT_EQ(ran.size(), 5);
    clock.advanceBy(1ms);
    EXPECT_EQ(ran.back(), 'c');
    c.dispose();
}

TEST_F(PollBeatTest, AJobJoinedLessThanHalfAPeriodBeforeABeatWaitsForTheNext)
{
    const Disposable a = beat.join(noting('a'));
    clock.advanceBy(600ms);
    const Disposable late = beat.join(noting('l'));
    // The beat at 1000 ms comes 400 ms after late joined, which is under half of the 1000 ms
    // period, so late first runs at 2000 ms.
    clock.advanceBy(400ms);
    EXPECT_EQ(ran, QList<char>({'a'})) << "0.4 s after joining: too soon";
    clock.advanceBy(1s);
    EXPECT_EQ(ran, QList<char>({'a', 'a', 'l'})) << "1.4 s after joining";
    a.dispose();
    late.dispose();
}

TEST_F(PollBeatTest, AJobMayEndItselfOrAnotherDuringABeat)
{
    // Declared before first so that first's job, which captures by reference, can dispose it.
    Disposable second;
    Disposable first = beat.join([&] {
        ran.append('1');
        second.dispose();
    });
    second = beat.join(noting('2'));
    Disposable third;
    third = beat.join([&] {
        ran.append('3');
        third.dispose();
    });
    // Job 1 runs and disposes job 2 within the same beat, so 2 is skipped; job 3 appends and then
    // disposes itself.
    clock.advanceBy(1s);
    EXPECT_EQ(ran, QList<char>({'1', '3'})) << "the second left before its turn";
    clock.advanceBy(1s);
    EXPECT_EQ(ran, QList<char>({'1', '3', '1'})) << "the third left at its own turn";
    first.dispose();
    // Disposing the last job leaves no timer pending.
    EXPECT_EQ(clock.pendingCount(), 0u);
}

// The beat lives as long as a job is joined, also when its handle is gone.
TEST_F(PollBeatTest, AJoinedJobKeepsTheBeatGoing)
{
    // The PollBeat is a temporary that is destroyed at the end of this statement, yet its beat
    // keeps firing for the joined job: three beats in 3 s.
    Disposable joined = PollBeat(clock.scheduler(), 1000ms).join(noting('a'));
    clock.advanceBy(3s);
    EXPECT_EQ(ran.size(), 3);
    joined.dispose();
    EXPECT_EQ(clock.pendingCount(), 0u);
}

} // namespace

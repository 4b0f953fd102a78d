/*
 * Checks Subject as a hot source of values, with SignalRecorder collecting what each subscription
 * receives. Subscribers get only values sent after they subscribe, and disposing a subscription
 * stops its delivery. An end by completion or error is kept for good and replayed to late
 * subscribers. A handler may dispose its own subscription while it runs. Values sent from a worker
 * thread reach the main thread through deliverOn.
 */
#include "Platform/Subject.h"
#include "support/EventLoop.h"
#include "support/SignalRecorder.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
const Error kSubjectFailure{QStringLiteral("Test"), 3, QStringLiteral("failed")};
}

TEST(Subject, IsHot)
{
    const Subject<int> subject;
    // No one is subscribed yet, so no recorder ever sees 1.
    subject.sendNext(1);
    const SignalRecorder<int> first(subject.signal());
    subject.sendNext(2);
    // This subscription starts after 2, so only 3 reaches it, mapped to 30.
    const SignalRecorder<int> second(subject.signal().map([](int v) { return v * 10; }));
    subject.sendNext(3);
    EXPECT_EQ(first.values(), (QList<int>{2, 3}));
    EXPECT_EQ(second.values(), QList<int>{30});

    // From here only first receives: 4 reaches it but not second.
    second.subscription().dispose();
    subject.sendNext(4);
    EXPECT_EQ(second.values(), QList<int>{30});
    EXPECT_EQ(first.values(), (QList<int>{2, 3, 4}));
}

TEST(Subject, StaysEndedAndTellsLateSubscribers)
{
    struct Case
    {
        const char *name;
        std::optional<Error> error;
    };
    // Both ways of ending are covered; a null error means completion is expected.
    for (const Case &test : {Case{"completed", std::nullopt}, Case{"failed", kSubjectFailure}}) {
        SCOPED_TRACE(test.name);
        const Subject<int> subject;
        const SignalRecorder<int> early(subject.signal());
        if (test.error)
            subject.sendError(*test.error);
        else
            subject.sendCompleted();
        // Sends after the end must have no effect: no value 1 and no second completion.
        subject.sendNext(1);
        subject.sendCompleted();
        // Subscribing after the end still reports the stored completion or error.
        const SignalRecorder<int> late(subject.signal());
        for (const auto *recorder : {&early, &late}) {
            EXPECT_TRUE(recorder->values().isEmpty());
            EXPECT_EQ(recorder->error(), test.error);
            EXPECT_EQ(recorder->completed(), !test.error);
        }
    }
}

TEST(Subject, SubscribersMayLeaveWhileHearing)
{
    const Subject<int> subject;
    // The Disposable sits in a shared_ptr that the handler captures, so the handler can dispose
    // its own subscription while 1 is being delivered, and 2 must not arrive.
    auto subscription = std::make_shared<Disposable>();
    QList<int> heard;
    *subscription = subject.signal().subscribe([&heard, subscription](int v) {
        heard.append(v);
        subscription->dispose();
    });
    subject.sendNext(1);
    subject.sendNext(2);
    EXPECT_EQ(heard, QList<int>{1});
}

TEST(Subject, SendingFromAWorkerThreadReachesTheMainThread)
{
    const Subject<int> subject;
    // take(50) ends the signal after the 50th value, which is what waitForEnd waits for.
    const SignalRecorder<int> recorder(subject.signal().take(50).deliverOn(Scheduler::mainThread()));
    // The copy captured by the worker must feed the same subscribers, or the recorder would see
    // nothing.
    std::thread worker([subject] {
        for (int i = 0; i < 50; ++i)
            subject.sendNext(i);
    });
    worker.join();
    ASSERT_TRUE(recorder.waitForEnd());
    EXPECT_EQ(recorder.values().size(), 50);
    EXPECT_TRUE(recorder.completed());
    EXPECT_TRUE(recorder.allOnMainThread());
}

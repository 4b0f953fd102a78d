#include "Platform/ScopedDisposable.h"
#include "Platform/Subject.h"

#include <gtest/gtest.h>

#include <utility>

TEST(ScopedDisposable, EndsWhatItHoldsOnceWhenItGoesAway)
{
    const Subject<int> subject;
    QList<int> heard;
    {
        const ScopedDisposable holder = subject.signal().subscribe([&heard](int v) { heard.append(v); });
        subject.sendNext(1);
    }
    subject.sendNext(2);
    EXPECT_EQ(heard, QList<int>{1});

    // A move hands the subscription over: only the new holder ends it.
    int ends = 0;
    ScopedDisposable target;
    {
        ScopedDisposable source(Disposable([&ends] { ++ends; }));
        target = std::move(source);
    }
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(target.get().isDisposed());

    // Assigning another ends the one held; dispose() empties the holder.
    const Disposable next([&ends] { ends += 10; });
    target = next;
    EXPECT_EQ(ends, 1);
    target.dispose();
    EXPECT_EQ(ends, 11);
    EXPECT_TRUE(target.get().isDisposed());
}

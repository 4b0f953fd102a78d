#include "Platform/Disposable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(Disposable, RunsItsActionAndChildrenOnce)
{
    int actions = 0;
    int children = 0;
    const Disposable disposable([&actions] { ++actions; });
    disposable.add(Disposable([&children] { ++children; }));
    EXPECT_FALSE(disposable.isDisposed());

    disposable.dispose();
    disposable.dispose();
    EXPECT_TRUE(disposable.isDisposed());
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(children, 1);

    // A child that comes late is disposed of at once.
    const Disposable late([&children] { ++children; });
    disposable.add(late);
    EXPECT_TRUE(late.isDisposed());
    EXPECT_EQ(children, 2);
}

TEST(Disposable, CopiesShareOneState)
{
    int actions = 0;
    const Disposable original([&actions] { ++actions; });
    const Disposable copy = original;
    copy.dispose();
    EXPECT_TRUE(original.isDisposed());
    original.dispose();
    EXPECT_EQ(actions, 1);
}

TEST(Disposable, ManyThreadsDisposingRunTheActionOnce)
{
    std::atomic<int> actions = 0;
    const Disposable disposable([&actions] { ++actions; });
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([disposable] { disposable.dispose(); });
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(actions.load(), 1);
}

TEST(Disposable, AnActionMayDisposeOfItsOwnDisposable)
{
    auto self = std::make_shared<Disposable>();
    int actions = 0;
    *self = Disposable([self, &actions] {
        ++actions;
        self->dispose();
    });
    self->dispose();
    EXPECT_EQ(actions, 1);
    *self = Disposable(); // breaks the cycle the test made
}

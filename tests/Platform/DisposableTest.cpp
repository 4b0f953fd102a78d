/*
 * Checks a shared disposable handle: dispose runs its action and its children once however often
 * or from however many threads it is called, and copies share one state. Children are held once
 * each and disposed in the order they were added. A child added after disposal is disposed at
 * once, and a removed child is let go without running.
 */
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
    // The parent is already disposed, so adding disposes the child straight away.
    disposable.add(late);
    EXPECT_TRUE(late.isDisposed());
    EXPECT_EQ(children, 2);
}

TEST(Disposable, CopiesShareOneState)
{
    int actions = 0;
    const Disposable original([&actions] { ++actions; });
    // The copy is a second handle on the same state, not a fresh disposable.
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

TEST(Disposable, ChildrenGoInTheOrderAddedAndOnceEach)
{
    std::vector<int> order;
    const Disposable parent;
    std::vector<Disposable> children;
    for (int i = 0; i < 5; ++i)
        children.emplace_back([&order, i] { order.push_back(i); });
    for (const Disposable &child : children)
        parent.add(child);
    // Adding a child that is already held keeps the single entry.
    parent.add(children[2]); // already a child: held once
    EXPECT_EQ(parent.childCount(), 5u);
    parent.dispose();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(parent.childCount(), 0u);
}

TEST(Disposable, RemovalLetsGoWithoutDisposing)
{
    int disposed = 0;
    const Disposable parent;
    const Disposable kept([&disposed] { ++disposed; });
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    {
        const Disposable removed([token, &disposed] { ++disposed; });
        // After the reset only the removed disposable's action holds the token, so the weak
        // pointer shows when that action is freed.
        token.reset();
        parent.add(kept);
        parent.add(removed);
        parent.remove(removed);
        parent.remove(Disposable()); // not a child: nothing happens
        EXPECT_EQ(parent.childCount(), 1u);
        EXPECT_FALSE(removed.isDisposed());
    }
    // The parent held the only other reference: what the removed child held is gone.
    EXPECT_TRUE(watch.expired());
    // Only the kept child remains, so exactly one action runs.
    parent.dispose();
    EXPECT_EQ(disposed, 1);
    EXPECT_TRUE(kept.isDisposed());
}

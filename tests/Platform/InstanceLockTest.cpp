#include "Platform/InstanceLock.h"

#include "support/ChildProcess.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(InstanceLockTest, OneHolderPerFolder)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("data/nested"));
    const QString other = root.filePath(QStringLiteral("other"));

    auto first = std::make_unique<InstanceLock>(folder);
    ASSERT_TRUE(first->tryLock());
    EXPECT_TRUE(first->tryLock()) << "asking again keeps the lock";

    InstanceLock second(folder);
    EXPECT_FALSE(second.tryLock()) << "a second copy on the same folder is refused";

    InstanceLock elsewhere(other);
    EXPECT_TRUE(elsewhere.tryLock()) << "another data folder is another installation";

    first.reset();
    EXPECT_TRUE(second.tryLock()) << "the folder is free once the holder ends";
}

TEST(InstanceLockTest, LockOfAnEndedCopyIsTakenOver)
{
    QTemporaryDir root;
    // A process that has ended leaves its pid in a lock file, as a crashed
    // copy would.
    ChildProcess child(QStringLiteral("true"), {});
    ASSERT_TRUE(child.start());
    ASSERT_TRUE(child.waitForExit(30000));
    const qint64 deadPid = child.pid();
    QFile lock(root.filePath(QStringLiteral("instance.lock")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(deadPid) + "\ntrue\n\n");
    lock.close();

    InstanceLock copy(root.path());
    EXPECT_TRUE(copy.tryLock());
}

// Another process holds the folder (flock(1) takes the same kind of lock
// and keeps it in the program it runs); the lock goes with that process even
// when it is killed, with nothing left to clean up.
TEST(InstanceLockTest, ACopyInAnotherProcessHoldsTheFolderUntilItEndsHoweverItEnds)
{
    QTemporaryDir root;
    ChildProcess other(QStringLiteral("flock"), {QStringLiteral("--exclusive"), QStringLiteral("--no-fork"),
                                                 root.filePath(QStringLiteral("instance.lock")), QStringLiteral("sh"),
                                                 QStringLiteral("-c"), QStringLiteral("echo locked; exec sleep 60")});
    other.setStandardOutput(ChildProcess::Channel::Capture);
    ASSERT_TRUE(other.start());
    ASSERT_EQ(other.readLine(30000), QByteArray("locked"));

    InstanceLock copy(root.path());
    EXPECT_FALSE(copy.tryLock());
    ASSERT_TRUE(other.signalAndWait(SIGKILL, 30000));
    EXPECT_TRUE(copy.tryLock());
}

} // namespace

#include "Platform/MultimediaSoundPlayer.h"

#include "Platform/EventLoopThread.h"

#include "support/ChildProcess.h"
#include "support/EventLoop.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>

namespace {
// The players' parent's new children, and how many of the earlier ones were
// still there when each came. Lives on the players' thread, where the
// children come; read once the sounds have ended.
class ChildLog : public QObject
{
public:
    explicit ChildLog(EventLoopThread &parent) : m_parent(parent)
    {
        moveToThread(parent.thread());
        onParentsThread([this] { m_parent.installEventFilter(this); });
    }
    ~ChildLog() override
    {
        onParentsThread([this] { m_parent.removeEventFilter(this); });
    }

    QList<int> aliveAtStart;
    QList<QPointer<QObject>> children;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_parent && event->type() == QEvent::ChildAdded) {
            aliveAtStart << int(std::count_if(children.cbegin(), children.cend(),
                                              [](const QPointer<QObject> &child) { return !child.isNull(); }));
            children << static_cast<QChildEvent *>(event)->child();
        }
        return false;
    }

private:
    // Runs the job there and waits for it.
    void onParentsThread(const std::function<void()> &job)
    {
        std::promise<void> done;
        m_parent.run([&job, &done] {
            job();
            done.set_value();
        });
        done.get_future().wait();
    }

    EventLoopThread &m_parent;
};
} // namespace

// Runs without an audio device as well: a sound that cannot be played ends
// like one that has played.
TEST(MultimediaSoundPlayer, SoundsPlayOverEachOtherAndEachGoesWhenItEnds)
{
    EventLoopThread &parent = MultimediaSoundPlayer::soundThread();
    // Loading the plugin and starting the media back end never hold up the
    // window.
    EXPECT_NE(parent.thread(), QCoreApplication::instance()->thread());
    ChildLog log(parent);
    MultimediaSoundPlayer sounds;
    // The sounds' thread waits until both sounds are asked for: a busy
    // machine could otherwise let the first one end before the second starts.
    std::promise<void> bothAsked;
    parent.run([asked = bothAsked.get_future().share()] { asked.wait(); });
    sounds.play(QStringLiteral(":/sounds/warning.mp3"));
    sounds.play(QStringLiteral(":/sounds/prompt.mp3"));
    bothAsked.set_value();
    EXPECT_EQ(sounds.playingCount(), 2);

    ASSERT_TRUE(waitUntil([&] { return sounds.playingCount() == 0; }, 30000)) << sounds.playingCount();
    // A player for each sound, the second started while the first was still
    // there (a new sound used to stop the one playing), and each gone.
    ASSERT_EQ(log.children.size(), 2);
    EXPECT_EQ(log.aliveAtStart, QList<int>({0, 1}));
    for (const QPointer<QObject> &player : log.children)
        EXPECT_TRUE(player.isNull());
}

// A process that quits while a sound is being started ends cleanly: the
// players and their thread go before exit tears down the libraries under them
// (a thread left running crashed or hung the process at its very end).
TEST(MultimediaSoundPlayer, AProcessQuittingWhileASoundPlaysEndsCleanly)
{
    ChildProcess child(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_filter=MultimediaSoundPlayerChildProcess.*")});
    child.setEnvironmentVariable("KETTLE_TEST_PLAY_AND_QUIT", "1");
    child.setStandardOutput(ChildProcess::Channel::Capture);
    child.setStandardError(ChildProcess::Channel::Capture);
    ASSERT_TRUE(child.start());
    ASSERT_TRUE(child.waitForExit(120000)) << "the process did not end";
    EXPECT_EQ(child.exitStatus(), 0) << child.output().toStdString();
    // What Qt says when a thread's event loop still runs after the
    // application object has gone.
    EXPECT_FALSE(child.output().contains("Cannot be used without QApplication")) << child.output().toStdString();
}

// The child of AProcessQuittingWhileASoundPlaysEndsCleanly: starts sounds
// and quits at once, while the sounds' thread is still loading the media
// back end and making the players.
TEST(MultimediaSoundPlayerChildProcess, PlaysAndQuits)
{
    if (qEnvironmentVariableIsEmpty("KETTLE_TEST_PLAY_AND_QUIT"))
        GTEST_SKIP() << "runs only as the child process of AProcessQuittingWhileASoundPlaysEndsCleanly";
    MultimediaSoundPlayer sounds;
    constexpr int kSounds = 50;
    for (int i = 0; i < kSounds; ++i)
        sounds.play(QStringLiteral(":/sounds/warning.mp3"));
    EXPECT_GT(sounds.playingCount(), 0);
}

#include "Platform/MultimediaSoundPlayer.h"

#include "support/EventLoop.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// The application's new children, and how many of the earlier ones were still
// there when each came.
class ChildLog : public QObject
{
public:
    ChildLog() { QCoreApplication::instance()->installEventFilter(this); }
    ~ChildLog() override { QCoreApplication::instance()->removeEventFilter(this); }

    QList<int> aliveAtStart;
    QList<QPointer<QObject>> children;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::ChildAdded) {
            aliveAtStart << int(std::count_if(children.cbegin(), children.cend(),
                                              [](const QPointer<QObject> &child) { return !child.isNull(); }));
            children << static_cast<QChildEvent *>(event)->child();
        }
        return false;
    }
};
} // namespace

// Runs without an audio device as well: a sound that cannot be played ends
// like one that has played.
TEST(MultimediaSoundPlayer, SoundsPlayOverEachOtherAndEachGoesWhenItEnds)
{
    ChildLog log;
    MultimediaSoundPlayer sounds;
    sounds.play(QStringLiteral(":/sounds/warning.mp3"));
    sounds.play(QStringLiteral(":/sounds/prompt.mp3"));
    EXPECT_EQ(sounds.playingCount(), 2);

    ASSERT_TRUE(waitUntil([&] { return sounds.playingCount() == 0; }, 30000)) << sounds.playingCount();
    // A player for each sound, the second started while the first was still
    // there (a new sound used to stop the one playing), and each gone.
    ASSERT_EQ(log.children.size(), 2);
    EXPECT_EQ(log.aliveAtStart, QList<int>({0, 1}));
    for (const QPointer<QObject> &player : log.children)
        EXPECT_TRUE(player.isNull());
}

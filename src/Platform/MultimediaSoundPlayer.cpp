/*
 * Each sound is counted at once. The plugin is then loaded and the sound started on the sounds'
 * thread, and the count drops when the sound ends or the plugin is missing.
 */
#include "Platform/MultimediaSoundPlayer.h"

#include "Platform/EventLoopThread.h"
#include "Platform/Multimedia.h"
#include "Platform/MultimediaLoader.h"

#include <QCoreApplication>

MultimediaSoundPlayer::MultimediaSoundPlayer()
    : m_playing(std::make_shared<std::atomic<int>>(0))
{
}

EventLoopThread &MultimediaSoundPlayer::soundThread()
{
    static EventLoopThread *const thread = EventLoopThread::start(QStringLiteral("Sounds"));
    return *thread;
}

void MultimediaSoundPlayer::play(const QString &resourcePath)
{
    if (!QCoreApplication::instance())
        return;
    ++*m_playing; // counted at once: from the call on, the sound is playing
    EventLoopThread &thread = soundThread();
    // The job captures a copy of the counter, not this, so it works after the player object is
    // destroyed.
    thread.run([&thread, resourcePath, playing = m_playing] {
        Multimedia *multimedia = MultimediaLoader::instance();
        if (!multimedia) {
            --*playing;
            return;
        }
        multimedia->playSound(resourcePath, &thread, [playing] { --*playing; });
    });
}

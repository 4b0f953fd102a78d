#pragma once

#include "Platform/SoundPlayer.h"

#include <atomic>
#include <memory>

class EventLoopThread;

// System sounds play over each other, as on the phone: each sound gets a
// media player of its own, which goes away when its sound has ended or
// cannot be played. The players live on a thread of their own: loading the
// multimedia plugin and starting the media back end with the first sound
// takes far longer than a frame, and the window keeps drawing meanwhile.
class MultimediaSoundPlayer final : public SoundPlayer
{
public:
    MultimediaSoundPlayer();

    void play(const QString &resourcePath) override;

    // Sounds started and not yet ended.
    int playingCount() const { return *m_playing; }

    // The sounds' thread, the parent of every player: made with the first
    // call, it stays for the rest of the run (the media back end keeps what
    // it set up on that thread).
    static EventLoopThread &soundThread();

private:
    // Shared with the players, which may outlive this object.
    std::shared_ptr<std::atomic<int>> m_playing;
};

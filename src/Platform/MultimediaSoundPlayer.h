#pragma once

#include "Platform/SoundPlayer.h"

#include <atomic>
#include <memory>

// System sounds play over each other, as on the phone: each sound gets a
// media player of its own on the main thread (made by the multimedia plugin,
// loaded with the first sound), which goes away when its sound has ended or
// cannot be played.
class MultimediaSoundPlayer final : public SoundPlayer
{
public:
    MultimediaSoundPlayer();

    void play(const QString &resourcePath) override;

    // Sounds started and not yet ended.
    int playingCount() const { return *m_playing; }

private:
    // Shared with the players, which may outlive this object.
    std::shared_ptr<std::atomic<int>> m_playing;
};

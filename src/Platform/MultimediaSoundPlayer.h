#pragma once

#include "Platform/SoundPlayer.h"

// One process-wide media player on the main thread: each sound replaces the
// one playing before it.
class MultimediaSoundPlayer final : public SoundPlayer
{
public:
    void play(const QString &resourcePath) override;
};

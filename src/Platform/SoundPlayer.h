#pragma once

#include <QString>

// Plays short sounds of the bundle.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    // Starts the sound at the resource path and returns at once; any thread.
    virtual void play(const QString &resourcePath) = 0;
};

#pragma once

#include "Platform/Camera.h"
#include "Platform/Signal.h"
#include "UI/Common/CameraSource.h"

#include <QList>

class Multimedia;

// Asks a camera source which cameras the machine has, on a thread of its own
// ("Cameras"), made with the first question and kept for the run: the first
// question loads the multimedia plugin and starts the media back end, which
// takes far longer than a frame, and the window keeps drawing meanwhile.
class CameraQuestion
{
public:
    struct Answer
    {
        Multimedia *multimedia = nullptr; // nullptr: the plugin cannot be loaded
        QList<Camera::Position> cameras;  // empty without a camera
    };

    // Sends the answer from the cameras' thread, then completes. Subscribe
    // with a screen's subscribe (or subscribeWhileAlive), which brings the
    // answer to the main thread while the screen exists.
    static Signal<Answer> rac_cameras(CameraSource source);
};

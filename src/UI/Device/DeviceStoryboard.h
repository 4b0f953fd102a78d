#pragma once

#include <QString>

class ViewController;

// The scenes of the storyboard "Device" and how its screens open each other.
class DeviceStoryboard
{
public:
    // A new screen of the storyboard, owned by the caller.
    template<class T>
    static T *scene(const char *identifier)
    {
        return static_cast<T *>(instantiate(identifier));
    }
    static ViewController *instantiate(const char *identifier);

    // The add screen for a kettle that has just joined the home network and
    // announced guid: owned by the signed-in user, named after its model.
    static void pushAddNewKettle(ViewController *from, const QString &guid);
};

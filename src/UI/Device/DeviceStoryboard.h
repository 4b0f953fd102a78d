#pragma once

class ViewController;

// The scenes of the storyboard "Device", made by the scene table with the
// services each uses: how its screens open each other.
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
};

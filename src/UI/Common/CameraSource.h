#pragma once

#include <functional>

class Multimedia;

// Where the photo screens get the machine's cameras: the multimedia plugin,
// or nullptr where it cannot be loaded. Asked only when a camera is wanted,
// so that the plugin is loaded on first use and never at start-up.
using CameraSource = std::function<Multimedia *()>;

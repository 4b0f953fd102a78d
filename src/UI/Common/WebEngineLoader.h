#pragma once

#include <functional>

class QObject;
class WebViewFactory;

// Loads the web engine's plugin on first use and keeps it for the rest of
// the run (the engine cannot be unloaded). The engine's libraries (Qt
// WebEngine with Chromium, Qt Quick and Qml: some hundred megabytes to map
// and relocate) load on a thread of their own, so the window keeps drawing
// meanwhile; what Qt allows only on the main thread (the shared OpenGL
// context, the plugin's object, the engine's start with the first view)
// stays there.
class WebEngineLoader
{
public:
    // Calls ready on the main thread, while context exists, with the
    // plugin's factory, or nullptr (and a warning) when it cannot be loaded:
    // at once once the plugin has loaded, otherwise when it has. Main thread
    // only.
    static void whenReady(QObject *context, std::function<void(WebViewFactory *)> ready);
};

#pragma once

class WebViewFactory;

// Loads the web engine's plugin on first use and keeps it for the rest of
// the run (the engine cannot be unloaded).
class WebEngineLoader
{
public:
    // The plugin's factory; nullptr (and a warning) when it cannot be loaded.
    static WebViewFactory *factory();
};

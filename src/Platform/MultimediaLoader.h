#pragma once

class Multimedia;

// Loads the multimedia plugin on first use and keeps it for the rest of the
// run (Qt Multimedia's back end cannot be unloaded).
class MultimediaLoader
{
public:
    // The plugin's sounds and cameras; nullptr (and a warning) when it cannot
    // be loaded. Any thread: the first call loads it, the others wait for it.
    static Multimedia *instance();
};

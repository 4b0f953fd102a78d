#pragma once

class CommonScenes;

// The screens that the work mode catalogue's screens open, each new and owned by the caller, made
// with the services it uses. Start-up implements it.
class ModeScenes
{
public:
    virtual ~ModeScenes() = default;

    // The shared screens (pickers, one field, the web page).
    virtual CommonScenes &common() = 0;
};

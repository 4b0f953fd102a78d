#pragma once

class CommonScenes;

// The screens that the main shell, the home screens, the side menu and tips open, each new and owned by the caller, made
// with the services it uses. Start-up implements it.
class MainScenes
{
public:
    virtual ~MainScenes() = default;

    // The shared screens (pickers, one field, the web page).
    virtual CommonScenes &common() = 0;
};

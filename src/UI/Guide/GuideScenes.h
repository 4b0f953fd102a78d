#pragma once

class CommonScenes;

// The screens that the first launch's pages open, each new and owned by the caller, made
// with the services it uses. Start-up implements it.
class GuideScenes
{
public:
    virtual ~GuideScenes() = default;

    // The shared screens (pickers, one field, the web page).
    virtual CommonScenes &common() = 0;
};

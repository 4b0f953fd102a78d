#pragma once

class CommonScenes;

// The screens that the account screens open, each new and owned by the caller, made
// with the services it uses. Start-up implements it.
class LoginScenes
{
public:
    virtual ~LoginScenes() = default;

    // The shared screens (pickers, one field, the web page).
    virtual CommonScenes &common() = 0;
};

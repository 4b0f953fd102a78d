#pragma once

class CommonScenes;
class ViewController;

// The screens that the first launch's pages open, each new and owned by the
// caller, made with the services it uses. Start-up implements it.
class GuideScenes
{
public:
    virtual ~GuideScenes() = default;

    // Signing in, pushed over the guide (it keeps the way back).
    virtual ViewController *login() = 0;
    // A new own account.
    virtual ViewController *registerUser() = 0;
    // The shared screens (pickers, one field, the web page).
    virtual CommonScenes &common() = 0;
};

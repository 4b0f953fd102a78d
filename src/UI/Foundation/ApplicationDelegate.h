#pragma once

class AppWindow;

// What screens ask of the application's delegate: switch the window's root
// to the main screen after a login, or to the login screen after a logout.
// Start-up installs its delegate (see Platform/Installed.h).
class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;

    virtual void setupRootVCWithMain() = 0;
    virtual void setupRootVCWithLogin() = 0;
    virtual AppWindow *window() const = 0;

    // The installed delegate.
    static ApplicationDelegate &sharedDelegate();
};

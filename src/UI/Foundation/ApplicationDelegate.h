#pragma once

class AppWindow;
class NavigationController;
class SideMenuViewController;

// What screens ask of the application's delegate: switch the window's root
// to the main screen after a login, or to the login screen after a logout;
// where the main shell's side menu and navigation stack are.
// Start-up installs its delegate (see Platform/Installed.h) and the scene
// table hands it to the screens that switch the root.
class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;

    virtual void setupRootVCWithMain() = 0;
    virtual void setupRootVCWithLogin() = 0;
    virtual AppWindow *window() const = 0;
    // The main shell's side-menu container and its navigation stack, while
    // the main shell is shown (null otherwise).
    virtual SideMenuViewController *rootMenu() const = 0;
    virtual NavigationController *mainNavVC() const = 0;
};

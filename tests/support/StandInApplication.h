#pragma once

#include "Platform/Installed.h"
#include "UI/Foundation/ApplicationDelegate.h"

// The application's delegate, for tests that make the account screens
// without start-up and never sign in or out on them (the scene table, the
// guide's buttons, a profile's rows, the gallery's pictures): it has no
// window, so the root never switches. Installed for its life.
class StandInApplication : public ApplicationDelegate
{
public:
    void setupRootVCWithMain() override {}
    void setupRootVCWithLogin() override {}
    AppWindow *window() const override { return nullptr; }
    SideMenuViewController *rootMenu() const override { return nullptr; }
    NavigationController *mainNavVC() const override { return nullptr; }

private:
    Installation<ApplicationDelegate> m_installed{*this};
};

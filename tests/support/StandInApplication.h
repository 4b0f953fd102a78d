#pragma once

#include "Platform/Installed.h"
#include "Platform/LinuxSocialClient.h"
#include "UI/Foundation/ApplicationDelegate.h"

// What start-up hands the account screens, for tests that make them without
// start-up and never sign in or out on them (the scene table, the guide's
// buttons, a profile's rows): the desktop's social client, which offers no
// platform, and an application delegate without a window, whose root
// therefore never switches. Both installed for its life.
class StandInApplication : public ApplicationDelegate
{
public:
    void setupRootVCWithMain() override {}
    void setupRootVCWithLogin() override {}
    AppWindow *window() const override { return nullptr; }
    SideMenuViewController *rootMenu() const override { return nullptr; }
    NavigationController *mainNavVC() const override { return nullptr; }

private:
    LinuxSocialClient m_socialClient;
    Installation<SocialClient> m_socialClientInstalled{m_socialClient};
    Installation<ApplicationDelegate> m_installed{*this};
};

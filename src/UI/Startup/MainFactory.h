#pragma once

#include "UI/Main/MainScenes.h"

class SceneRegistry;
class ScreenServices;

// The scenes of "Main": the launch screen, the main shell, its side menu, the home screens and tips.
class MainFactory : public MainScenes
{
public:
    MainFactory(SceneRegistry &registry, ScreenServices &services);

    CommonScenes &common() override;

private:
    SceneRegistry &m_registry;
    ScreenServices &m_services;
};

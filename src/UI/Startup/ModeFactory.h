#pragma once

#include "UI/Mode/ModeScenes.h"

class SceneRegistry;
class ScreenServices;

// The scenes of "Mode": the catalogue of work modes and own modes.
class ModeFactory : public ModeScenes
{
public:
    ModeFactory(SceneRegistry &registry, ScreenServices &services);

    CommonScenes &common() override;

private:
    SceneRegistry &m_registry;
    ScreenServices &m_services;
};

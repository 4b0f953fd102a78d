#pragma once

#include "UI/Device/DeviceScenes.h"

class SceneRegistry;
class ScreenServices;

// The scenes of "Device": kettle list, edit, sharing, adding and Wi-Fi setup.
class DeviceFactory : public DeviceScenes
{
public:
    DeviceFactory(SceneRegistry &registry, ScreenServices &services);

    CommonScenes &common() override;

private:
    SceneRegistry &m_registry;
    ScreenServices &m_services;
};

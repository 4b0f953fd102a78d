/*
 * Declares the "Device" factory. It implements DeviceScenes over a SceneRegistry and
 * ScreenServices that it only references, so both must outlive it; the registry owns it through a
 * unique_ptr.
 */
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
    KettleEditViewController *kettleEdit() override;
    KettleParamViewController *kettleParam() override;
    ShareKettleViewController *shareKettle() override;
    AddKettleViewController *addKettle() override;
    ConfigExistKettleViewController *configExistKettle() override;
    ScanQrViewController *scanQr() override;
    WifiConfigViewController *wifiConfig() override;
    ApConfigViewController *apConfig() override;
    // chosen receives the selection screen and the mode picked on it.
    ViewController *choosePreferredMode(const KettlePtr &kettle, PreferredModeChosen chosen) override;

private:
    SceneRegistry &m_registry;
    ScreenServices &m_services;
};

/*
 * Registers the nine "Device" scenes and returns typed screens for the kettle flows: editing,
 * parameters, sharing, adding, QR scanning and Wi-Fi or access-point setup. Each lambda captures
 * the factory and fetches its services from ScreenServices when the screen is made, and most
 * screens get *this as their DeviceScenes so they can open further device or common screens. The
 * kettle list has a scene but no accessor here, so it is reached by name. choosePreferredMode
 * borrows the mode selection screen from the "Mode" storyboard and wires its submission back to
 * the caller.
 */
#include "UI/Startup/DeviceFactory.h"

#include "Platform/SecretStore.h"
#include "Platform/SocialClient.h"
#include "Service/CacheManager.h"
#include "Service/KettleManager.h"
#include "Service/NetworkManager.h"
#include "Service/UserManager.h"
#include "Service/WorkModeManager.h"
#include "UI/Device/AddKettleViewController.h"
#include "UI/Device/ApConfigViewController.h"
#include "UI/Device/ConfigExistKettleViewController.h"
#include "UI/Device/KettleEditViewController.h"
#include "UI/Device/KettleListViewController.h"
#include "UI/Device/KettleParamViewController.h"
#include "UI/Device/ScanQrViewController.h"
#include "UI/Device/ShareKettleViewController.h"
#include "UI/Device/WifiConfigViewController.h"
#include "UI/Mode/SelectModeViewController.h"
#include "UI/Startup/SceneRegistry.h"
#include "UI/Startup/ScreenServices.h"

DeviceFactory::DeviceFactory(SceneRegistry &registry, ScreenServices &services)
    : m_registry(registry), m_services(services)
{
    registry.addScene("Device", "KettleListViewController",
                      [this] { return new KettleListViewController(m_services.kettles(), *this); });
    registry.addScene("Device", "KettleEditViewController",
                      [this] { return new KettleEditViewController(m_services.users(), m_services.modes(), *this); });
    // The parameter screen needs no service, so its lambda captures nothing.
    registry.addScene("Device", "KettleParamViewController", [] { return new KettleParamViewController; });
    registry.addScene("Device", "ShareKettleViewController",
                      [this] { return new ShareKettleViewController(m_services.social(), m_services.qrCodes()); });
    registry.addScene("Device", "ConfigExistKettleViewController",
                      [this] { return new ConfigExistKettleViewController(m_services.kettles(), *this); });
    registry.addScene("Device", "ScanQrViewController", [this] {
        return new ScanQrViewController(m_services.kettles(), m_services.cameras(), m_services.qrCodes(), *this);
    });
    registry.addScene("Device", "AddKettleViewController", [this] {
        return new AddKettleViewController(m_services.kettles(), m_services.network(), m_services.users());
    });
    registry.addScene("Device", "WifiConfigViewController", [this] {
        return new WifiConfigViewController(m_services.kettles(), m_services.cache(), m_services.secrets(), *this);
    });
    registry.addScene("Device", "ApConfigViewController",
                      [this] { return new ApConfigViewController(m_services.kettles(), *this); });
}

CommonScenes &DeviceFactory::common()
{
    return m_registry.common();
}

KettleEditViewController *DeviceFactory::kettleEdit()
{
    return m_registry.instantiate<KettleEditViewController>("KettleEditViewController", "Device");
}

KettleParamViewController *DeviceFactory::kettleParam()
{
    return m_registry.instantiate<KettleParamViewController>("KettleParamViewController", "Device");
}

ShareKettleViewController *DeviceFactory::shareKettle()
{
    return m_registry.instantiate<ShareKettleViewController>("ShareKettleViewController", "Device");
}

AddKettleViewController *DeviceFactory::addKettle()
{
    return m_registry.instantiate<AddKettleViewController>("AddKettleViewController", "Device");
}

ConfigExistKettleViewController *DeviceFactory::configExistKettle()
{
    return m_registry.instantiate<ConfigExistKettleViewController>("ConfigExistKettleViewController", "Device");
}

ScanQrViewController *DeviceFactory::scanQr()
{
    return m_registry.instantiate<ScanQrViewController>("ScanQrViewController", "Device");
}

WifiConfigViewController *DeviceFactory::wifiConfig()
{
    return m_registry.instantiate<WifiConfigViewController>("WifiConfigViewController", "Device");
}

ApConfigViewController *DeviceFactory::apConfig()
{
    return m_registry.instantiate<ApConfigViewController>("ApConfigViewController", "Device");
}

ViewController *DeviceFactory::choosePreferredMode(const KettlePtr &kettle, PreferredModeChosen chosen)
{
    // The scene is looked up in "Mode" at call time. That works because the registry's constructor
    // has ModeFactory register it before any screen can be requested.
    auto *select = m_registry.instantiate<SelectModeViewController>("SelectModeViewController", "Mode");
    select->setKettle(kettle);
    // Pick selects the mode-choosing variant; MainFactory::browseModes opens the same scene with
    // Browse and no submit block.
    select->setSelectModeType(SelectModeViewController::Pick);
    // The block belongs to the screen: it is never called after the screen has gone.
    select->setSubmitBlock([select, chosen = std::move(chosen)](const WorkModePtr &mode) { chosen(select, mode); });
    return select;
}

#include "UI/Startup/ModeFactory.h"

#include "Service/KettleManager.h"
#include "Service/WorkModeManager.h"
#include "UI/Mode/CustomMode1ViewController.h"
#include "UI/Mode/CustomMode2ViewController.h"
#include "UI/Mode/ModeAlertViewController.h"
#include "UI/Mode/ModeInfoViewController.h"
#include "UI/Mode/SearchModeViewController.h"
#include "UI/Mode/SelectModeViewController.h"
#include "UI/Startup/SceneRegistry.h"
#include "UI/Startup/ScreenServices.h"

ModeFactory::ModeFactory(SceneRegistry &registry, ScreenServices &services)
    : m_registry(registry), m_services(services)
{
    registry.addScene("Mode", "SelectModeViewController",
                      [this] { return new SelectModeViewController(m_services.modes(), m_services.images()); });
    registry.addScene("Mode", "SearchModeViewController",
                      [this] { return new SearchModeViewController(m_services.modes(), m_services.images()); });
    registry.addScene("Mode", "ModeInfoViewController", [this] {
        return new ModeInfoViewController(m_services.kettles(), m_services.modes(), m_services.images());
    });
    registry.addScene("Mode", "ModeAlertViewController", [] { return new ModeAlertViewController; });
    registry.addScene("Mode", "CustomMode1ViewController",
                      [this] { return new CustomMode1ViewController(m_services.modes()); });
    registry.addScene("Mode", "CustomMode2ViewController",
                      [this] { return new CustomMode2ViewController(m_services.modes()); });
}

CommonScenes &ModeFactory::common()
{
    return m_registry.common();
}

#include "UI/Startup/MainFactory.h"

#include "Service/CacheManager.h"
#include "Service/KettleManager.h"
#include "Service/NetworkManager.h"
#include "Service/SaleManager.h"
#include "Service/TipsManager.h"
#include "Service/UserManager.h"
#include "Service/WorkModeManager.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Main/HasKettlesViewController.h"
#include "UI/Main/LaunchViewController.h"
#include "UI/Main/LeftSideViewController.h"
#include "UI/Main/MainViewController.h"
#include "UI/Main/NoKettlesViewController.h"
#include "UI/Main/TipsViewController.h"
#include "UI/Startup/SceneRegistry.h"
#include "UI/Startup/ScreenServices.h"

MainFactory::MainFactory(SceneRegistry &registry, ScreenServices &services)
    : m_registry(registry), m_services(services)
{
    registry.addScene("Main", "LaunchViewController", [this] {
        return new LaunchViewController(m_services.cache(), m_services.network(), m_services.images());
    });
    registry.addScene("Main", "MainViewController", [this] { return new MainViewController(m_services.kettles()); });
    registry.addScene("Main", "", [this] {
        return new NavigationController(m_registry.instantiate<MainViewController>("MainViewController", "Main"));
    });
    registry.addScene("Main", "TipsViewController", [this] {
        return new TipsViewController(m_services.kettles(), m_services.tips(), m_services.images());
    });
    registry.addScene("Main", "HasKettlesViewController", [this] {
        return new HasKettlesViewController(m_services.modes(), m_services.sale(), m_services.images());
    });
    registry.addScene("Main", "NoKettlesViewController", [this] {
        return new NoKettlesViewController(m_services.sale(), m_services.users(), m_services.images());
    });
    registry.addScene("Main", "LeftSideViewController",
                      [this] { return new LeftSideViewController(m_services.users(), m_services.images()); });
}

CommonScenes &MainFactory::common()
{
    return m_registry.common();
}

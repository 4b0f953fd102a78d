/*
 * Registers the "Main" scenes, including the storyboard's initial scene, and routes the main
 * shell's requests to screens in other storyboards. Typed accessors return Main screens. The rest
 * return a plain ViewController, either looked up by name in "Mode", "Device", "Assistant" or
 * "Login", or made and given the kettle, mode or goods it shows. Every lookup happens at call
 * time, so it depends only on the other factories having registered their scenes, which the
 * registry's constructor does.
 */
#include "UI/Startup/MainFactory.h"

#include "Service/CacheManager.h"
#include "Service/KettleManager.h"
#include "Service/NetworkManager.h"
#include "Service/SaleManager.h"
#include "Service/TipsManager.h"
#include "Service/UserManager.h"
#include "Service/WorkModeManager.h"
#include "UI/Assistant/CouponsViewController.h"
#include "UI/Device/AddKettleViewController.h"
#include "UI/Kit/LJNavigationController.h"
#include "UI/Main/HasKettlesViewController.h"
#include "UI/Main/LaunchViewController.h"
#include "UI/Main/LeftSideViewController.h"
#include "UI/Main/MainViewController.h"
#include "UI/Main/NoKettlesViewController.h"
#include "UI/Main/TipsViewController.h"
#include "UI/Mode/ModeInfoViewController.h"
#include "UI/Mode/SelectModeViewController.h"
#include "UI/Startup/SceneRegistry.h"
#include "UI/Startup/ScreenServices.h"

MainFactory::MainFactory(SceneRegistry &registry, ScreenServices &services)
    : m_registry(registry), m_services(services)
{
    registry.addScene("Main", "LaunchViewController", [this] {
        return new LaunchViewController(m_services.cache(), m_services.network(), m_services.images());
    });
    registry.addScene("Main", "MainViewController", [this] { return new MainViewController(m_services.kettles(), *this); });
    // The empty identifier makes this the initial scene of "Main": a navigation stack rooted at a
    // MainViewController made through the registry. The root is therefore named
    // "MainViewController", while make gives the stack itself no name.
    registry.addScene("Main", "", [this] {
        return new LJNavigationController(m_registry.instantiate<MainViewController>("MainViewController", "Main"));
    });
    registry.addScene("Main", "TipsViewController", [this] {
        return new TipsViewController(m_services.kettles(), m_services.tips(), m_services.images(), *this);
    });
    registry.addScene("Main", "HasKettlesViewController", [this] {
        return new HasKettlesViewController(m_services.modes(), m_services.sale(), m_services.images(), *this);
    });
    registry.addScene("Main", "NoKettlesViewController", [this] {
        return new NoKettlesViewController(m_services.sale(), m_services.users(), m_services.images(), *this);
    });
    registry.addScene("Main", "LeftSideViewController",
                      [this] { return new LeftSideViewController(m_services.users(), m_services.images(), *this); });
}

CommonScenes &MainFactory::common()
{
    return m_registry.common();
}

HasKettlesViewController *MainFactory::hasKettles()
{
    return m_registry.instantiate<HasKettlesViewController>("HasKettlesViewController", "Main");
}

NoKettlesViewController *MainFactory::noKettles()
{
    return m_registry.instantiate<NoKettlesViewController>("NoKettlesViewController", "Main");
}

TipsViewController *MainFactory::tips()
{
    return m_registry.instantiate<TipsViewController>("TipsViewController", "Main");
}

// The same scene as DeviceFactory::choosePreferredMode, but in Browse mode and with no submit
// block.
ViewController *MainFactory::browseModes(const std::shared_ptr<Kettle> &kettle)
{
    auto *select = m_registry.instantiate<SelectModeViewController>("SelectModeViewController", "Mode");
    select->setKettle(kettle);
    select->setSelectModeType(SelectModeViewController::Browse);
    return select;
}

ViewController *MainFactory::modeInfo(const std::shared_ptr<WorkMode> &mode)
{
    // The mode is set after construction, since registered factories take no per-call data.
    auto *info = m_registry.instantiate<ModeInfoViewController>("ModeInfoViewController", "Mode");
    info->setWorkMode(mode);
    return info;
}

// Looked up by name, so no header for the Wi-Fi setup screen is needed here.
ViewController *MainFactory::configureNewKettle()
{
    return m_registry.instantiate<ViewController>("WifiConfigViewController", "Device");
}

ViewController *MainFactory::addExistingKettle()
{
    return m_registry.instantiate<ViewController>("ConfigExistKettleViewController", "Device");
}

ViewController *MainFactory::addKettle(const std::shared_ptr<Kettle> &kettle)
{
    // Cast to its type so the kettle can be set before the screen is returned.
    auto *add = m_registry.instantiate<AddKettleViewController>("AddKettleViewController", "Device");
    add->setKettle(kettle);
    return add;
}

ViewController *MainFactory::coupons(const Goods &goods)
{
    auto *coupons = m_registry.instantiate<CouponsViewController>("CouponsViewController", "Assistant");
    coupons->setGoods(goods);
    return coupons;
}

// Every case shown returns a screen looked up by name in the storyboard that registers it.
// Q_UNREACHABLE marks the end of the function, which only a value outside these five cases can
// reach.
ViewController *MainFactory::menuEntry(MenuEntry entry)
{
    switch (entry) {
    case MenuEntry::UserInfo:
        return m_registry.instantiate<ViewController>("UserInfoViewController", "Login");
    case MenuEntry::Kettles:
        return m_registry.instantiate<ViewController>("KettleListViewController", "Device");
    case MenuEntry::Store:
        return m_registry.instantiate<ViewController>("MallViewController", "Assistant");
    case MenuEntry::Feedback:
        return m_registry.instantiate<ViewController>("FeedbackViewController", "Assistant");
    case MenuEntry::About:
        return m_registry.instantiate<ViewController>("AboutViewController", "Assistant");
    }
    Q_UNREACHABLE();
}

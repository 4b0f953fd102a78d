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
    HasKettlesViewController *hasKettles() override;
    NoKettlesViewController *noKettles() override;
    TipsViewController *tips() override;
    ViewController *browseModes(const std::shared_ptr<Kettle> &kettle) override;
    ViewController *modeInfo(const std::shared_ptr<WorkMode> &mode) override;
    ViewController *configureNewKettle() override;
    ViewController *addExistingKettle() override;
    ViewController *addKettle(const std::shared_ptr<Kettle> &kettle) override;
    ViewController *coupons(const Goods &goods) override;
    ViewController *menuEntry(MenuEntry entry) override;

private:
    SceneRegistry &m_registry;
    ScreenServices &m_services;
};

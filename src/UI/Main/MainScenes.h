#pragma once

#include <memory>

class CommonScenes;
class Goods;
class HasKettlesViewController;
class Kettle;
class NoKettlesViewController;
class TipsViewController;
class ViewController;
class WorkMode;

// The screens that the main shell, the home screens, the side menu and tips
// open, each new and owned by the caller, made with the services it uses.
// Start-up implements it.
class MainScenes
{
public:
    // What a side menu row opens.
    enum class MenuEntry { UserInfo, Kettles, Store, Feedback, About };

    virtual ~MainScenes() = default;

    // The shared screens (pickers, one field, the web page).
    virtual CommonScenes &common() = 0;

    // The main shell's two children: the current kettle's home screen and the
    // screen shown while there is no current kettle.
    virtual HasKettlesViewController *hasKettles() = 0;
    virtual NoKettlesViewController *noKettles() = 0;
    // The tips feed.
    virtual TipsViewController *tips() = 0;

    // The whole mode catalogue of kettle's model, to look through (nothing is
    // picked for the kettle).
    virtual ViewController *browseModes(const std::shared_ptr<Kettle> &kettle) = 0;
    // One mode's details, from which it can be started or edited.
    virtual ViewController *modeInfo(const std::shared_ptr<WorkMode> &mode) = 0;
    // Putting a new kettle on the home Wi-Fi.
    virtual ViewController *configureNewKettle() = 0;
    // Adding a kettle somebody else owns, by its share code.
    virtual ViewController *addExistingKettle() = 0;
    // Naming kettle (a demo kettle) and adding it to the account.
    virtual ViewController *addKettle(const std::shared_ptr<Kettle> &kettle) = 0;
    // The coupon of goods, to save or share.
    virtual ViewController *coupons(const Goods &goods) = 0;
    // The screen of a side menu row.
    virtual ViewController *menuEntry(MenuEntry entry) = 0;
};

/*
 * Registers the six "Mode" scenes and returns them typed: mode selection, search, mode details,
 * the mode alert and the two custom mode screens. Each lambda fetches the mode, kettle and image
 * services when its screen is made. Selection, details and both custom screens also get the
 * factory as their ModeScenes. finishTimePicker is the one screen here built directly rather than
 * through the registry.
 */
#include "UI/Startup/ModeFactory.h"

#include "Service/KettleManager.h"
#include "Service/WorkModeManager.h"
#include "UI/Common/TimePickerViewController.h"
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
                      [this] { return new SelectModeViewController(m_services.modes(), m_services.images(), *this); });
    registry.addScene("Mode", "SearchModeViewController",
                      [this] { return new SearchModeViewController(m_services.modes(), m_services.images()); });
    registry.addScene("Mode", "ModeInfoViewController", [this] {
        return new ModeInfoViewController(m_services.kettles(), m_services.modes(), m_services.images(), *this);
    });
    // The alert takes no services, so its lambda captures nothing.
    registry.addScene("Mode", "ModeAlertViewController", [] { return new ModeAlertViewController; });
    registry.addScene("Mode", "CustomMode1ViewController",
                      [this] { return new CustomMode1ViewController(m_services.modes(), *this); });
    registry.addScene("Mode", "CustomMode2ViewController",
                      [this] { return new CustomMode2ViewController(m_services.modes(), *this); });
}

CommonScenes &ModeFactory::common()
{
    return m_registry.common();
}

ModeInfoViewController *ModeFactory::modeInfo()
{
    return m_registry.instantiate<ModeInfoViewController>("ModeInfoViewController", "Mode");
}

SearchModeViewController *ModeFactory::searchMode()
{
    return m_registry.instantiate<SearchModeViewController>("SearchModeViewController", "Mode");
}

CustomMode1ViewController *ModeFactory::customMode1()
{
    return m_registry.instantiate<CustomMode1ViewController>("CustomMode1ViewController", "Mode");
}

CustomMode2ViewController *ModeFactory::customMode2()
{
    return m_registry.instantiate<CustomMode2ViewController>("CustomMode2ViewController", "Mode");
}

ModeAlertViewController *ModeFactory::modeAlert()
{
    return m_registry.instantiate<ModeAlertViewController>("ModeAlertViewController", "Mode");
}

// The picker is built with the caller's calendar, which a registered factory, taking no arguments,
// could not pass.
TimePickerViewController *ModeFactory::finishTimePicker(const Calendar &calendar)
{
    // Not a registered scene: the picker is made with the calendar it counts by.
    auto *picker = new TimePickerViewController(calendar);
    // Gives it the same object name that make gives a picker built from the "Common" scene with
    // this identifier.
    picker->setObjectName(QStringLiteral("TimePickerViewController"));
    return picker;
}

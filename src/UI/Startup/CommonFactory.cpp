/*
 * Registers the five shared "Common" screens, none of which takes a service or the factory, and
 * returns each one typed through the registry, so it carries its identifier as object name. Other
 * factories hand these screens out through common(), which returns the registry's single
 * CommonFactory.
 */
#include "UI/Startup/CommonFactory.h"

#include "UI/Common/CostTimePickerViewController.h"
#include "UI/Common/SingleInputViewController.h"
#include "UI/Common/TextPickerViewController.h"
#include "UI/Common/TimePickerViewController.h"
#include "UI/Common/WebViewController.h"
#include "UI/Startup/SceneRegistry.h"

CommonFactory::CommonFactory(SceneRegistry &registry) : m_registry(registry)
{
    // Each lambda builds its screen with the default constructor; a second addScene with the same
    // storyboard and identifier would replace it.
    registry.addScene("Common", "TextPickerViewController", [] { return new TextPickerViewController; });
    registry.addScene("Common", "TimePickerViewController", [] { return new TimePickerViewController; });
    registry.addScene("Common", "CostTimePickerViewController", [] { return new CostTimePickerViewController; });
    registry.addScene("Common", "SingleInputViewController", [] { return new SingleInputViewController; });
    registry.addScene("Common", "WebViewController", [] { return new WebViewController; });
}

TextPickerViewController *CommonFactory::textPicker()
{
    return m_registry.instantiate<TextPickerViewController>("TextPickerViewController", "Common");
}

TimePickerViewController *CommonFactory::timePicker()
{
    return m_registry.instantiate<TimePickerViewController>("TimePickerViewController", "Common");
}

CostTimePickerViewController *CommonFactory::costTimePicker()
{
    return m_registry.instantiate<CostTimePickerViewController>("CostTimePickerViewController", "Common");
}

SingleInputViewController *CommonFactory::singleInput()
{
    return m_registry.instantiate<SingleInputViewController>("SingleInputViewController", "Common");
}

WebViewController *CommonFactory::webPage()
{
    return m_registry.instantiate<WebViewController>("WebViewController", "Common");
}

/*
 * Looks up a Device scene by identifier in the current scene registry; the caller owns what it
 * returns.
 */
#include "UI/Device/DeviceStoryboard.h"

#include "UI/Startup/SceneRegistry.h"

ViewController *DeviceStoryboard::instantiate(const char *identifier)
{
    return SceneRegistry::current().instantiateViewControllerWithIdentifierForStoryboardName(QLatin1String(identifier),
                                                                                  QStringLiteral("Device"));
}

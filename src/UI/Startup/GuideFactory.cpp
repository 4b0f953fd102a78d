/*
 * Registers the first-launch guide, which gets the factory as its GuideScenes, and opens the
 * "Login" screens by name as plain ViewController, so none of their headers is needed.
 */
#include "UI/Startup/GuideFactory.h"

#include "UI/Guide/GuideViewController.h"
#include "UI/Startup/SceneRegistry.h"

GuideFactory::GuideFactory(SceneRegistry &registry) : m_registry(registry)
{
    registry.addScene("Guide", "GuideViewController", [this] { return new GuideViewController(*this); });
}

ViewController *GuideFactory::login()
{
    return m_registry.instantiate<ViewController>("LoginViewController", "Login");
}

ViewController *GuideFactory::registerUser()
{
    return m_registry.instantiate<ViewController>("RegisterViewController", "Login");
}

CommonScenes &GuideFactory::common()
{
    return m_registry.common();
}

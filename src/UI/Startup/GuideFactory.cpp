#include "UI/Startup/GuideFactory.h"

#include "UI/Guide/GuideViewController.h"
#include "UI/Startup/SceneRegistry.h"

GuideFactory::GuideFactory(SceneRegistry &registry) : m_registry(registry)
{
    registry.addScene("Guide", "GuideViewController", [] { return new GuideViewController; });
}

CommonScenes &GuideFactory::common()
{
    return m_registry.common();
}

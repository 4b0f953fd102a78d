/*
 * Keeps a map from (storyboard, identifier) to a function that builds the screen. The map is
 * filled by the feature factories the registry owns and builds in its constructor. Each lookup
 * names the screen after its identifier, and an unknown key ends the process.
 */
#include "UI/Startup/SceneRegistry.h"

#include "UI/Foundation/ViewController.h"
#include "UI/Startup/AssistantFactory.h"
#include "UI/Startup/CommonFactory.h"
#include "UI/Startup/DeviceFactory.h"
#include "UI/Startup/GuideFactory.h"
#include "UI/Startup/LoginFactory.h"
#include "UI/Startup/MainFactory.h"
#include "UI/Startup/ModeFactory.h"

// m_scenes is declared before the factories, so it already exists when each factory's constructor
// calls addScene. The factories are built in declaration order, with Common first.
SceneRegistry::SceneRegistry(ScreenServices &services)
    : m_common(std::make_unique<CommonFactory>(*this)),
      m_main(std::make_unique<MainFactory>(*this, services)),
      m_guide(std::make_unique<GuideFactory>(*this)),
      m_login(std::make_unique<LoginFactory>(*this, services)),
      m_mode(std::make_unique<ModeFactory>(*this, services)),
      m_device(std::make_unique<DeviceFactory>(*this, services)),
      m_assistant(std::make_unique<AssistantFactory>(*this, services))
{
}

// Defined here, where the factories are complete types, because unique_ptr needs complete types to
// delete them.
SceneRegistry::~SceneRegistry() = default;

void SceneRegistry::addScene(const char *storyboard, const char *identifier, Factory factory)
{
    // Because of insert_or_assign, registering the same pair twice keeps the later factory.
    m_scenes.insert_or_assign({QString::fromLatin1(storyboard), QString::fromLatin1(identifier)}, std::move(factory));
}

ViewController *SceneRegistry::make(const QString &storyboard, const QString &identifier)
{
    const auto found = m_scenes.find({storyboard, identifier});
    if (found == m_scenes.end()) {
        // qFatal does not return, so found is dereferenced only for a registered pair.
        qFatal("No scene \"%s\" in the storyboard \"%s\"", qPrintable(identifier), qPrintable(storyboard));
    }
    ViewController *screen = found->second();
    // Initial scenes, which have an empty identifier, keep whatever name their factory gave them.
    if (!identifier.isEmpty())
        screen->setObjectName(identifier);
    return screen;
}

ViewController *SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(const QString &identifier,
                                                                                       const QString &storyboard)
{
    return make(storyboard, identifier);
}

ViewController *SceneRegistry::instantiateInitialViewControllerForStoryboardName(const QString &storyboard)
{
    return make(storyboard, QString());
}

CommonScenes &SceneRegistry::common() { return *m_common; }
DeviceScenes &SceneRegistry::device() { return *m_device; }
AssistantScenes &SceneRegistry::assistant() { return *m_assistant; }

bool SceneRegistry::hasScene(const QString &identifier, const QString &storyboard) const
{
    // The arguments come as (identifier, storyboard), but the key is (storyboard, identifier), as
    // in make.
    return m_scenes.count({storyboard, identifier}) > 0;
}

QList<QPair<QString, QString>> SceneRegistry::allScenes() const
{
    QList<QPair<QString, QString>> scenes;
    for (const auto &[key, factory] : m_scenes)
        scenes.append({key.first, key.second});
    return scenes;
}

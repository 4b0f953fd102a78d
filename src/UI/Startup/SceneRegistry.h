#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class AssistantFactory;
class AssistantScenes;
class CommonFactory;
class CommonScenes;
class DeviceFactory;
class DeviceScenes;
class GuideFactory;
class LoginFactory;
class MainFactory;
class ModeFactory;
class ScreenServices;
class ViewController;

// The storyboards: every screen is made here by (storyboard, scene
// identifier), the identifier being the screen's class name (the login
// screens' navigation stack is "LoginNavigationController"), and handed the
// services it uses. Each feature's factory adds its scenes. An unknown scene
// stops the process with its name: it is a programming error, and a test
// makes every registered scene.
class SceneRegistry
{
public:
    using Factory = std::function<ViewController *()>;

    explicit SceneRegistry(ScreenServices &services);
    ~SceneRegistry();
    SceneRegistry(const SceneRegistry &) = delete;
    SceneRegistry &operator=(const SceneRegistry &) = delete;

    // A new screen, owned by the caller.
    ViewController *instantiateViewControllerWithIdentifierForStoryboardName(const QString &identifier,
                                                                            const QString &storyboard);
    // The storyboard's initial scene ("Main": the main navigation stack).
    ViewController *instantiateInitialViewControllerForStoryboardName(const QString &storyboard);
    // A scene whose class the caller knows (the factories).
    template <class T>
    T *instantiate(const char *identifier, const char *storyboard)
    {
        return static_cast<T *>(instantiateViewControllerWithIdentifierForStoryboardName(
            QString::fromLatin1(identifier), QString::fromLatin1(storyboard)));
    }

    // The shared screens, for every feature's factory.
    CommonScenes &common();
    // What the screens tests make by hand are handed.
    DeviceScenes &device();
    AssistantScenes &assistant();

    bool hasScene(const QString &identifier, const QString &storyboard) const;
    // Every (storyboard, identifier), initial scenes with an empty identifier.
    QList<QPair<QString, QString>> allScenes() const;

    // Adds a scene; identifier empty: the storyboard's initial scene.
    void addScene(const char *storyboard, const char *identifier, Factory factory);

private:
    ViewController *make(const QString &storyboard, const QString &identifier);

    std::map<std::pair<QString, QString>, Factory> m_scenes;
    std::unique_ptr<CommonFactory> m_common;
    std::unique_ptr<MainFactory> m_main;
    std::unique_ptr<GuideFactory> m_guide;
    std::unique_ptr<LoginFactory> m_login;
    std::unique_ptr<ModeFactory> m_mode;
    std::unique_ptr<DeviceFactory> m_device;
    std::unique_ptr<AssistantFactory> m_assistant;
};

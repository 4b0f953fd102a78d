#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class ViewController;
class WebViewController;

// The storyboards: every screen is made here by (storyboard, scene
// identifier), the identifier being the screen's class name (the login
// screens' navigation stack is "LoginNavigationController"). An unknown
// scene stops the process with its name: it is a programming error, and a
// test makes every registered scene.
class SceneRegistry
{
public:
    using Factory = std::function<ViewController *()>;

    // A new screen, owned by the caller.
    static ViewController *instantiateViewControllerWithIdentifierForStoryboardName(const QString &identifier,
                                                                                   const QString &storyboard);
    // The storyboard's initial scene ("Main": the main navigation stack).
    static ViewController *instantiateInitialViewControllerForStoryboardName(const QString &storyboard);

    // The web page screen (scene "WebViewController" of "Common"), for
    // WebPage::open.
    static WebViewController *webPage();

    static bool hasScene(const QString &identifier, const QString &storyboard);
    // Every (storyboard, identifier), initial scenes with an empty identifier.
    static QList<QPair<QString, QString>> allScenes();
};

/*
 * Builds new view controllers from a table keyed by storyboard name and scene identifier, the way
 * storyboard scenes are requested elsewhere in the program. A storyboard's initial scene sits
 * under an empty identifier. All lookups go through make(), which stops the program on an unknown
 * pair and names each new screen after its identifier. Some factories build a NavigationController
 * whose root screen is itself requested from the registry by name, so one lookup can lead to
 * another. hasScene() and allScenes() read the same table without building anything.
 */
#include "UI/Foundation/SceneRegistry.h"

#include "UI/Common/CostTimePickerViewController.h"
#include "UI/Common/SingleInputViewController.h"
#include "UI/Common/TextPickerViewController.h"
#include "UI/Common/TimePickerViewController.h"
#include "UI/Common/WebViewController.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/PlaceholderViewController.h"
#include "UI/Assistant/AfterSaleViewController.h"
#include "UI/Assistant/CouponsViewController.h"
#include "UI/Assistant/MallViewController.h"
#include "UI/Assistant/AboutViewController.h"
#include "UI/Main/TipsViewController.h"
#include "UI/Guide/GuideViewController.h"
#include "UI/Main/LaunchViewController.h"

#include <QCoreApplication>

#include <map>

namespace {

using Key = std::pair<QString, QString>; // storyboard, identifier (empty: the initial scene)

// The context "SceneRegistry" matches the one given to QT_TRANSLATE_NOOP in the table, so the
// marked titles find their translations at run time.
QString translated(const char *text)
{
    return QCoreApplication::translate("SceneRegistry", text);
}

// Takes the identifier first and the storyboard second, the reverse of Key's order, as the public
// method does. The names are ASCII, so fromLatin1 is enough.
ViewController *scene(const char *identifier, const char *storyboard)
{
    return SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(QString::fromLatin1(identifier),
                                                                                  QString::fromLatin1(storyboard));
}

// The scenes of the storyboards. The login and main screens come with their
// own parts of the application; until then they are placeholders under
// their identifiers.
const std::map<Key, SceneRegistry::Factory> &table()
{
    // A function-local static, so the table is built once on first use, and C++ makes that first
    // initialisation happen only once even across threads. Each factory makes a new object on
    // every call.
    static const std::map<Key, SceneRegistry::Factory> scenes{
        {{"Main", "LaunchViewController"}, [] { return new LaunchViewController; }},
        {{"Main", "MainViewController"},
         [] { return new PlaceholderViewController(translated(QT_TRANSLATE_NOOP("SceneRegistry", "首页"))); }},
        {{"Main", ""}, [] { return new NavigationController(scene("MainViewController", "Main")); }},
        {{"Guide", "GuideViewController"}, [] { return new GuideViewController; }},
        {{"Login", "LoginNavigationController"},
         [] { return new NavigationController(scene("LoginViewController", "Login")); }},
        {{"Login", "LoginViewController"},
         [] { return new PlaceholderViewController(translated(QT_TRANSLATE_NOOP("SceneRegistry", "登录"))); }},
        {{"Login", "RegisterViewController"},
         [] { return new PlaceholderViewController(translated(QT_TRANSLATE_NOOP("SceneRegistry", "注册"))); }},
        // After-sales service, store and about.
        {{"Assistant", "AfterSaleViewController"}, [] { return new AfterSaleViewController; }},
        {{"Assistant", "CouponsViewController"}, [] { return new CouponsViewController; }},
        {{"Assistant", "MallViewController"}, [] { return new MallViewController; }},
        {{"Assistant", "AboutViewController"}, [] { return new AboutViewController; }},
        {{"Main", "TipsViewController"}, [] { return new TipsViewController; }},
        // The shared input screens: wheels for the bottom sheet and one field.
        {{"Common", "TextPickerViewController"}, [] { return new TextPickerViewController; }},
        {{"Common", "TimePickerViewController"}, [] { return new TimePickerViewController; }},
        {{"Common", "CostTimePickerViewController"}, [] { return new CostTimePickerViewController; }},
        {{"Common", "SingleInputViewController"}, [] { return new SingleInputViewController; }},
        // Shared screens.
        {{"Common", "WebViewController"}, [] { return new WebViewController; }},
    };
    return scenes;
}

ViewController *make(const QString &storyboard, const QString &identifier)
{
    // The key is ordered storyboard first, then identifier.
    const auto found = table().find({storyboard, identifier});
    if (found == table().end()) {
        // qFatal ends the program, so callers never receive a null screen for an unknown name.
        qFatal("No scene \"%s\" in the storyboard \"%s\"", qPrintable(identifier), qPrintable(storyboard));
    }
    ViewController *screen = found->second();
    // The initial scene has no identifier to take as a name, so it keeps whatever name its factory
    // gave it.
    if (!identifier.isEmpty())
        screen->setObjectName(identifier);
    return screen;
}

} // namespace

ViewController *SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(const QString &identifier,
                                                                                       const QString &storyboard)
{
    // The parameters are swapped into make()'s storyboard-first order.
    return make(storyboard, identifier);
}

ViewController *SceneRegistry::instantiateInitialViewControllerForStoryboardName(const QString &storyboard)
{
    // The empty identifier is the key for the storyboard's initial scene.
    return make(storyboard, QString());
}

bool SceneRegistry::hasScene(const QString &identifier, const QString &storyboard)
{
    // A std::map holds each key at most once, so the count is 0 or 1.
    return table().count({storyboard, identifier}) > 0;
}

QList<QPair<QString, QString>> SceneRegistry::allScenes()
{
    QList<QPair<QString, QString>> scenes;
    // The map is sorted by storyboard, then identifier, so the list is too. It begins with
    // ("Assistant", "AboutViewController"), and ("Main", "") comes before the other Main scenes.
    for (const auto &[key, factory] : table())
        scenes.append({key.first, key.second});
    return scenes;
}

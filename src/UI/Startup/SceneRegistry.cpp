#include "UI/Startup/SceneRegistry.h"

#include "UI/Common/CostTimePickerViewController.h"
#include "UI/Common/SingleInputViewController.h"
#include "UI/Common/TextPickerViewController.h"
#include "UI/Common/TimePickerViewController.h"
#include "UI/Common/WebViewController.h"
#include "UI/Foundation/NavigationController.h"
#include "Platform/Installed.h"
#include "Platform/MultimediaLoader.h"
#include "Platform/SecretStore.h"
#include "Platform/SocialClient.h"
#include "Service/CacheManager.h"
#include "Service/ChatMessageManager.h"
#include "Service/ImageManager.h"
#include "Service/KettleManager.h"
#include "Service/NetworkManager.h"
#include "Service/SaleManager.h"
#include "Service/TipsManager.h"
#include "Service/UserManager.h"
#include "Service/WorkModeManager.h"
#include "UI/Foundation/ApplicationDelegate.h"
#include "UI/Assistant/AfterSaleViewController.h"
#include "UI/Assistant/CouponsViewController.h"
#include "UI/Assistant/FeedbackViewController.h"
#include "UI/Assistant/MallViewController.h"
#include "UI/Assistant/AboutViewController.h"
#include "UI/Main/TipsViewController.h"
#include "UI/Guide/GuideViewController.h"
#include "UI/Login/FillUserInfoViewController.h"
#include "UI/Login/LoginViewController.h"
#include "UI/Login/ModifyPasswordViewController.h"
#include "UI/Login/RegisterViewController.h"
#include "UI/Login/ResetPasswordViewController.h"
#include "UI/Login/RetrievePasswordViewController.h"
#include "UI/Login/UserInfoViewController.h"
#include "UI/Login/VerifyCodeViewController.h"
#include "UI/Main/LaunchViewController.h"
#include "UI/Main/HasKettlesViewController.h"
#include "UI/Main/LeftSideViewController.h"
#include "UI/Main/MainViewController.h"
#include "UI/Main/NoKettlesViewController.h"
#include "UI/Mode/CustomMode1ViewController.h"
#include "UI/Mode/CustomMode2ViewController.h"
#include "UI/Mode/ModeAlertViewController.h"
#include "UI/Mode/ModeInfoViewController.h"
#include "UI/Mode/SearchModeViewController.h"
#include "UI/Mode/SelectModeViewController.h"
// Kettle list, edit, sharing, adding and Wi-Fi setup screens
#include "UI/Assistant/ShareViewController.h"
#include "UI/Device/AddKettleViewController.h"
#include "UI/Device/ApConfigViewController.h"
#include "UI/Device/ConfigExistKettleViewController.h"
#include "UI/Device/KettleEditViewController.h"
#include "UI/Device/KettleListViewController.h"
#include "UI/Device/KettleParamViewController.h"
#include "UI/Device/ScanQrViewController.h"
#include "UI/Device/ShareKettleViewController.h"
#include "UI/Device/WifiConfigViewController.h"


#include <map>

namespace {

using Key = std::pair<QString, QString>; // storyboard, identifier (empty: the initial scene)

ViewController *scene(const char *identifier, const char *storyboard)
{
    return SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(QString::fromLatin1(identifier),
                                                                                  QString::fromLatin1(storyboard));
}

// How the account screens sign a user in.
SignInFlow signInFlow()
{
    return SignInFlow(KettleManager::defaultInstance(), Installed<ApplicationDelegate>::instance());
}

// The scenes of the storyboards.
const std::map<Key, SceneRegistry::Factory> &table()
{
    static const std::map<Key, SceneRegistry::Factory> scenes{
        // Main: the launch screen, the main shell, its side menu, the home screens and tips.
        {{"Main", "LaunchViewController"},
         [] {
             return new LaunchViewController(CacheManager::sharedManager(), NetworkManager::sharedManager(),
                                             &ImageManager::rac_imageForUrl);
         }},
        {{"Main", "MainViewController"}, [] { return new MainViewController(KettleManager::defaultInstance()); }},
        {{"Main", ""}, [] { return new NavigationController(scene("MainViewController", "Main")); }},
        {{"Main", "TipsViewController"},
         [] {
             return new TipsViewController(KettleManager::defaultInstance(), TipsManager::defaultInstance(),
                                           &ImageManager::rac_imageForUrl);
         }},
        {{"Main", "HasKettlesViewController"},
         [] {
             return new HasKettlesViewController(WorkModeManager::defaultInstance(), SaleManager::defaultInstance(),
                                                 &ImageManager::rac_imageForUrl);
         }},
        {{"Main", "NoKettlesViewController"},
         [] {
             return new NoKettlesViewController(SaleManager::defaultInstance(), UserManager::defaultInstance(),
                                                &ImageManager::rac_imageForUrl);
         }},
        {{"Main", "LeftSideViewController"},
         [] {
             return new LeftSideViewController(UserManager::defaultInstance(), &ImageManager::rac_imageForUrl);
         }},

        // Guide: the first launch's pages.
        {{"Guide", "GuideViewController"}, [] { return new GuideViewController; }},

        // Login: the account screens.
        {{"Login", "LoginNavigationController"},
         [] { return new NavigationController(scene("LoginViewController", "Login")); }},
        {{"Login", "LoginViewController"},
         [] { return new LoginViewController(UserManager::defaultInstance(), SocialClient::instance(), signInFlow()); }},
        {{"Login", "RegisterViewController"},
         [] { return new RegisterViewController(UserManager::defaultInstance(), signInFlow(), &MultimediaLoader::instance); }},
        {{"Login", "VerifyCodeViewController"}, [] { return new VerifyCodeViewController(UserManager::defaultInstance()); }},
        {{"Login", "FillUserInfoViewController"},
         [] {
             return new FillUserInfoViewController(UserManager::defaultInstance(), &ImageManager::rac_imageForUrl,
                                                   &MultimediaLoader::instance);
         }},
        {{"Login", "UserInfoViewController"},
         [] {
             return new UserInfoViewController(UserManager::defaultInstance(), SocialClient::instance(),
                                               Installed<ApplicationDelegate>::instance(), &ImageManager::rac_imageForUrl,
                                               &MultimediaLoader::instance);
         }},
        {{"Login", "RetrievePasswordViewController"},
         [] { return new RetrievePasswordViewController(UserManager::defaultInstance()); }},
        {{"Login", "ResetPasswordViewController"},
         [] { return new ResetPasswordViewController(UserManager::defaultInstance(), signInFlow()); }},
        {{"Login", "ModifyPasswordViewController"}, [] { return new ModifyPasswordViewController; }},

        // Mode: the catalogue of work modes and own modes.
        {{"Mode", "SelectModeViewController"},
         [] { return new SelectModeViewController(WorkModeManager::defaultInstance(), &ImageManager::rac_imageForUrl); }},
        {{"Mode", "SearchModeViewController"},
         [] { return new SearchModeViewController(WorkModeManager::defaultInstance(), &ImageManager::rac_imageForUrl); }},
        {{"Mode", "ModeInfoViewController"},
         [] {
             return new ModeInfoViewController(KettleManager::defaultInstance(), WorkModeManager::defaultInstance(),
                                               &ImageManager::rac_imageForUrl);
         }},
        {{"Mode", "ModeAlertViewController"}, [] { return new ModeAlertViewController; }},
        {{"Mode", "CustomMode1ViewController"},
         [] { return new CustomMode1ViewController(WorkModeManager::defaultInstance()); }},
        {{"Mode", "CustomMode2ViewController"},
         [] { return new CustomMode2ViewController(WorkModeManager::defaultInstance()); }},

        // Device: kettle list, edit, sharing, adding and Wi-Fi setup.
        {{"Device", "KettleListViewController"},
         [] { return new KettleListViewController(KettleManager::defaultInstance()); }},
        {{"Device", "KettleEditViewController"},
         [] { return new KettleEditViewController(UserManager::defaultInstance(), WorkModeManager::defaultInstance()); }},
        {{"Device", "KettleParamViewController"}, [] { return new KettleParamViewController; }},
        {{"Device", "ShareKettleViewController"},
         [] { return new ShareKettleViewController(SocialClient::instance()); }},
        {{"Device", "ConfigExistKettleViewController"},
         [] { return new ConfigExistKettleViewController(KettleManager::defaultInstance()); }},
        {{"Device", "ScanQrViewController"},
         [] { return new ScanQrViewController(KettleManager::defaultInstance(), &MultimediaLoader::instance); }},
        {{"Device", "AddKettleViewController"},
         [] {
             return new AddKettleViewController(KettleManager::defaultInstance(), NetworkManager::sharedManager(),
                                                UserManager::defaultInstance());
         }},
        {{"Device", "WifiConfigViewController"},
         [] {
             return new WifiConfigViewController(KettleManager::defaultInstance(), CacheManager::sharedManager(),
                                                 SecretStore::defaultStore());
         }},
        {{"Device", "ApConfigViewController"},
         [] { return new ApConfigViewController(KettleManager::defaultInstance()); }},

        // Assistant: the after-sales chat and service request, store, coupons, sharing the application and about.
        {{"Assistant", "FeedbackViewController"},
         [] { return new FeedbackViewController(ChatMessageManager::defaultInstance(), &ImageManager::rac_imageForUrl); }},
        {{"Assistant", "AfterSaleViewController"},
         [] { return new AfterSaleViewController(ChatMessageManager::defaultInstance(), KettleManager::defaultInstance()); }},
        {{"Assistant", "CouponsViewController"}, [] { return new CouponsViewController(SaleManager::defaultInstance()); }},
        {{"Assistant", "MallViewController"},
         [] { return new MallViewController(SaleManager::defaultInstance(), &ImageManager::rac_imageForUrl); }},
        {{"Assistant", "AboutViewController"}, [] { return new AboutViewController; }},
        {{"Assistant", "ShareViewController"}, [] { return new ShareViewController(SocialClient::instance()); }},

        // Common: the shared input screens (wheels for the bottom sheet, one field) and the web page.
        {{"Common", "TextPickerViewController"}, [] { return new TextPickerViewController; }},
        {{"Common", "TimePickerViewController"}, [] { return new TimePickerViewController; }},
        {{"Common", "CostTimePickerViewController"}, [] { return new CostTimePickerViewController; }},
        {{"Common", "SingleInputViewController"}, [] { return new SingleInputViewController; }},
        {{"Common", "WebViewController"}, [] { return new WebViewController; }},
    };
    return scenes;
}

ViewController *make(const QString &storyboard, const QString &identifier)
{
    const auto found = table().find({storyboard, identifier});
    if (found == table().end()) {
        qFatal("No scene \"%s\" in the storyboard \"%s\"", qPrintable(identifier), qPrintable(storyboard));
    }
    ViewController *screen = found->second();
    if (!identifier.isEmpty())
        screen->setObjectName(identifier);
    return screen;
}

} // namespace

ViewController *SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(const QString &identifier,
                                                                                       const QString &storyboard)
{
    return make(storyboard, identifier);
}

ViewController *SceneRegistry::instantiateInitialViewControllerForStoryboardName(const QString &storyboard)
{
    return make(storyboard, QString());
}

WebViewController *SceneRegistry::webPage()
{
    return static_cast<WebViewController *>(instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("WebViewController"), QStringLiteral("Common")));
}

bool SceneRegistry::hasScene(const QString &identifier, const QString &storyboard)
{
    return table().count({storyboard, identifier}) > 0;
}

QList<QPair<QString, QString>> SceneRegistry::allScenes()
{
    QList<QPair<QString, QString>> scenes;
    for (const auto &[key, factory] : table())
        scenes.append({key.first, key.second});
    return scenes;
}

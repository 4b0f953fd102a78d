/*
 * Registers the nine "Login" scenes, including the navigation stack that starts the account flow,
 * and returns the typed account screens through the registry. Services are fetched from
 * ScreenServices whenever a screen is made. Screens that take *this use the factory as their
 * LoginScenes to open the next step or the common pickers. Screens that complete a sign-in each
 * receive a SignInFlow built by the signIn lambda.
 */
#include "UI/Startup/LoginFactory.h"

#include "Service/KettleManager.h"
#include "Service/UserManager.h"
#include "UI/Kit/LJNavigationController.h"
#include "UI/Login/FillUserInfoViewController.h"
#include "UI/Login/LoginViewController.h"
#include "UI/Login/ModifyPasswordViewController.h"
#include "UI/Login/RegisterViewController.h"
#include "UI/Login/ResetPasswordViewController.h"
#include "UI/Login/RetrievePasswordViewController.h"
#include "UI/Login/SignInFlow.h"
#include "UI/Login/UserInfoViewController.h"
#include "UI/Login/VerifyCodeViewController.h"
#include "UI/Foundation/ApplicationDelegate.h"
#include "Platform/SocialClient.h"
#include "UI/Startup/SceneRegistry.h"
#include "UI/Startup/ScreenServices.h"

LoginFactory::LoginFactory(SceneRegistry &registry, ScreenServices &services)
    : m_registry(registry), m_services(services)
{
    // How the account screens sign a user in.
    const auto signIn = [this] { return SignInFlow(m_services.kettles(), m_services.application()); };
    // The stack's root is made through the registry, so it carries the object name
    // "LoginViewController", while make names the stack itself "LoginNavigationController".
    registry.addScene("Login", "LoginNavigationController", [this] {
        return new LJNavigationController(m_registry.instantiate<LoginViewController>("LoginViewController", "Login"));
    });
    registry.addScene("Login", "LoginViewController", [this, signIn] {
        return new LoginViewController(m_services.users(), m_services.social(), signIn(), *this);
    });
    registry.addScene("Login", "RegisterViewController", [this, signIn] {
        return new RegisterViewController(m_services.users(), signIn(), m_services.cameras(), *this);
    });
    // Verify code gets only the user service and reset password only users and a sign-in flow;
    // neither is handed the factory.
    registry.addScene("Login", "VerifyCodeViewController",
                      [this] { return new VerifyCodeViewController(m_services.users()); });
    registry.addScene("Login", "FillUserInfoViewController", [this] {
        return new FillUserInfoViewController(m_services.users(), m_services.images(), m_services.cameras(),
                                              *this);
    });
    registry.addScene("Login", "UserInfoViewController", [this] {
        return new UserInfoViewController(m_services.users(), m_services.social(), m_services.application(),
                                          m_services.images(), m_services.cameras(), *this);
    });
    registry.addScene("Login", "RetrievePasswordViewController",
                      [this] { return new RetrievePasswordViewController(m_services.users(), *this); });
    registry.addScene("Login", "ResetPasswordViewController",
                      [this, signIn] { return new ResetPasswordViewController(m_services.users(), signIn()); });
    registry.addScene("Login", "ModifyPasswordViewController", [] { return new ModifyPasswordViewController; });
}

// Returns the screen typed; GuideFactory::registerUser reaches the same scene untyped.
RegisterViewController *LoginFactory::registerUser()
{
    return m_registry.instantiate<RegisterViewController>("RegisterViewController", "Login");
}

FillUserInfoViewController *LoginFactory::fillUserInfo()
{
    return m_registry.instantiate<FillUserInfoViewController>("FillUserInfoViewController", "Login");
}

VerifyCodeViewController *LoginFactory::verifyCode()
{
    return m_registry.instantiate<VerifyCodeViewController>("VerifyCodeViewController", "Login");
}

RetrievePasswordViewController *LoginFactory::retrievePassword()
{
    return m_registry.instantiate<RetrievePasswordViewController>("RetrievePasswordViewController", "Login");
}

ResetPasswordViewController *LoginFactory::resetPassword()
{
    return m_registry.instantiate<ResetPasswordViewController>("ResetPasswordViewController", "Login");
}

ModifyPasswordViewController *LoginFactory::modifyPassword()
{
    return m_registry.instantiate<ModifyPasswordViewController>("ModifyPasswordViewController", "Login");
}

CommonScenes &LoginFactory::common()
{
    return m_registry.common();
}

/*
 * Declares the "Login" factory, which implements LoginScenes with a registry and services it
 * references but does not own. It has accessors for the later account steps, not for the login or
 * user info screens.
 */
#pragma once

#include "UI/Login/LoginScenes.h"

class SceneRegistry;
class ScreenServices;

// The scenes of "Login": the account screens.
class LoginFactory : public LoginScenes
{
public:
    LoginFactory(SceneRegistry &registry, ScreenServices &services);

    RegisterViewController *registerUser() override;
    FillUserInfoViewController *fillUserInfo() override;
    VerifyCodeViewController *verifyCode() override;
    RetrievePasswordViewController *retrievePassword() override;
    ResetPasswordViewController *resetPassword() override;
    ModifyPasswordViewController *modifyPassword() override;
    CommonScenes &common() override;

private:
    SceneRegistry &m_registry;
    ScreenServices &m_services;
};

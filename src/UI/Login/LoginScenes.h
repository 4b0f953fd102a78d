#pragma once

class CommonScenes;
class FillUserInfoViewController;
class ModifyPasswordViewController;
class RegisterViewController;
class ResetPasswordViewController;
class RetrievePasswordViewController;
class VerifyCodeViewController;

// The screens that the account screens open, each new and owned by the caller,
// made with the services it uses. Start-up implements it.
class LoginScenes
{
public:
    virtual ~LoginScenes() = default;

    // A new own account.
    virtual RegisterViewController *registerUser() = 0;
    // The profile a QQ or Sina Weibo user completes after the first login.
    virtual FillUserInfoViewController *fillUserInfo() = 0;
    // Proves a mobile number with an SMS code.
    virtual VerifyCodeViewController *verifyCode() = 0;
    // Starts the retrieval of a forgotten password.
    virtual RetrievePasswordViewController *retrievePassword() = 0;
    // A new password for a proved mobile number.
    virtual ResetPasswordViewController *resetPassword() = 0;
    // The signed-in user's change of password.
    virtual ModifyPasswordViewController *modifyPassword() = 0;
    // The shared screens (pickers, one field, the web page).
    virtual CommonScenes &common() = 0;
};

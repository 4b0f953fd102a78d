#pragma once

#include "UI/Common/CameraSource.h"
#include "UI/Common/ImagePickerSheetDelegate.h"
#include "UI/Foundation/ViewController.h"
#include "UI/Login/SignInFlow.h"

#include <QImage>

#include <memory>
#include <optional>

class ImagePickerSheet;
class LoginScenes;
class UserManager;
namespace Ui {
class RegisterViewController;
}

// Creates an own account: account (mobile number or e-mail address),
// nickname, password twice and an optional avatar. A mobile number is first
// proved on the verify-code screen; an e-mail account registers at once.
// The new user is then signed in, the kettle list read and the main screen
// shown.
class RegisterViewController : public ViewController, public ImagePickerSheetDelegate
{
    Q_OBJECT
public:
    // What the user has typed and picked.
    struct Form
    {
        QString account;
        QString nickName;
        QString password;
        QString confirmation;
        QImage figure; // null until the user picks one
    };

    RegisterViewController(UserManager &users, SignInFlow signIn, CameraSource cameras, LoginScenes &scenes,
                           QWidget *parent = nullptr);
    ~RegisterViewController() override;

    const Form &form() const { return m_form; }

    // The picture sources once offered.
    ImagePickerSheet *imagePickerSheet() const { return m_imagePickerSheet; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void btnRegisterClick();
    // code: the proved SMS code of a mobile account; nothing for e-mail.
    void registerWithVerifyCode(const std::optional<QString> &code);
    // Offers the picture sources for the avatar.
    void actionPickerFigure();
    // The picture the user picked becomes the avatar sent.
    void didPickingImage(const QImage &image) override;

    std::unique_ptr<Ui::RegisterViewController> ui;
    UserManager &m_users;
    SignInFlow m_signIn;
    CameraSource m_cameras;
    LoginScenes &m_scenes;
    // The picture sources while they are offered.
    ImagePickerSheet *m_imagePickerSheet = nullptr;
    Form m_form;
};

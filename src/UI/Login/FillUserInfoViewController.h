#pragma once

#include "UI/Common/CameraSource.h"
#include "UI/Common/ImagePickerSheetDelegate.h"
#include "UI/Foundation/ViewController.h"
#include "UI/Kit/ImageLoader.h"

#include <QImage>

#include <memory>

class SexSelector;
class User;
class ImagePickerSheet;
class LoginScenes;
class UserManager;
namespace Ui {
class FillUserInfoViewController;
}

// Completes the profile of a user who signed in with QQ or Sina Weibo and
// has neither mobile number nor e-mail address: nickname, e-mail and/or
// mobile number (proved with an SMS code), sex, a password and optionally a
// new avatar. Saving or skipping calls the presenter's customActionBlock
// (ObjectRuntime), which opens the main screen.
class FillUserInfoViewController : public ViewController, public ImagePickerSheetDelegate
{
    Q_OBJECT
public:
    struct Form
    {
        QString nickName;
        QString email;
        QString phone;
        QString sex;
        QString password;
        QString confirmation;
    };

    FillUserInfoViewController(UserManager &users, ImageLoader images, CameraSource cameras, LoginScenes &scenes,
                               QWidget *parent = nullptr);
    ~FillUserInfoViewController() override;

    const Form &form() const { return m_form; }

    // The picture sources once offered.
    ImagePickerSheet *imagePickerSheet() const { return m_imagePickerSheet; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void btnOKClick();
    void btnSkipClick();
    // Saves the profile and the password together; both must succeed.
    void updateUserInfo();
    // Shows the user's avatar (or the default one).
    void reloadDataSource();
    void actionPickerFigure();
    // Uploads the picked picture at once; shown when the service took it.
    void didPickingImage(const QImage &image) override;
    void done();

    std::unique_ptr<Ui::FillUserInfoViewController> ui;
    UserManager &m_users;
    CameraSource m_cameras;
    LoginScenes &m_scenes;
    // The picture sources while they are offered.
    ImagePickerSheet *m_imagePickerSheet = nullptr;
    std::shared_ptr<User> m_user;
    SexSelector *m_sexSelector;
    Form m_form;
};

#pragma once

#include "Platform/Signal.h"
#include "UI/Common/CameraSource.h"
#include "UI/Common/ImagePickerSheetDelegate.h"
#include "UI/Foundation/ViewController.h"
#include "UI/Kit/ImageLoader.h"

#include <QImage>

#include <memory>
#include <optional>

class ApplicationDelegate;
class QAbstractButton;
class QLabel;
class SexSelector;
class SocialClient;
class User;
class UserManager;
class ImagePickerSheet;
class LoginScenes;
namespace Ui {
class UserInfoViewController;
}

// The signed-in user's profile: avatar, nickname, e-mail address, mobile
// number (proved with an SMS code), sex and password, each changed on a
// screen of its own or in place; QQ and Sina Weibo bound and unbound; the
// logout. The rows show the user record, which changes only when the service
// agrees: a refusal keeps the old value and says why.
class UserInfoViewController : public ViewController, public ImagePickerSheetDelegate
{
    Q_OBJECT
public:
    // The profile fields an edit changes.
    enum class Field { NickName, Email, Phone };

    UserInfoViewController(UserManager &users, SocialClient &social, ApplicationDelegate &application,
                           ImageLoader images, CameraSource cameras, LoginScenes &scenes, QWidget *parent = nullptr);
    ~UserInfoViewController() override;

    // The picture sources once offered.
    ImagePickerSheet *imagePickerSheet() const { return m_imagePickerSheet; }

    static void setButtonIsBind(QAbstractButton *button, bool bind);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // Section 0's rows by tag: 0 nickname, 1 e-mail, 2 phone, 4 password.
    void tableViewDidSelectRowAtIndexPath(int section, int row);
    // A text submitted on the editing screen of field: an e-mail address or
    // a mobile number must be one; a new number is first checked to be free
    // and proved with an SMS code; then updateField.
    void submitInput(Field field, const QString &text);
    // Sends field with its new text and the user's other fields; on the
    // service's agreement the row shows it and the stack goes back to this
    // screen, on a refusal the code's text is shown and the editing screen
    // stays.
    void updateField(Field field, const QString &text);
    // The sex tapped: saved, or the old one selected again on a refusal.
    void updateSex(const QString &sex);
    // The new password from the change screen, sent before that screen goes.
    void updatePassword(const QString &password, ViewController *passwordScreen);
    void actionQQBind();
    void actionWeiboBind();
    void btnLogoutClick();
    void actionPickerFigure();
    void didPickingImage(const QImage &image) override;
    void setupUI();
    // Rows and buttons from the user record.
    void reloadRows();
    // type 1 QQ, 2 Sina Weibo.
    void actionBind(int type, QAbstractButton *button, QLabel *nameLabel);
    // Pops the screens pushed over this one.
    void popBackHere();
    // request with the overlay over the screen the user edits on (the top
    // one), whose OK (an input screen's) is unavailable meanwhile: Enter
    // twice sends once.
    template<class T>
    Signal<T> whileEditing(const Signal<T> &request);

    std::unique_ptr<Ui::UserInfoViewController> ui;
    UserManager &m_users;
    SocialClient &m_social;
    ApplicationDelegate &m_application;
    CameraSource m_cameras;
    LoginScenes &m_scenes;
    // The picture sources while they are offered.
    ImagePickerSheet *m_imagePickerSheet = nullptr;
    std::shared_ptr<User> m_user;
    SexSelector *m_sexSelector;
};

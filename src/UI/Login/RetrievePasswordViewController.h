#pragma once

#include "UI/Foundation/ViewController.h"

#include <memory>

class LoginScenes;
class UserManager;
namespace Ui {
class RetrievePasswordViewController;
}

// Starts the retrieval of a forgotten password: by mobile number (after a
// confirmation, the verify-code screen, then the reset screen) or by e-mail
// address (the service mails a reset). The account must be registered.
class RetrievePasswordViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kByPhone = 0;
    static constexpr int kByEmail = 1;

    RetrievePasswordViewController(UserManager &users, LoginScenes &scenes, QWidget *parent = nullptr);
    ~RetrievePasswordViewController() override;

    int retrieveType() const { return m_retrieveType; }
    // Set by the presenter before the screen loads.
    void setRetrieveType(int type) { m_retrieveType = type; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void btnSendVerifyCodeClick();
    void setupUI();
    // After the SMS confirmation: the verify-code screen for phone.
    void pushVerifyCode(const QString &phone);

    std::unique_ptr<Ui::RetrievePasswordViewController> ui;
    UserManager &m_users;
    LoginScenes &m_scenes;
    int m_retrieveType = kByPhone;
};

#pragma once

#include "Platform/Scheduler.h"
#include "Platform/ScopedDisposable.h"
#include "UI/Foundation/ViewController.h"

#include <functional>
#include <memory>
#include <optional>

class LoginScenes;
class NavigationController;
class UserManager;
namespace Ui {
class VerifyCodeViewController;
}

// Proves a mobile number: asks the service to send a code by SMS to phone,
// lets the user type it and compares it with the code the service answered.
// A match calls the presenter's customActionBlock (ObjectRuntime), which
// then reads verifyCode(). A countdown of 60 seconds runs while the screen
// is shown (60 at once, 1 a second before its end), then lblNote offers to
// send a new code (a click on it) until the offer is taken. The code is
// never logged.
class VerifyCodeViewController : public ViewController
{
    Q_OBJECT
public:
    explicit VerifyCodeViewController(UserManager &users, QWidget *parent = nullptr);
    ~VerifyCodeViewController() override;

    // Makes the scene for phone from scenes and pushes it on from's
    // navigation stack; verified runs with the screen (still on the stack)
    // once the right code is typed.
    static void pushForPhone(LoginScenes &scenes, ViewController *from, const QString &phone,
                             std::function<void(VerifyCodeViewController *)> verified);

    QString phone() const { return m_phone; }
    // Set by the presenter before the screen loads.
    void setPhone(const QString &phone) { m_phone = phone; }
    // The code the service answered; nothing until it has.
    std::optional<QString> verifyCode() const { return m_verifyCode; }
    double remainTime() const { return m_remainTime; }
    // What keeps the countdown's time (tests move it on by hand); set before
    // the screen is shown.
    void setTimerScheduler(const Scheduler &scheduler) { m_timerScheduler = scheduler; }
    bool isResendOffered() const { return m_resendOffered; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btnVerifyCodeClick();
    // One tick of the countdown.
    void showRemainTime();
    // Asks for a new code; offered once the countdown has run out.
    void actionResend();
    // Shows the time left and counts it down, a second a tick.
    void startCountdown();
    void showCountdown();
    void setResendOffered(bool offered);

    std::unique_ptr<Ui::VerifyCodeViewController> ui;
    UserManager &m_users;
    QString m_phone;
    std::optional<QString> m_verifyCode;
    double m_remainTime = 60;
    bool m_resendOffered = false;
    Scheduler m_timerScheduler = Scheduler::mainThread();
    ScopedDisposable m_remainTimer;
};

/*
 * Runs the SMS check of a mobile number. On load it asks the user manager for a code for m_phone
 * and keeps the answer. While the screen is shown, a recurring tick counts down from 60; at zero,
 * lblNote turns into a clickable offer that actionResend takes. Pressing the button or Enter
 * compares the typed text with the kept answer, and on a match runs the action block that
 * pushForPhone attached. The timer is disposed whenever the screen goes away, and started again on
 * return unless the offer is up.
 */
#include "UI/Login/VerifyCodeViewController.h"

#include "Service/UserManager.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Login/LoginScenes.h"
#include "Utils/CKKit/CKCategory/ObjectRuntime.h"
#include "ui_VerifyCodeViewController.h"

#include <QMouseEvent>
#include <QStyle>

using namespace std::chrono_literals;

VerifyCodeViewController::VerifyCodeViewController(UserManager &users, QWidget *parent)
    : ViewController(parent), ui(std::make_unique<Ui::VerifyCodeViewController>()), m_users(users)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("VerifyCodeViewController"));
    navigationItem()->setTitle(tr("验证手机号"));
    connect(ui->btnVerifyCode, &QPushButton::clicked, this, &VerifyCodeViewController::btnVerifyCodeClick);
    connect(ui->txtVerifyCode, &QLineEdit::returnPressed, this, &VerifyCodeViewController::btnVerifyCodeClick);
    ui->lblNote->installEventFilter(this);
}

VerifyCodeViewController::~VerifyCodeViewController() = default;

void VerifyCodeViewController::pushForPhone(LoginScenes &scenes, ViewController *from, const QString &phone,
                                            std::function<void(VerifyCodeViewController *)> verified)
{
    VerifyCodeViewController *verify = scenes.verifyCode();
    verify->setPhone(phone);
    // The block captures verify itself and hands it to verified, so the caller can read
    // verifyCode() from the screen that matched.
    ObjectRuntime::setCustomActionBlock(verify, whileAlive(verify, [verify, verified] { verified(verify); }));
    from->push(verify);
}

void VerifyCodeViewController::viewDidLoad()
{
    setFirstField(ui->txtVerifyCode);
    UIDefaultStyle::setButtonWithCornerRadius(ui->btnVerifyCode, 4);
    ui->lblPhone->setText(m_phone);
    m_remainTime = 60;
    // A refused request answers nothing, which leaves m_verifyCode empty, so every typed code is
    // refused until a resend brings one.
    subscribe(m_users.rac_getVerifyCodeOfPhone(m_phone), [this](const std::optional<QString> &code) {
        m_verifyCode = code;
    });
}

void VerifyCodeViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), false);
    // An offer to send a new code stays until it is taken.
    if (!m_resendOffered)
        startCountdown();
}

void VerifyCodeViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // The countdown stands still while the screen is away.
    m_remainTimer.dispose();
}

void VerifyCodeViewController::startCountdown()
{
    // The line shows the time left from the first moment, not after a tick.
    showCountdown();
    // Each tick of m_timerScheduler, one a second, calls showRemainTime.
    m_remainTimer = m_timerScheduler.scheduleRecurring(1s, guarded([this] { showRemainTime(); }));
}

void VerifyCodeViewController::showCountdown()
{
    ui->lblNote->setText(tr("接收短信大约需要%1秒").arg(int(m_remainTime)));
    setResendOffered(false);
}

void VerifyCodeViewController::showRemainTime()
{
    // From 60 the ticks show 59, 58, and so on down to 1. The sixtieth tick reaches 0, resets the
    // count to 60 for the next round and stops the timer, so the offer appears 60 seconds after
    // the start.
    m_remainTime -= 1;
    if (m_remainTime > 0) {
        showCountdown();
        return;
    }
    m_remainTime = 60;
    m_remainTimer.dispose();
    ui->lblNote->setText(tr("未收到验证码?重新发送"));
    setResendOffered(true);
}

void VerifyCodeViewController::setResendOffered(bool offered)
{
    m_resendOffered = offered;
    // The dynamic property lets the style sheet draw the offer differently; unpolish then polish
    // make the style read it again, since a property change alone does not restyle the label.
    ui->lblNote->setProperty("resend", offered);
    ui->lblNote->setCursor(offered ? Qt::PointingHandCursor : Qt::ArrowCursor);
    ui->lblNote->style()->unpolish(ui->lblNote);
    ui->lblNote->style()->polish(ui->lblNote);
}

bool VerifyCodeViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on the label counts as a tap, and only while the offer stands; it
    // is consumed there.
    if (watched == ui->lblNote && event->type() == QEvent::MouseButtonRelease && m_resendOffered
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        actionResend();
        return true;
    }
    return ViewController::eventFilter(watched, event);
}

void VerifyCodeViewController::actionResend()
{
    // The offer is withdrawn before the request goes out, so a second click before the answer
    // sends nothing more.
    if (!m_resendOffered)
        return;
    setResendOffered(false);
    subscribe(
        m_users.rac_getVerifyCodeOfPhone(m_phone),
        [this](const std::optional<QString> &code) {
            // A refused request sends no code; the one sent before still
            // holds, and the user may ask again at once rather than wait
            // for a message that will not come.
            if (!code) {
                UIAlertViewEx::show(tr("获取验证码失败"));
                setResendOffered(true);
                return;
            }
            m_verifyCode = code;
            // A hidden screen starts its countdown when it comes back.
            if (isOnScreen())
                startCountdown();
        },
        [this](const Error &error) {
            UIAlertViewEx::show(error.description);
            setResendOffered(true);
        });
}

void VerifyCodeViewController::btnVerifyCodeClick()
{
    ui->txtVerifyCode->clearFocus();
    const QString typed = ui->txtVerifyCode->text();
    if (typed.isEmpty()) {
        UIAlertViewEx::show(tr("请输入短信验证码"));
        return;
    }
    // Without an answer from the service nothing typed can pass.
    if (!m_verifyCode || typed != *m_verifyCode) {
        UIAlertViewEx::show(tr("验证码错误"));
        return;
    }
    // The block set by pushForPhone; on a screen pushed without one, a right code does nothing
    // further.
    if (const auto done = ObjectRuntime::customActionBlock(this))
        done();
}

/*
 * Chains a sign-in signal with reading the kettle list, and runs the result behind a progress
 * overlay, handing the user to a callback that by default opens the main screen. The flow holds
 * only pointers to the kettle manager and the application delegate, so copies share both. Errors
 * become alert text in messageForError, which prefers the result-code text for the "Login" domain.
 */
#include "UI/Login/SignInFlow.h"

#include "Platform/Scheduler.h"
#include "Service/KettleManager.h"
#include "Service/UserManager.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/ApplicationDelegate.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAccountScreens, "kettle.account.screens")

SignInFlow::SignInFlow(KettleManager &kettles, ApplicationDelegate &application)
    : m_kettles(&kettles), m_application(&application)
{
}

Signal<std::shared_ptr<User>> SignInFlow::rac_signInThenReadKettles(const Signal<std::shared_ptr<User>> &signIn) const
{
    KettleManager *kettles = m_kettles;
    const Signal<std::shared_ptr<User>> chain =
        signIn
            .flattenMap([kettles](const std::shared_ptr<User> &user) {
                // The kettle list is read only after a user arrives; the list is dropped and that
                // user is sent on.
                return kettles->rac_readAllKettle().map(
                    [user](const QList<KettlePtr> &) { return user; });
            })
            .deliverOn(Scheduler::mainThread());
    return Signal<std::shared_ptr<User>>([chain](const Subscriber<std::shared_ptr<User>> &subscriber) {
        // listed records whether a user came through. It is shared because the next and completed
        // handlers hold separate copies of it.
        auto listed = std::make_shared<bool>(false);
        subscriber.add(chain.subscribe(
            [subscriber, listed](const std::shared_ptr<User> &user) {
                *listed = true;
                subscriber.sendNext(user);
            },
            [subscriber](const Error &error) { subscriber.sendError(error); },
            [subscriber, listed] {
                // Completion without a user means the sign-in or the list ended empty; that
                // becomes kettleListRefused rather than a silent end.
                if (*listed)
                    subscriber.sendCompleted();
                else
                    subscriber.sendError(kettleListRefused());
            }));
    });
}

Error SignInFlow::kettleListRefused()
{
    return Error{QStringLiteral("KettleList"), -1, tr("读取水壶列表失败,请稍后重新登录")};
}

Disposable SignInFlow::run(QWidget *screen, const Signal<std::shared_ptr<User>> &chain, QWidget *submit,
                           SignedIn signedIn) const
{
    if (!signedIn)
        signedIn = [flow = *this](const std::shared_ptr<User> &) { flow.gotoMainView(); };
    return ProgressHUD::showWhileRunning(screen, chain, submit).subscribe(signedIn, showError);
}

QString SignInFlow::messageForError(const Error &error)
{
    // The table answers its text for success for any code it does not know.
    const QString codeText = UserManager::getRequestReturnString(error.code);
    // The text for code 0 marks an unknown code. A code the table lacks answers that same text, so
    // it counts as unknown, and so does 0 itself.
    const bool knownCode = codeText != UserManager::getRequestReturnString(0);
    // A refused own-account login (UserManager's domain "Login") comes with
    // only the generic description "登录失败"; its result code says why
    // ("用户名或密码错误").
    if (knownCode && error.domain == QLatin1String("Login"))
        return codeText;
    if (!error.description.isEmpty())
        return error.description;
    // With no description and an unknown code, the text for code -1 is shown.
    return knownCode ? codeText : UserManager::getRequestReturnString(-1);
}

void SignInFlow::showError(const Error &error)
{
    qCInfo(lcAccountScreens) << "〓〓〓〓〓" << error.domain << error.code;
    UIAlertViewEx::show(messageForError(error));
}

void SignInFlow::gotoMainView() const
{
    m_application->setupRootVCWithMain();
}

#pragma once

#include "Platform/Disposable.h"
#include "Platform/Error.h"
#include "Platform/Signal.h"
#include "Service/User.h"

#include <QCoreApplication>

#include <functional>
#include <memory>

class ApplicationDelegate;
class KettleManager;
class QWidget;

// The one way the account screens sign a user in and go on: the login, then
// the kettle list, then (usually) the main screen as the window's root. Used
// by the login, the registration and the password reset, each handed one
// made with the services it uses (a copy is as good as the original).
class SignInFlow
{
    Q_DECLARE_TR_FUNCTIONS(SignInFlow)
public:
    using SignedIn = std::function<void(const std::shared_ptr<User> &)>;

    SignInFlow(KettleManager &kettles, ApplicationDelegate &application);

    // signIn, then the kettle list; sends the signed-in user once the list
    // has been read, on the main thread. A list the service refuses (it
    // completes without a value) fails with kettleListRefused(): the user is
    // signed in but there is nothing to show, and silence would leave the
    // user waiting on the screen.
    Signal<std::shared_ptr<User>> rac_signInThenReadKettles(const Signal<std::shared_ptr<User>> &signIn) const;
    static Error kettleListRefused();

    // Runs chain with the progress overlay over screen and submit disabled
    // until it ends; its user goes to signedIn (by default the main screen),
    // its error to showError. Answers the subscription, for the screen to
    // hold.
    [[nodiscard]] Disposable run(QWidget *screen, const Signal<std::shared_ptr<User>> &chain,
                                 QWidget *submit = nullptr, SignedIn signedIn = {}) const;

    // The text an alert shows for error: for a login the service refused
    // (own account or outside identity), the account result code's text; for
    // any other error its description, or the code's text when it has none.
    static QString messageForError(const Error &error);
    // Logs the error's domain and code and shows messageForError.
    static void showError(const Error &error);
    // The main screen becomes the window's root; the login stack goes.
    void gotoMainView() const;

private:
    KettleManager *m_kettles;
    ApplicationDelegate *m_application;
};

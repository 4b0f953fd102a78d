// Each account form puts the caret in its first field when it appears, as
// the form is reached: the login as its stack's first screen, the others
// pushed over it.
#include "UI/Foundation/ViewController.h"
#include "support/AccountScreensCloud.h"
#include "support/EventLoop.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QLineEdit>

namespace {

using AccountForms = AccountScreensCloud;

TEST_F(AccountForms, TheFirstFieldTakesTheCaret)
{
    const struct
    {
        const char *scene; // null: the login, the stack's first screen
        const char *field;
    } forms[] = {
        {nullptr, "txtAccount"},
        {"RegisterViewController", "txtAccount"},
        {"FillUserInfoViewController", "txtNickName"},
        {"RetrievePasswordViewController", "txtPhoneOrEmail"},
        {"VerifyCodeViewController", "txtVerifyCode"},
        {"ResetPasswordViewController", "txtPassword"},
        {"ModifyPasswordViewController", "txtOldPassword"},
    };
    for (const auto &form : forms) {
        SCOPED_TRACE(form.scene ? form.scene : "LoginViewController");
        if (form.scene)
            showLoginScene<ViewController>(form.scene);
        else
            showLoginStack();
        ViewController *screen = topScreen();
        ASSERT_NE(screen, nullptr);
        auto *field = findWidget<QLineEdit>(screen, QString::fromLatin1(form.field));
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(waitUntil([field] { return QApplication::focusWidget() == field; }))
            << "the focus is on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    }
}

} // namespace

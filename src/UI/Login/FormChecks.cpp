/*
 * Evaluates check tables in order and builds the shared password rows. passes stops at the first
 * failing check: it shows the check's message if there is one, focuses the check's field if that
 * widget still exists, and answers false.
 */
#include "UI/Login/FormChecks.h"

#include "UI/Foundation/UIAlertViewEx.h"

bool FormChecks::passes(const QList<Check> &checks)
{
    for (const Check &check : checks) {
        if (!check.fails())
            continue;
        if (!check.message.isEmpty())
            UIAlertViewEx::show(check.message);
        // field is a QPointer, so it reads null once the widget has been destroyed and the focus
        // step is skipped.
        if (check.field)
            check.field->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

QList<FormChecks::Check> FormChecks::newPasswordChecks(std::function<QString()> password,
                                                       std::function<QString()> confirmation, QWidget *passwordField,
                                                       QWidget *confirmationField)
{
    QList<Check> checks{
        {[password] { return password().isEmpty(); }, passwordField, {}},
        {[confirmation] { return confirmation().isEmpty(); }, confirmationField, {}},
    };
    // The emptiness rows come first, so an empty password only moves the focus instead of raising
    // the length alert.
    return checks + passwordChecks(std::move(password), std::move(confirmation), passwordField);
}

QList<FormChecks::Check> FormChecks::passwordChecks(std::function<QString()> password,
                                                    std::function<QString()> confirmation, QWidget *passwordField)
{
    return {
        {[password] { return password().size() <= 5; }, passwordField, tr("密码不能小于6位")},
        {[password, confirmation] { return password() != confirmation(); }, passwordField, tr("两次密码输入不一致")},
    };
}

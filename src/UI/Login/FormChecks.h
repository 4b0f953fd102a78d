#pragma once

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// A form's checks as an ordered table: the first check that fails stops the
// submission, shows its message (when it has one) and puts the focus in its
// field. Screens keep the values being checked in their own state.
class FormChecks
{
    Q_DECLARE_TR_FUNCTIONS(FormChecks)
public:
    struct Check
    {
        std::function<bool()> fails;
        QPointer<QWidget> field;
        QString message; // empty: only the focus moves
    };

    // Answers whether every check passed.
    static bool passes(const QList<Check> &checks);

    // A new password and its confirmation: neither empty (focus only), then
    // passwordChecks.
    static QList<Check> newPasswordChecks(std::function<QString()> password, std::function<QString()> confirmation,
                                          QWidget *passwordField, QWidget *confirmationField);
    // At least 6 characters (an empty password is shorter), both the same;
    // each with its alert and the focus on the password.
    static QList<Check> passwordChecks(std::function<QString()> password, std::function<QString()> confirmation,
                                       QWidget *passwordField);
};

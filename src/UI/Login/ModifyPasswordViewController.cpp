/*
 * Checks a password change and hands the new password to the presenter. The old field's text is
 * hashed with StringMabrel::md5 and compared with m_oldPassword, then the new and confirmation
 * fields must match. The checks read the widgets themselves at click time. The submit block is
 * called only when both checks pass and OK is enabled; with no block set, nothing happens.
 */
#include "UI/Login/ModifyPasswordViewController.h"

#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Login/FormChecks.h"
#include "Utils/Categories/StringMabrel.h"
#include "ui_ModifyPasswordViewController.h"

ModifyPasswordViewController::ModifyPasswordViewController(QWidget *parent)
    : ViewController(parent), ui(std::make_unique<Ui::ModifyPasswordViewController>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("ModifyPasswordViewController"));
    navigationItem()->setTitle(tr("修改密码"));
    connect(ui->btnOK, &QPushButton::clicked, this, &ModifyPasswordViewController::btnOKClick);
    // Return in any of the three fields submits, just as OK does.
    for (QLineEdit *field : {ui->txtOldPassword, ui->txtNewPassword, ui->txtConfirmPassword})
        connect(field, &QLineEdit::returnPressed, this, &ModifyPasswordViewController::btnOKClick);
}

ModifyPasswordViewController::~ModifyPasswordViewController() = default;

QPushButton *ModifyPasswordViewController::btnOK() const
{
    return ui->btnOK;
}

void ModifyPasswordViewController::viewDidLoad()
{
    setFirstField(ui->txtOldPassword);
    UIDefaultStyle::setButtonWithCornerRadius(ui->btnOK, 4);
}

void ModifyPasswordViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), false);
}

void ModifyPasswordViewController::btnOKClick()
{
    QLineEdit *oldField = ui->txtOldPassword;
    QLineEdit *newField = ui->txtNewPassword;
    QLineEdit *confirmationField = ui->txtConfirmPassword;
    // The digest is copied into the check, so it compares against the value set before this click.
    const QString oldPassword = m_oldPassword;
    // No length rule: the change only asks for the same new password twice,
    // an empty one included.
    const QList<FormChecks::Check> checks{
        {[oldField, oldPassword] { return StringMabrel::md5(oldField->text()) != oldPassword; }, oldField,
         tr("原密码输入错误")},
        {[newField, confirmationField] { return newField->text() != confirmationField->text(); }, newField,
         tr("两次输入新密码不一致")},
    };
    // Return bypasses the button, so the disabled state during the presenter's request is checked
    // here as well.
    if (!FormChecks::passes(checks) || !ui->btnOK->isEnabled())
        return;
    if (m_submitBlock)
        m_submitBlock(newField->text());
}

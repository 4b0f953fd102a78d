#include "UI/Mode/CustomModeSave.h"

#include "Service/WorkModeManager.h"
#include "UI/Foundation/Lifetime.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Mode/CustomModeRules.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

std::optional<QString> CustomModeSave::nameOrAlert(QLineEdit *field)
{
    const QString name = field->text();
    if (name.isEmpty()) {
        // Shown as it is, without the translation lookup.
        UIAlertViewEx::show(QStringLiteral("请输入模式名称"));
        field->setFocus();
        return std::nullopt;
    }
    return name;
}

Disposable CustomModeSave::save(WorkModeManager &catalogue, const WorkModePtr &copy, bool editing, QPushButton *button,
                                std::function<void()> saved, std::function<void()> listed)
{
    // Every mode the user makes is an own mode; a retry of a stored new
    // mode changes it under that type.
    copy->setType(WorkMode::customType);
    const bool adding = !CustomModeRules::savesAsUpdate(editing, copy->code());
    const WorkModePtr sent = copy->partialCopy();
    const Signal<bool> request = adding ? catalogue.rac_addPrivateMode(sent) : catalogue.rac_updatePrivateMode(sent);
    button->setEnabled(false);
    return subscribeWhileAlive(
        button, request,
        [button, copy, sent, adding, saved, listed](bool stored) {
            // An accepted add has given the mode its code.
            if (adding)
                copy->setCode(sent->code());
            if (stored) {
                saved();
                return;
            }
            button->setEnabled(true);
            UIAlertViewEx::show(QCoreApplication::translate("CustomModeSave", "保存模式失败"));
            if (adding && sent->code().value_or(0) != 0)
                listed();
        },
        [button](const Error &error) {
            button->setEnabled(true);
            UIAlertViewEx::show(error.description);
        });
}

#include "UI/Mode/CustomModeSave.h"

#include "Service/WorkModeManager.h"
#include "UI/Common/UIAlertViewEx.h"
#include "UI/Mode/CustomModeRules.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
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

Disposable CustomModeSave::save(const WorkModePtr &copy, bool editing, QPushButton *button, std::function<void()> saved)
{
    WorkModeManager &catalogue = WorkModeManager::defaultInstance();
    // Every mode the user makes is an own mode; a retry of a stored new
    // mode changes it under that type.
    copy->setType(WorkMode::customType);
    const Signal<bool> request = CustomModeRules::savesAsUpdate(editing, copy->code())
                                     ? catalogue.rac_updatePrivateMode(copy)
                                     : catalogue.rac_addPrivateMode(copy);
    button->setEnabled(false);
    QPointer<QPushButton> guard(button);
    return request.subscribe(
        [guard, saved](bool stored) {
            if (stored) {
                saved();
                return;
            }
            if (guard)
                guard->setEnabled(true);
            UIAlertViewEx::show(QCoreApplication::translate("CustomModeSave", "保存模式失败"));
        },
        [guard](const Error &) {
            if (guard)
                guard->setEnabled(true);
        });
}

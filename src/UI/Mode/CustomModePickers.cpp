#include "UI/Mode/CustomModePickers.h"

#include "UI/Common/CostTimePickerViewController.h"
#include "UI/Common/TextPickerViewController.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Startup/SceneRegistry.h"

#include <QPointer>

namespace {
ViewController *commonScene(const char *identifier)
{
    return SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(QString::fromLatin1(identifier),
                                                                                  QStringLiteral("Common"));
}

QWidget *sheetTarget(ViewController *editor)
{
    if (NavigationController *navigation = editor->navigationController())
        return navigation;
    return editor;
}
} // namespace

TextPickerViewController *CustomModePickers::showTextPicker(ViewController *editor, const QString &title,
                                                            const QStringList &texts, const QString &selectText,
                                                            std::function<void(const QString &)> chosen)
{
    auto *picker = static_cast<TextPickerViewController *>(commonScene("TextPickerViewController"));
    picker->navigationItem()->setTitle(title);
    picker->setAccessibleName(title);
    picker->setDataSource(texts);
    picker->setSelectText(selectText);
    QPointer<TextPickerViewController> guard(picker);
    picker->presentInBottomSheet(sheetTarget(editor), [guard, chosen = std::move(chosen)] {
        if (guard && guard->selectText())
            chosen(*guard->selectText());
    });
    return picker;
}

CostTimePickerViewController *CustomModePickers::showCostTimePicker(ViewController *editor, const QString &title,
                                                                    quint64 costTime, quint64 maxCostTime,
                                                                    std::function<void(quint64)> chosen)
{
    auto *picker = static_cast<CostTimePickerViewController *>(commonScene("CostTimePickerViewController"));
    picker->navigationItem()->setTitle(title);
    picker->setAccessibleName(title);
    picker->setMaxCostTime(maxCostTime);
    picker->setCostTime(costTime);
    QPointer<CostTimePickerViewController> guard(picker);
    picker->presentInBottomSheet(sheetTarget(editor), [guard, chosen = std::move(chosen)] {
        if (guard)
            chosen(guard->costTime());
    });
    return picker;
}

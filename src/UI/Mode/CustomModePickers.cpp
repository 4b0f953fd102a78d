#include "UI/Mode/CustomModePickers.h"

#include "UI/Common/CostTimePickerViewController.h"
#include "UI/Common/TextPickerViewController.h"
#include "UI/Foundation/Lifetime.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Startup/SceneRegistry.h"

namespace {
ViewController *commonScene(const char *identifier)
{
    return SceneRegistry::current().instantiateViewControllerWithIdentifierForStoryboardName(QString::fromLatin1(identifier),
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
    picker->presentInBottomSheet(sheetTarget(editor), whileAlive(picker, [picker, chosen = std::move(chosen)] {
                                     if (picker->selectText())
                                         chosen(*picker->selectText());
                                 }));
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
    picker->presentInBottomSheet(sheetTarget(editor), whileAlive(picker, [picker, chosen = std::move(chosen)] {
                                     chosen(picker->costTime());
                                 }));
    return picker;
}

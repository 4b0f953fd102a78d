/*
 * Takes a shared picker from CommonScenes for one choice, configures it fully and presents it in a
 * bottom sheet. The callback given to presentInBottomSheet reads the picker's result and passes it
 * to chosen. The title is also set as the picker's accessible name. Both functions return the
 * picker they showed.
 */
#include "UI/Mode/CustomModePickers.h"

#include "UI/Common/CommonScenes.h"
#include "UI/Common/CostTimePickerViewController.h"
#include "UI/Common/TextPickerViewController.h"
#include "UI/Foundation/Lifetime.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"

namespace {
QWidget *sheetTarget(ViewController *editor)
{
    // The sheet goes over the whole navigation stack when there is one, otherwise over the editor
    // alone.
    if (NavigationController *navigation = editor->navigationController())
        return navigation;
    return editor;
}
} // namespace

TextPickerViewController *CustomModePickers::showTextPicker(CommonScenes &scenes, ViewController *editor,
                                                            const QString &title, const QStringList &texts,
                                                            const QString &selectText,
                                                            std::function<void(const QString &)> chosen)
{
    TextPickerViewController *picker = scenes.textPicker();
    picker->navigationItem()->setTitle(title);
    picker->setAccessibleName(title);
    picker->setDataSource(texts);
    picker->setSelectText(selectText);
    // The callback is tied to the picker through whileAlive. When the picker has no selected text,
    // chosen is not called.
    picker->presentInBottomSheet(sheetTarget(editor), whileAlive(picker, [picker, chosen = std::move(chosen)] {
                                     if (picker->selectText())
                                         chosen(*picker->selectText());
                                 }));
    return picker;
}

CostTimePickerViewController *CustomModePickers::showCostTimePicker(CommonScenes &scenes, ViewController *editor,
                                                                    const QString &title, quint64 costTime,
                                                                    quint64 maxCostTime,
                                                                    std::function<void(quint64)> chosen)
{
    CostTimePickerViewController *picker = scenes.costTimePicker();
    picker->navigationItem()->setTitle(title);
    picker->setAccessibleName(title);
    // The limit and the start value are in the unit the editors pass, minutes.
    picker->setMaxCostTime(maxCostTime);
    picker->setCostTime(costTime);
    // Unlike the text picker, costTime is read as a plain value, so chosen runs every time this
    // callback does.
    picker->presentInBottomSheet(sheetTarget(editor), whileAlive(picker, [picker, chosen = std::move(chosen)] {
                                     chosen(picker->costTime());
                                 }));
    return picker;
}

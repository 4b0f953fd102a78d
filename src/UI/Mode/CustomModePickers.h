#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class CommonScenes;
class CostTimePickerViewController;
class TextPickerViewController;
class ViewController;

// The editors' choices from a wheel in the bottom sheet, shown over the
// editor's navigation stack (or the editor itself when it is on none), as
// wide as the editor; the pickers come from scenes. chosen runs on OK with
// the picker's result; cancel or a tap beside the sheet chooses nothing.
class CustomModePickers
{
public:
    static TextPickerViewController *showTextPicker(CommonScenes &scenes, ViewController *editor,
                                                    const QString &title, const QStringList &texts,
                                                    const QString &selectText,
                                                    std::function<void(const QString &)> chosen);
    static CostTimePickerViewController *showCostTimePicker(CommonScenes &scenes, ViewController *editor,
                                                            const QString &title, quint64 costTime,
                                                            quint64 maxCostTime, std::function<void(quint64)> chosen);
};

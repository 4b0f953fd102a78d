#pragma once

#include "Platform/Disposable.h"
#include "Service/WorkMode.h"

#include <functional>

class QLineEdit;
class QPushButton;

// What both own-mode editors do to save their copy of a mode.
class CustomModeSave
{
public:
    // The name the user typed; an empty name is refused with an alert and
    // the focus goes to the field.
    static std::optional<QString> nameOrAlert(QLineEdit *field);

    // Adds the copy to the catalogue, or changes it when editing (or when an
    // earlier save stored it already). The button is disabled while the
    // request runs. Stored: saved runs and the button stays disabled (the
    // editor leaves); refused: the alert "保存模式失败"; a failed request
    // shows nothing. The inputs stay as they are unless saved.
    static Disposable save(const WorkModePtr &copy, bool editing, QPushButton *button, std::function<void()> saved);
};

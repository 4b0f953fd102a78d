#pragma once

#include "Platform/Disposable.h"
#include "Service/WorkMode.h"

#include <functional>

class QLineEdit;
class QPushButton;
class WorkModeManager;

// What both own-mode editors do to save their copy of a mode.
class CustomModeSave
{
public:
    // The name the user typed; an empty name is refused with an alert and
    // the focus goes to the field.
    static std::optional<QString> nameOrAlert(QLineEdit *field);

    // Adds the copy to catalogue, or changes it when editing (or when an
    // earlier save stored it already). The service is sent an object of its
    // own, made from the copy at the click: an added mode joins the
    // catalogue as that object, so the copy the editor goes on working on
    // is never the catalogue's, and a later save or a refused retry changes
    // nothing in memory before the service accepts it. The button is
    // disabled while the request runs. Saved (stored and read back): saved
    // runs and the button stays disabled (the editor leaves). Otherwise the
    // alert "保存模式失败"; when the service did store a new mode and only
    // its read-back failed, the copy takes the mode's code (the next save
    // changes that mode) and listed runs, since the catalogue's list now
    // holds it. A failed request shows nothing. The inputs stay as they are
    // unless saved. The answer is handled on the main thread and only while
    // the button exists.
    static Disposable save(WorkModeManager &catalogue, const WorkModePtr &copy, bool editing, QPushButton *button,
                           std::function<void()> saved, std::function<void()> listed);
};

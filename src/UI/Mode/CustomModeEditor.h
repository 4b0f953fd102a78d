#pragma once

#include "Platform/ScopedDisposable.h"
#include "Service/WorkMode.h"
#include "UI/Foundation/ViewController.h"

#include <functional>
#include <memory>

class Kettle;
class ModeScenes;
class QLineEdit;
class QPushButton;
class WorkModeManager;

// What both own-mode editors share: the kettle whose model the mode
// belongs to, the mode edited (none: a new one), the copy the screen edits,
// and the end of a save: customActionBlock, then back.
class CustomModeEditor : public ViewController
{
    Q_OBJECT
public:
    void setKettle(const std::shared_ptr<Kettle> &kettle) { m_kettle = kettle; }
    // The mode to edit; none creates a new one.
    void setWorkMode(const WorkModePtr &mode) { m_workMode = mode; }
    // Runs after a save (the caller reads its list again).
    void setCustomActionBlock(std::function<void()> block) { m_customActionBlock = std::move(block); }
    WorkModePtr theCopyMode() const { return m_copyMode; }

protected:
    // The mode is saved to catalogue; the pickers come from scenes.
    CustomModeEditor(WorkModeManager &catalogue, ModeScenes &scenes, QWidget *parent = nullptr);

    // The title, the save button's look and the copy to edit.
    void loadEditor(QPushButton *saveButton);
    void viewWillAppear(bool animated) override;
    // The typed name into the copy, or the empty-name alert.
    bool takeName(QLineEdit *field);
    // Saves the copy with the model's code; stored runs once the service
    // has it (CustomModeSave). A new mode that the service stored without
    // the save ending is told to the caller at once, so that its list
    // shows the mode while the editor stays.
    void saveCopy(QPushButton *saveButton, std::function<void()> stored);
    // The save is over: tell the caller and leave.
    void finish();

    std::shared_ptr<Kettle> m_kettle;
    WorkModePtr m_workMode;
    WorkModePtr m_copyMode;

    WorkModeManager &m_catalogue;
    ModeScenes &m_scenes;

private:
    std::function<void()> m_customActionBlock;
    ScopedDisposable m_saving;
};

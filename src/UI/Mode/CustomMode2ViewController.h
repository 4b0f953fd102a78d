#pragma once

#include "Platform/ScopedDisposable.h"
#include "UI/Mode/CustomModeEditor.h"

#include <memory>

class StaticTableRows;
namespace Ui {
class CustomMode2ViewController;
}

// Creates or edits one of the user's own modes of the soak-and-stew model
// (3433H), which runs in three stages: soak at a temperature for a time,
// stew at a power level for a time, keep warm at a temperature for a time.
// The screen edits a copy of the mode; once the catalogue has stored it the
// mode is read back, customActionBlock runs and the screen leaves, whatever
// the read-back answers.
class CustomMode2ViewController : public CustomModeEditor
{
    Q_OBJECT
public:
    CustomMode2ViewController(WorkModeManager &catalogue, ModeScenes &scenes, QWidget *parent = nullptr);
    ~CustomMode2ViewController() override;

    enum Row { SoakTempRow = 3, SoakTimeRow = 4, StewPowerRow = 6, StewTimeRow = 7, KeepWarmTempRow = 9,
               KeepWarmTimeRow = 10 };

protected:
    void viewDidLoad() override;

private:
    void tableViewDidSelectRow(int row);
    void btnSaveClick();

    std::unique_ptr<Ui::CustomMode2ViewController> ui;
    StaticTableRows *m_rows = nullptr;
    ScopedDisposable m_readBack;
};

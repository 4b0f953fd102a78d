#pragma once

#include "UI/Mode/CustomModeEditor.h"
#include "UI/Mode/CustomModeRules.h"

#include <memory>

class StaticTableRows;
namespace Ui {
class CustomMode1ViewController;
}

// Creates or edits one of the user's own heating modes (every model but
// the soak-and-stew one): a name, a target temperature, boiling first with
// an optional dechlorination, and keeping warm afterwards. The screen edits
// a copy of the mode and saves it to the catalogue; a saved mode runs
// customActionBlock and leaves the screen. Keep warm is allowed up to 95 °C;
// dechlorination only after boiling.
class CustomMode1ViewController : public CustomModeEditor
{
    Q_OBJECT
public:
    CustomMode1ViewController(WorkModeManager &catalogue, ModeScenes &scenes, QWidget *parent = nullptr);
    ~CustomMode1ViewController() override;

    static constexpr int kTargetTempRow = 3;
    static constexpr int kDechlTimeRow = 5;

protected:
    void viewDidLoad() override;

private:
    void switchIsBoilChanged(bool on);
    void switchIsKeepWarmChanged(bool on);
    void tableViewDidSelectRow(int row);
    void btnSaveClick();
    void apply(const CustomModeRules::Outcome &outcome);
    void showSettings();
    void chooseTargetTemp();
    void chooseDechlTime();

    std::unique_ptr<Ui::CustomMode1ViewController> ui;
    StaticTableRows *m_rows = nullptr;
    CustomModeRules::HeatingSettings m_settings;
};

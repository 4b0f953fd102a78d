/*
 * Runs the heating-mode editor. viewDidLoad fills m_settings from the copy that loadEditor made.
 * Each switch, picker choice and the dechlorination row then goes through CustomModeRules, whose
 * Outcome replaces m_settings whole and is redrawn by showSettings. m_settings, not the widgets,
 * is what the save writes into the copy, so a change must reach it before showSettings runs.
 * Saving first needs a name, then writes the four settings into the copy and hands it to saveCopy,
 * whose stored callback calls finish.
 */
#include "UI/Mode/CustomMode1ViewController.h"

#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Mode/CustomModePickers.h"
#include "UI/Mode/ModeScenes.h"
#include "UI/Mode/StaticTableRows.h"
#include "ui_CustomMode1ViewController.h"

CustomMode1ViewController::CustomMode1ViewController(WorkModeManager &catalogue, ModeScenes &scenes,
                                                     QWidget *parent)
    : CustomModeEditor(catalogue, scenes, parent), ui(std::make_unique<Ui::CustomMode1ViewController>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("CustomMode1ViewController"));
    // m_rows reports a tap on the table as rowSelected with the row index, which
    // tableViewDidSelectRow compares with kTargetTempRow and kDechlTimeRow.
    m_rows = new StaticTableRows(ui->tableView);
}

CustomMode1ViewController::~CustomMode1ViewController() = default;

void CustomMode1ViewController::viewDidLoad()
{
    // loadEditor must come first: it creates m_copyMode, a partial copy of the edited mode or a
    // new one, which every following line dereferences.
    loadEditor(ui->btnSave);
    ui->txtName->setText(m_copyMode->name().value_or(QString()));
    // Unset numbers read as 0, so a new mode shows "0°C" and "不除氯" until the user chooses.
    m_settings.targetTemp = int(m_copyMode->targetTemp().value_or(0));
    m_settings.isBoil = m_copyMode->isBoil();
    m_settings.dechlTime = int(m_copyMode->dechlTime().value_or(0));
    m_settings.isKeepWarm = m_copyMode->isKeepWarm();
    showSettings();

    // clicked, not toggled: only the user's switching runs the rules.
    connect(ui->swIsBoil, &QCheckBox::clicked, this, &CustomMode1ViewController::switchIsBoilChanged);
    connect(ui->swIsKeepWarm, &QCheckBox::clicked, this, &CustomMode1ViewController::switchIsKeepWarmChanged);
    connect(m_rows, &StaticTableRows::rowSelected, this, &CustomMode1ViewController::tableViewDidSelectRow);
    connect(ui->btnSave, &QPushButton::clicked, this, &CustomMode1ViewController::btnSaveClick);
}

void CustomMode1ViewController::showSettings()
{
    // setChecked emits toggled, not clicked, so redrawing the switches never re-enters the switch
    // handlers.
    ui->lblTargetTemp->setText(CustomModeRules::temperatureText(m_settings.targetTemp));
    ui->swIsBoil->setChecked(m_settings.isBoil);
    ui->lblDechlTime->setText(CustomModeRules::dechlTimeText(m_settings.dechlTime));
    ui->swIsKeepWarm->setChecked(m_settings.isKeepWarm);
}

void CustomMode1ViewController::apply(const CustomModeRules::Outcome &outcome)
{
    // The whole outcome replaces m_settings, so a setting a rule changed shows at once. For
    // example, checking keep warm at 98 °C gets isKeepWarm false back: the switch is unchecked
    // again, then the alert shows.
    m_settings = outcome.settings;
    showSettings();
    if (!outcome.alert.isEmpty())
        UIAlertViewEx::show(outcome.alert);
}

void CustomMode1ViewController::switchIsBoilChanged(bool on)
{
    apply(CustomModeRules::boilSwitched(m_settings, on));
}

void CustomMode1ViewController::switchIsKeepWarmChanged(bool on)
{
    apply(CustomModeRules::keepWarmSwitched(m_settings, on));
}

void CustomMode1ViewController::tableViewDidSelectRow(int row)
{
    // Any other row is ignored.
    if (row == kTargetTempRow) {
        chooseTargetTemp();
    } else if (row == kDechlTimeRow) {
        // With boiling off the row only shows the alert; the picker opens only while isBoil is
        // set.
        const QString refusal = CustomModeRules::dechlTimeRefusal(m_settings);
        if (!refusal.isEmpty())
            UIAlertViewEx::show(refusal);
        else
            chooseDechlTime();
    }
}

void CustomMode1ViewController::chooseTargetTemp()
{
    CustomModePickers::showTextPicker(m_scenes.common(), this, tr("目标温度"),
                                      CustomModeRules::targetTempTexts(), ui->lblTargetTemp->text(),
                                      guarded([this](const QString &text) {
                                          // The chosen text is read back as a number ("98°C" →
                                          // 98), and targetTempChosen turns keep warm off above 95
                                          // °C.
                                          apply(CustomModeRules::targetTempChosen(m_settings,
                                                                                  CustomModeRules::numberOfText(text)));
                                      }));
}

void CustomMode1ViewController::chooseDechlTime()
{
    CustomModePickers::showTextPicker(m_scenes.common(), this, tr("除氯时间"),
                                      CustomModeRules::dechlTimeTexts(), ui->lblDechlTime->text(),
                                      guarded([this](const QString &text) {
                                          // No rule depends on the dechlorination minutes, so they
                                          // are stored directly; "不除氯" reads back as 0.
                                          m_settings.dechlTime = CustomModeRules::numberOfText(text);
                                          showSettings();
                                      }));
}

void CustomMode1ViewController::btnSaveClick()
{
    // With an empty name the save stops after the alert, before any setting reaches the copy.
    if (!takeName(ui->txtName))
        return;
    // m_settings is written into the copy only here, at save time.
    m_copyMode->setTargetTemp(m_settings.targetTemp);
    m_copyMode->setIsBoil(m_settings.isBoil);
    m_copyMode->setDechlTime(m_settings.dechlTime);
    m_copyMode->setIsKeepWarm(m_settings.isKeepWarm);
    // Keeping warm lasts 12 hours; off, the stored time stays.
    if (m_settings.isKeepWarm)
        m_copyMode->setKeepWarmTime(CustomModeRules::kKeepWarmTime);
    // finish runs only once the service has stored the mode; on a failed save the screen stays
    // open with the button enabled again.
    saveCopy(ui->btnSave, guarded([this] { finish(); }));
}

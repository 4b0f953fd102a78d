/*
 * Runs the soak-and-stew editor, which keeps no settings struct: the labels themselves hold the
 * state. viewDidLoad fills them from the copy, each picker writes its chosen text straight into
 * its label, and btnSaveClick reads every number back with numberOfText. Each label's text must
 * therefore start with its number, except the stew power, which is matched whole against
 * stewLevels. After the copy is stored, the mode's parameters are read back and the screen
 * finishes whatever the answer.
 */
#include "UI/Mode/CustomMode2ViewController.h"

#include "Service/WorkModeManager.h"
#include "UI/Mode/CustomModeRules.h"
#include "UI/Mode/CustomModePickers.h"
#include "UI/Mode/ModeScenes.h"
#include "UI/Mode/StaticTableRows.h"
#include "ui_CustomMode2ViewController.h"

#include <QLabel>

CustomMode2ViewController::CustomMode2ViewController(WorkModeManager &catalogue, ModeScenes &scenes,
                                                     QWidget *parent)
    : CustomModeEditor(catalogue, scenes, parent), ui(std::make_unique<Ui::CustomMode2ViewController>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("CustomMode2ViewController"));
    m_rows = new StaticTableRows(ui->tableView);
}

CustomMode2ViewController::~CustomMode2ViewController() = default;

void CustomMode2ViewController::viewDidLoad()
{
    loadEditor(ui->btnSave);
    // Unset numbers show as 0, so a new mode starts with "0°C" and "0分钟" rows.
    const auto number = [](WorkMode::Number value) { return int(value.value_or(0)); };
    ui->txtName->setText(m_copyMode->name().value_or(QString()));
    ui->lblSoakTemp->setText(CustomModeRules::temperatureText(number(m_copyMode->soakTemp())));
    ui->lblSoakTime->setText(CustomModeRules::minuteText(number(m_copyMode->soakTime())));
    // The stored power string is shown as it is. If it matches no level's text, saving keeps the
    // stored stew power and periods.
    ui->lblStewPower->setText(m_copyMode->stewWorkPowerString().value_or(QString()));
    ui->lblStewTime->setText(CustomModeRules::minuteText(number(m_copyMode->stewTime())));
    // The keep-warm temperature row shows the mode's targetTemp, and saving writes it back there.
    ui->lblKeepWarmTemp->setText(CustomModeRules::temperatureText(number(m_copyMode->targetTemp())));
    ui->lblKeepWarmTime->setText(CustomModeRules::minuteText(number(m_copyMode->keepWarmTime())));

    connect(m_rows, &StaticTableRows::rowSelected, this, &CustomMode2ViewController::tableViewDidSelectRow);
    connect(ui->btnSave, &QPushButton::clicked, this, &CustomMode2ViewController::btnSaveClick);
}

void CustomMode2ViewController::tableViewDidSelectRow(int row)
{
    // Five rows pick from a text list with the same steps, so this table pairs each row with its
    // title, label and choices. The keep-warm time uses a minute picker instead.
    struct TextRow
    {
        Row row;
        // QT_TR_NOOP only marks the title; tr translates it when the picker is shown.
        const char *title;
        QLabel *label;
        QStringList texts;
    };
    const TextRow textRows[] = {
        {SoakTempRow, QT_TR_NOOP("泡料温度"), ui->lblSoakTemp, CustomModeRules::soakOrKeepWarmTempTexts()},
        {SoakTimeRow, QT_TR_NOOP("泡料时长"), ui->lblSoakTime, CustomModeRules::stageTimeTexts()},
        {StewPowerRow, QT_TR_NOOP("煲料方式"), ui->lblStewPower, CustomModeRules::stewLevelTexts()},
        {StewTimeRow, QT_TR_NOOP("煲料时长"), ui->lblStewTime, CustomModeRules::stageTimeTexts()},
        {KeepWarmTempRow, QT_TR_NOOP("保温温度"), ui->lblKeepWarmTemp, CustomModeRules::soakOrKeepWarmTempTexts()},
    };
    for (const TextRow &textRow : textRows) {
        if (textRow.row != row)
            continue;
        // The labels are this screen's: they last as long as it does.
        QLabel *label = textRow.label;
        // The label's current text preselects its entry, and the chosen text replaces the label as
        // it is.
        CustomModePickers::showTextPicker(m_scenes.common(), this, tr(textRow.title), textRow.texts,
                                          label->text(),
                                          guarded([label](const QString &text) { label->setText(text); }));
        return;
    }
    // The keep-warm time picker starts from the label's number ("30分钟" → 30) and allows up to
    // kKeepWarmTime, 720 minutes.
    if (row == KeepWarmTimeRow) {
        QLabel *label = ui->lblKeepWarmTime;
        CustomModePickers::showCostTimePicker(
            m_scenes.common(), this, tr("保温时长"), quint64(CustomModeRules::numberOfText(label->text())),
            CustomModeRules::kKeepWarmTime,
            guarded([label](quint64 minutes) { label->setText(CustomModeRules::minuteText(int(minutes))); }));
    }
}

void CustomMode2ViewController::btnSaveClick()
{
    if (!takeName(ui->txtName))
        return;
    // Every number comes back from its label's text: "85°C" → 85, "30分钟" → 30.
    m_copyMode->setSoakTemp(CustomModeRules::numberOfText(ui->lblSoakTemp->text()));
    m_copyMode->setSoakTime(CustomModeRules::numberOfText(ui->lblSoakTime->text()));
    const int keepWarmTime = CustomModeRules::numberOfText(ui->lblKeepWarmTime->text());
    m_copyMode->setTargetTemp(CustomModeRules::numberOfText(ui->lblKeepWarmTemp->text()));
    m_copyMode->setKeepWarmTime(keepWarmTime);
    // Keep warm is on exactly when its time is above 0, so choosing 0 minutes turns it off.
    m_copyMode->setIsKeepWarm(keepWarmTime > 0);
    m_copyMode->setStewTime(CustomModeRules::numberOfText(ui->lblStewTime->text()));
    // A level the editor does not know (an unknown stored one) keeps the
    // stored power and periods.
    if (const auto level = CustomModeRules::stewLevelOfText(ui->lblStewPower->text())) {
        m_copyMode->setStewWorkPower(level->power);
        m_copyMode->setStewWorkTime(level->workTime);
        m_copyMode->setStewStopTime(level->stopTime);
    }
    saveCopy(ui->btnSave, guarded([this] {
        // The mode is stored: whatever the read-back answers, the save is
        // over (staying would let a second save add the mode again).
        subscribe(
            m_readBack, m_catalogue.rac_readParamsOfWorkMode(m_copyMode), [this](bool) { finish(); },
            [this](const Error &) { finish(); });
    }));
}

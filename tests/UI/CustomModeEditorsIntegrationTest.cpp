// The own-mode editors against the stand-in: the heating editor's rules as
// the user meets them (pickers, switches, alerts), what a save sends, a
// failed save, and the soak-and-stew editor's stages and read-back.
#include "Service/WorkModeManager.h"
#include "UI/Common/CostTimePickerViewController.h"
#include "UI/Foundation/FormSheetController.h"
#include "UI/Common/TextPickerViewController.h"
#include "UI/Foundation/UIAlertView.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/PlaceholderViewController.h"
#include "UI/Startup/SceneRegistry.h"
#include "support/InstalledScreenServices.h"
#include "UI/Kit/PickerView.h"
#include "UI/Mode/CustomMode1ViewController.h"
#include "UI/Mode/CustomMode2ViewController.h"
#include "devcloud/CloudReply.h"
#include "support/EventLoop.h"
#include "support/ModeScreenCloud.h"
#include "support/WidgetHelpers.h"

#include <QCheckBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using devcloud::CloudReply;

// open pushes an editor over a placeholder screen; the helpers find its widgets and rows, drive
// the picker sheets and alerts it opens, and read what reached the cloud.
class CustomModeEditors : public ModeScreenCloud
{
protected:
    template<class Editor>
    Editor *open(const char *identifier, const KettlePtr &kettle, const WorkModePtr &mode = nullptr)
    {
        // The placeholder is the stack's root, so a finished save leaves one view controller.
        show(new PlaceholderViewController(QStringLiteral("模式")));
        // The cast assumes the identifier's scene in the Mode storyboard is of type Editor.
        auto *editor = static_cast<Editor *>(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
            QString::fromLatin1(identifier), QStringLiteral("Mode")));
        editor->setKettle(kettle);
        // A null mode makes the editor start a new mode.
        editor->setWorkMode(mode);
        // Each call of the editor's custom action block counts into changes, which the tests wait
        // on to know a save reached its caller.
        editor->setCustomActionBlock([this] { ++changes; });
        // Pushed without animation, then posted events run so the editor is laid out before the
        // test reads it.
        navigation->pushViewController(editor, false);
        processPostedEvents();
        return editor;
    }

    // The editor's widget of that object name.
    template<class T = QLabel>
    static T *part(ViewController *editor, const char *name)
    {
        return findWidget<T>(editor, QString::fromLatin1(name));
    }

    // The editor's table row at position: the frame that carries it.
    static QWidget *rowAt(ViewController *editor, int position)
    {
        // Rows are found by their "row" property rather than by name; the first child whose row
        // equals position wins, and null means none has it.
        for (QWidget *row : editor->findChildren<QWidget *>()) {
            const QVariant value = row->property("row");
            if (value.isValid() && value.toInt() == position)
                return row;
        }
        return nullptr;
    }

    // Clicks the editor's row at position and answers the sheet it opens.
    template<class Picker>
    Picker *tapRow(ViewController *editor, int position)
    {
        QWidget *row = rowAt(editor, position);
        EXPECT_NE(row, nullptr) << position;
        if (!row)
            return nullptr;
        // Clicks 4 px from the row's left edge at its vertical middle.
        click(row, QPoint(4, row->height() / 2));
        processPostedEvents();
        auto *sheet = window->findChild<FormSheetController *>();
        // Null when no sheet opened or its content is another picker type; the dechlorination test
        // relies on this when the row only raises an alert.
        Picker *picker = sheet ? qobject_cast<Picker *>(sheet->viewController()) : nullptr;
        // The sheet slides up; the user turns its wheel once it is there.
        if (picker) {
            EXPECT_TRUE(waitUntil([picker] { return picker->isOnScreen(); }));
        }
        return picker;
    }

    // Chooses text in the text picker opened by the row, and confirms.
    template<class Editor>
    void choose(Editor *editor, int position, const QString &text)
    {
        auto *picker = tapRow<TextPickerViewController>(editor, position);
        ASSERT_NE(picker, nullptr) << "no picker for row " << position;
        // The text must be one of the picker's entries before the wheel is turned.
        ASSERT_TRUE(picker->dataSource().contains(text)) << text.toStdString();
        wheelTo(picker->pickerView(), 0, text);
        ASSERT_EQ(picker->selectText(), text);
        // Confirms with OK, then waits until the sheet is gone so the next step sees only the
        // editor.
        click(picker->btnOK());
        waitForSheetToGo();
    }

    // Turns a column of the wheel with the mouse wheel until it shows title.
    static void wheelTo(PickerView *wheel, int component, const QString &title)
    {
        // Scans the column's rows for the first one whose title matches.
        for (int row = 0; row < wheel->numberOfRowsInComponent(component); ++row) {
            if (wheel->titleForRowForComponent(row, component) == title) {
                // A notch away from the user brings the row above into the band.
                const int notches = wheel->selectedRowInComponent(component) - row;
                turnWheel(wheel, notches, wheel->componentRect(component).center());
                EXPECT_EQ(wheel->selectedRowInComponent(component), row) << title.toStdString();
                return;
            }
        }
        // Reached only when no row of the column has that title.
        ADD_FAILURE() << "no row " << title.toStdString();
    }

    // The bottom sheet slides away and goes.
    void waitForSheetToGo() const
    {
        EXPECT_TRUE(waitUntil([this] {
            // The sheet's object is only gone once deferred deletions run, so each poll runs them
            // first.
            processDeferredDeletes();
            return window->findChild<FormSheetController *>() == nullptr;
        }));
    }

    // The body of the last request that reached path.
    static QJsonObject lastRequest(const QString &path)
    {
        // With no request on path, index −1 makes QList::value return a default-constructed
        // request.
        return cloud().requestsTo(path).value(cloud().requestsTo(path).size() - 1).json();
    }

    static QString alertText()
    {
        // Returns an empty string when no alert appeared; any alert shown is answered with its
        // confirm button.
        UIAlertView *alert = waitForAlert();
        const QString text = alert ? alert->message() : QString();
        answerAlert(QStringLiteral("确定"));
        processPostedEvents();
        return text;
    }

    int changes = 0;
};

TEST_F(CustomModeEditors, KeepWarmIsAllowedAtNinetyFiveAndRefusedAboveWithItsAlert)
{
    const KettlePtr kettle = addKettle(services(), kettleGuid);
    auto *editor = open<CustomMode1ViewController>("CustomMode1ViewController", kettle);
    // A new mode starts at 0°C.
    EXPECT_EQ(part(editor, "lblTargetTemp")->text(), QStringLiteral("0°C")) << "a new mode";

    choose(editor, CustomMode1ViewController::kTargetTempRow, QStringLiteral("95°C"));
    EXPECT_EQ(part(editor, "lblTargetTemp")->text(), QStringLiteral("95°C"));
    click(part<QCheckBox>(editor, "swIsKeepWarm"));
    EXPECT_TRUE(part<QCheckBox>(editor, "swIsKeepWarm")->isChecked());
    // At 95 °C keep warm turns on without an alert.
    EXPECT_EQ(UIAlertViewEx::visibleAlert(), nullptr);

    // 100 °C chosen while keeping warm: keep warm goes off, with its alert.
    choose(editor, CustomMode1ViewController::kTargetTempRow, QStringLiteral("100°C"));
    EXPECT_EQ(alertText(), QStringLiteral("目标温度大于95°C将关闭保温开关"));
    EXPECT_FALSE(part<QCheckBox>(editor, "swIsKeepWarm")->isChecked());

    // Keep warm is already off at 96 °C, so the click below is refused with its alert and the box
    // stays unchecked.
    choose(editor, CustomMode1ViewController::kTargetTempRow, QStringLiteral("96°C"));
    click(part<QCheckBox>(editor, "swIsKeepWarm"));
    EXPECT_EQ(alertText(), QStringLiteral("目标温度大于95°C不允许保温"));
    EXPECT_FALSE(part<QCheckBox>(editor, "swIsKeepWarm")->isChecked());
}

TEST_F(CustomModeEditors, BoilingOffMeansNoDechlorination)
{
    const KettlePtr kettle = addKettle(services(), kettleGuid);
    auto *editor = open<CustomMode1ViewController>("CustomMode1ViewController", kettle);
    // Boil off: the row only explains.
    EXPECT_EQ(tapRow<TextPickerViewController>(editor, CustomMode1ViewController::kDechlTimeRow),
              nullptr);
    EXPECT_EQ(alertText(), QStringLiteral("煮沸开启才可设置除氯时间"));

    // Turns boiling on, so the dechlorination row opens its picker.
    click(part<QCheckBox>(editor, "swIsBoil"));
    choose(editor, CustomMode1ViewController::kDechlTimeRow, QStringLiteral("3分钟"));
    EXPECT_EQ(part(editor, "lblDechlTime")->text(), QStringLiteral("3分钟"));
    // Turning boiling off again resets the dechlorination label.
    click(part<QCheckBox>(editor, "swIsBoil"));
    EXPECT_EQ(part(editor, "lblDechlTime")->text(), QStringLiteral("不除氯"));

    typeInto(part<QLineEdit>(editor, "txtName"), QStringLiteral("tea"));
    click(part<QPushButton>(editor, "btnSave"));
    // The save answers asynchronously; changes reaching 1 marks it done.
    ASSERT_TRUE(waitUntil([&] { return changes == 1; }));
    const QJsonObject sent = lastRequest(QStringLiteral("api/mode/private/add"));
    EXPECT_EQ(sent.value("dechlorTime").toVariant().toInt(), 0);
    EXPECT_EQ(sent.value("isBoil").toVariant().toInt(), 0);
    EXPECT_EQ(sent.value("targetTem").toVariant().toInt(), 0) << "never picked: 0";
    // The device type comes from the kettle added with kettleGuid.
    EXPECT_EQ(sent.value("deviceType").toString(), QStringLiteral("3461H"));
    // Only the placeholder root remains on the stack.
    ASSERT_TRUE(waitUntil([&] { return navigation->viewControllers().size() == 1; })) << "saved: the editor leaves";
}

TEST_F(CustomModeEditors, AFailedSaveKeepsTheInputsAndARetryAddsNoDuplicate)
{
    const KettlePtr kettle = addKettle(services(), kettleGuid);
    auto *editor = open<CustomMode1ViewController>("CustomMode1ViewController", kettle);
    // An empty name is refused before anything is sent.
    click(part<QPushButton>(editor, "btnSave"));
    EXPECT_EQ(alertText(), QStringLiteral("请输入模式名称"));
    // No add request went out for the nameless save.
    EXPECT_TRUE(cloud().requestsTo(QStringLiteral("api/mode/private/add")).isEmpty());

    typeInto(part<QLineEdit>(editor, "txtName"), QStringLiteral("warm"));
    choose(editor, CustomMode1ViewController::kTargetTempRow, QStringLiteral("80°C"));
    click(part<QCheckBox>(editor, "swIsKeepWarm"));
    // Refused outright.
    cloud().forceRc(QStringLiteral("api/mode/private/add"), 2003);
    click(part<QPushButton>(editor, "btnSave"));
    // Checked right after the click, before the alert is answered.
    EXPECT_FALSE(part<QPushButton>(editor, "btnSave")->isEnabled()) << "disabled while the request runs";
    EXPECT_EQ(alertText(), QStringLiteral("保存模式失败"));
    EXPECT_TRUE(part<QPushButton>(editor, "btnSave")->isEnabled());
    EXPECT_EQ(part<QLineEdit>(editor, "txtName")->text(), QStringLiteral("warm"));
    EXPECT_EQ(part(editor, "lblTargetTemp")->text(), QStringLiteral("80°C"));
    EXPECT_TRUE(part<QCheckBox>(editor, "swIsKeepWarm")->isChecked());
    EXPECT_EQ(changes, 0);
    // A request that fails says why.
    cloud().replyWith(QStringLiteral("api/mode/private/add"), devcloud::CloudReply{500, "text/plain", "", {}});
    click(part<QPushButton>(editor, "btnSave"));
    EXPECT_EQ(alertText(), QStringLiteral("服务暂时不可用，请稍后再试"));
    EXPECT_TRUE(part<QPushButton>(editor, "btnSave")->isEnabled());
    EXPECT_EQ(changes, 0);

    // Stored, but its read-back refused: the service holds it now, so the
    // caller hears of it at once (its list shows the mode), and the retry
    // changes it instead of adding it again.
    cloud().forceRc(QStringLiteral("api/mode/params/get"), 1);
    click(part<QPushButton>(editor, "btnSave"));
    EXPECT_EQ(alertText(), QStringLiteral("保存模式失败"));
    // Three adds in all: the refused one, the one that got the 500, and this stored one.
    EXPECT_EQ(cloud().requestsTo(QStringLiteral("api/mode/private/add")).size(), 3);
    EXPECT_EQ(changes, 1);
    click(part<QPushButton>(editor, "btnSave"));
    ASSERT_TRUE(waitUntil([&] { return changes == 2; }));
    EXPECT_EQ(cloud().requestsTo(QStringLiteral("api/mode/private/add")).size(), 3);
    // The retry goes out as one update and adds nothing.
    EXPECT_EQ(cloud().requestsTo(QStringLiteral("api/mode/private/update")).size(), 1);
    const QJsonObject sent = lastRequest(QStringLiteral("api/mode/private/update"));
    // Twelve hours are 12 × 60 = 720 minutes.
    EXPECT_EQ(sent.value("keepWarmTime").toVariant().toInt(), 720) << "keep warm on stores 12 hours";
    EXPECT_EQ(sent.value("targetTem").toVariant().toInt(), 80);
}

TEST_F(CustomModeEditors, EditingKeepsTheStoredKeepWarmTimeWhenKeepWarmIsOff)
{
    const KettlePtr kettle = addKettle(services(), kettleGuid);
    // Takes the first stored private mode of type 3461H; its keep-warm time must differ from 720
    // so the sent value shows it was kept, not defaulted.
    const WorkModePtr own = services().modes().privateModesOfKettleType("3461H").value_or(QList<WorkModePtr>()).value(0);
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(own->isKeepWarm());
    const int storedTime = int(own->keepWarmTime().value_or(0));
    ASSERT_NE(storedTime, 720);
    auto *editor = open<CustomMode1ViewController>("CustomMode1ViewController", kettle, own);
    EXPECT_EQ(part<QLineEdit>(editor, "txtName")->text(), own->name().value_or(QString()));
    EXPECT_TRUE(part<QCheckBox>(editor, "swIsKeepWarm")->isChecked());
    // Turns keep warm off before saving.
    click(part<QCheckBox>(editor, "swIsKeepWarm"));
    click(part<QPushButton>(editor, "btnSave"));
    ASSERT_TRUE(waitUntil([&] { return changes == 1; }));
    const QJsonObject sent = lastRequest(QStringLiteral("api/mode/private/update"));
    // The update names the mode by its stored code.
    EXPECT_EQ(sent.value("code").toVariant().toLongLong(), own->code().value_or(0));
    // Keep warm is off, yet the stored time goes out unchanged.
    EXPECT_EQ(sent.value("keepWarmTime").toVariant().toInt(), storedTime);
    EXPECT_FALSE(sent.value("isKeepWarm").toBool());
}

TEST_F(CustomModeEditors, SoakAndStewStagesAreSavedWithTheirLevelsPeriodsAndKeepWarm)
{
    // The kettle added with soupKettleGuid gives deviceType 3433H.
    const KettlePtr kettle = addKettle(services(), soupKettleGuid);
    auto *editor = open<CustomMode2ViewController>("CustomMode2ViewController", kettle);
    EXPECT_EQ(part(editor, "lblStewPower")->text(), QStringLiteral("小火慢炖")) << "a new mode";
    typeInto(part<QLineEdit>(editor, "txtName"), QStringLiteral("soup"));
    choose(editor, CustomMode2ViewController::SoakTempRow, QStringLiteral("60°C"));
    choose(editor, CustomMode2ViewController::SoakTimeRow, QStringLiteral("30分钟"));
    choose(editor, CustomMode2ViewController::StewPowerRow, QStringLiteral("中火熬煮"));
    choose(editor, CustomMode2ViewController::StewTimeRow, QStringLiteral("90分钟"));
    choose(editor, CustomMode2ViewController::KeepWarmTempRow, QStringLiteral("70°C"));
    // The soak and keep-warm wheels stop at 95 °C.
    auto *temps = tapRow<TextPickerViewController>(editor, CustomMode2ViewController::SoakTempRow);
    ASSERT_NE(temps, nullptr);
    EXPECT_EQ(temps->dataSource().last(), QStringLiteral("95°C"));
    click(temps->btnCancel());
    waitForSheetToGo();
    EXPECT_EQ(part(editor, "lblSoakTemp")->text(), QStringLiteral("60°C")) << "cancel keeps the row";

    click(part<QPushButton>(editor, "btnSave"));
    ASSERT_TRUE(waitUntil([&] { return changes == 1; }));
    const QJsonObject sent = lastRequest(QStringLiteral("api/mode/private/add"));
    struct Field
    {
        const char *key;
        int value;
    };
    // A value of −1 means only presence is checked; deviceType is a string and is checked after
    // the loop. No row above sets the eachStew values, so the test expects them from the editor
    // itself.
    const Field fields[] = {{"soakTem", 60},          {"soakTime", 30},      {"eachStewLevel", 1},
                            {"eachStewTime", 10},     {"eachStewRestTime", 15}, {"stewTime", 90},
                            {"targetTem", 70},        {"keepWarmTime", 0},   {"isKeepWarm", 0},
                            {"deviceType", -1}};
    for (const Field &field : fields) {
        ASSERT_TRUE(sent.contains(QLatin1String(field.key))) << field.key;
        if (field.value >= 0) {
            EXPECT_EQ(sent.value(QLatin1String(field.key)).toVariant().toInt(), field.value) << field.key;
        }
    }
    EXPECT_EQ(sent.value("deviceType").toString(), QStringLiteral("3433H"));
    // The editor's copy of the saved mode holds the stage values; a keep-warm time of 0 leaves
    // isKeepWarm false.
    const WorkModePtr stored = editor->theCopyMode();
    EXPECT_EQ(stored->stewWorkPower(), 1);
    EXPECT_EQ(stored->stewWorkTime().value_or(-1), 10);
    EXPECT_EQ(stored->stewStopTime().value_or(-1), 15);
    EXPECT_EQ(stored->stewTime().value_or(-1), 90);
    EXPECT_FALSE(stored->isKeepWarm()) << "a keep-warm time of 0";
}

TEST_F(CustomModeEditors, TwelveHoursOfKeepingWarmSurviveTheirPickerUntouched)
{
    const KettlePtr kettle = addKettle(services(), soupKettleGuid);
    auto *editor = open<CustomMode2ViewController>("CustomMode2ViewController", kettle);
    auto *durations = tapRow<CostTimePickerViewController>(editor,
                                                           CustomMode2ViewController::KeepWarmTimeRow);
    ASSERT_NE(durations, nullptr);
    // Hour 12 and minute 0 give 12 × 60 + 0 = 720 minutes.
    wheelTo(durations->pickerView(), CostTimePickerViewController::HourComponent, QStringLiteral("12小时"));
    wheelTo(durations->pickerView(), CostTimePickerViewController::MinuteComponent, QStringLiteral("0分钟"));
    click(durations->btnOK());
    waitForSheetToGo();
    EXPECT_EQ(part(editor, "lblKeepWarmTime")->text(), QStringLiteral("720分钟"));

    durations = tapRow<CostTimePickerViewController>(editor,
                                                     CustomMode2ViewController::KeepWarmTimeRow);
    ASSERT_NE(durations, nullptr);
    // Reopening presets the stored 720, which is also the maximum, so OK alone must keep it.
    EXPECT_EQ(durations->costTime(), 720u) << "the preset";
    EXPECT_EQ(durations->maxCostTime(), 720u);
    click(durations->btnOK());
    waitForSheetToGo();
    EXPECT_EQ(part(editor, "lblKeepWarmTime")->text(), QStringLiteral("720分钟")) << "OK without turning a wheel";
}

// Once stored, the soak-and-stew editor's save is over whatever its extra
// read-back answers: a failed read-back no longer keeps it open for a
// second save that would add the mode again.
TEST_F(CustomModeEditors, SoakAndStewSaveEndsOnceStoredEvenWhenTheReadBackFails)
{
    const KettlePtr kettle = addKettle(services(), soupKettleGuid);
    auto *editor = open<CustomMode2ViewController>("CustomMode2ViewController", kettle);
    typeInto(part<QLineEdit>(editor, "txtName"), QStringLiteral("porridge"));
    // The add reads the mode back itself; the editor's own read-back after it
    // fails in transport.
    QObject::connect(
        &cloud(), &devcloud::DevCloud::requestReceived, editor,
        [](const devcloud::CloudRequest &request) {
            // Queued, so it runs from the event loop after the request is received; on the first
            // params/get request it swaps the reply, so the editor's later read-back gets the 500.
            if (request.path == QStringLiteral("api/mode/params/get")
                && cloud().requestsTo(request.path).size() == 1) {
                // An HTTP 500 with a text body.
                CloudReply broken;
                broken.status = 500;
                broken.contentType = "text/plain";
                broken.body = "down";
                cloud().replyWith(request.path, broken);
            }
        },
        Qt::QueuedConnection);
    click(part<QPushButton>(editor, "btnSave"));
    ASSERT_TRUE(waitUntil([&] { return changes == 1; }));
    // Two read-backs: the one the add makes and the one the editor makes.
    EXPECT_EQ(cloud().requestsTo(QStringLiteral("api/mode/params/get")).size(), 2);
    ASSERT_TRUE(waitUntil([&] { return navigation->viewControllers().size() == 1; }));
    // Only one add went out, so the save ended once the mode was stored.
    EXPECT_EQ(cloud().requestsTo(QStringLiteral("api/mode/private/add")).size(), 1);
}

} // namespace

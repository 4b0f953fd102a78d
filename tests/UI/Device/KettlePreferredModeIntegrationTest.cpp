// The kettle edit screen's preferred mode, picked on the mode selection
// screen from the model's catalogue and set on a simulated kettle.
#include "Service/WorkMode.h"
#include "UI/Foundation/UIAlertView.h"
#include "UI/Device/KettleEditViewController.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Kit/GroupedTableView.h"
#include "UI/Startup/SceneRegistry.h"
#include "support/InstalledScreenServices.h"
#include "UI/Mode/SelectModeViewController.h"
#include "support/EventLoop.h"
#include "support/ModeScreenCloud.h"
#include "support/WidgetHelpers.h"

#include <QLabel>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

class PreferredMode : public ModeScreenCloud
{
};

TEST_F(PreferredMode, APickedModeIsSetShownAndThePickerGoesARefusalSaysWhy)
{
    const KettlePtr kettle = addKettle(services(), kettleGuid);
    devcloud::SimulatedKettle &simulated = simulate(kettle);
    // The edit screen is built by the scene registry the way the application builds it. The
    // static_cast relies on this identifier and storyboard giving a KettleEditViewController.
    auto *edit = static_cast<KettleEditViewController *>(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("KettleEditViewController"), QStringLiteral("Device")));
    edit->setKettle(kettle);
    show(edit);
    // The cell at (0, 2) is the preferred-mode row, whose value is read back at the end through
    // valueLabel(2). Clicking it must push the mode selection screen for the same kettle.
    click(edit->tableView()->cellForRow(0, 2));
    auto *select = qobject_cast<SelectModeViewController *>(topScreen());
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->kettle(), kettle);
    ASSERT_GE(select->modes().size(), 2);
    const WorkModePtr mode = select->modes().at(1);

    // One click picks the row.
    simulated.forceReturnCode(51, 3);
    QWidget *row = select->tvMode()->itemWidget(select->tvMode()->item(1));
    click(row);
    UIAlertView *alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "设置偏好模式失败");
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
    EXPECT_EQ(topScreen(), select);

    // With the script cleared, the same row widget is clicked again. This time the picker pops
    // back to the edit screen.
    simulated.clearScript();
    click(row);
    ASSERT_TRUE(waitUntil([&] { return topScreen() == edit; }));
    EXPECT_EQ(edit->valueLabel(2)->text(), mode->name().value_or(QString()));
    // value_or(-1) keeps a mode without a code from matching.
    EXPECT_EQ(kettle->defaultModeCode().toLongLong(), mode->code().value_or(-1));
}

} // namespace

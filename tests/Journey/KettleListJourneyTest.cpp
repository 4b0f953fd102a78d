// The kettle list from the side menu: a kettle's edit screen, a new name (the
// titles follow), the panel's keep-warm temperature on the wheel, the share
// code; deleting a kettle asks first.
#include "Journey/JourneyTest.h"

#include "Service/Kettle.h"
#include "UI/Foundation/FormSheetController.h"
#include "UI/Common/SingleInputViewController.h"
#include "UI/Common/TextPickerViewController.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Device/KettleEditViewController.h"
#include "UI/Device/KettleListViewController.h"
#include "UI/Device/ShareKettleViewController.h"
#include "UI/Kit/GroupedTableView.h"
#include "UI/Kit/PickerView.h"
#include "UI/Main/LeftSideViewController.h"
#include "UI/Foundation/SideMenuViewController.h"
#include "devcloud/DevCloud.h"
#include "devcloud/DeviceEndpoints.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

// The demo user's own "厨房水壶".
const QString ownedGuid = QStringLiteral("drev3461H100000000001");
// The edit screen's rows of the name and the keep-warm temperature.
constexpr int nameRow = 1;
constexpr int keepWarmRow = 3;

class KettleList : public JourneyTest
{
protected:
    void openKettleList()
    {
        ASSERT_NO_FATAL_FAILURE(openSideMenu());
        auto *side = qobject_cast<LeftSideViewController *>(delegate->rootMenu()->leftMenuViewController());
        clickRow(side->tableView(), 1);
        ASSERT_TRUE(waitForScreen(QStringLiteral("KettleListViewController")));
        list = qobject_cast<KettleListViewController *>(screenOnTop());
    }

    // The list's row of the kettle, -1 when it is not listed.
    int rowOf(const QString &guid) const
    {
        const QList<KettlePtr> kettles = list->kettles();
        const auto at = std::find_if(kettles.cbegin(), kettles.cend(), [&](const KettlePtr &k) { return k->guid() == guid; });
        return at == kettles.cend() ? -1 : int(at - kettles.cbegin());
    }

    KettleListViewController *list = nullptr;
};

TEST_F(KettleList, RenameKeepWarmShareThenDeleteAfterTheQuestion)
{
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_NO_FATAL_FAILURE(openKettleList());
    const KettlePtr kettle = services().kettles().kettleByGuid(ownedGuid);
    ASSERT_TRUE(kettle);
    devcloud::SimulatedKettle *onBroker = simulated.value(ownedGuid);
    int row = rowOf(ownedGuid);
    ASSERT_GE(row, 0);

    // The row opens the kettle's edit screen under its name.
    click(list->tableView()->cellForRow(0, row));
    ASSERT_TRUE(waitForScreen(QStringLiteral("KettleEditViewController")));
    auto *edit = qobject_cast<KettleEditViewController *>(screenOnTop());
    EXPECT_EQ(barTitle(), "厨房水壶");

    // A new name: the edit screen's title and value follow, and so does the
    // list.
    click(edit->tableView()->cellForRow(0, nameRow));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SingleInputViewController")));
    auto *input = qobject_cast<SingleInputViewController *>(screenOnTop());
    EXPECT_EQ(input->inputField()->text(), "厨房水壶");
    ASSERT_NO_FATAL_FAILURE(retype(input->inputField(), QStringLiteral("客厅水壶")));
    click(input->btnOK());
    ASSERT_TRUE(waitForScreen(QStringLiteral("KettleEditViewController")));
    const auto renames = cloud().requestsTo(QStringLiteral("api/device/name/update"));
    ASSERT_EQ(renames.size(), 1);
    EXPECT_EQ(renames.first().json().value("deviceName").toString(), "客厅水壶");
    EXPECT_EQ(edit->valueLabel(nameRow)->text(), "客厅水壶");
    EXPECT_EQ(barTitle(), "客厅水壶") << "the title follows the new name";

    // The panel's keep-warm temperature: a notch on the wheel, and the kettle
    // takes what the wheel showed.
    ASSERT_TRUE(waitUntil([&] { return edit->valueLabel(keepWarmRow)->text() != UIDefaultStyle::kNoValue; }));
    click(edit->tableView()->cellForRow(0, keepWarmRow));
    TextPickerViewController *picker = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        picker = window()->findChild<TextPickerViewController *>();
        return picker && picker->isVisible() && settled();
    }));
    auto *wheel = picker->findChild<PickerView *>();
    ASSERT_NE(wheel, nullptr);
    turnWheel(wheel, -3);
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    const QString chosen = wheel->titleForRowForComponent(wheel->selectedRowInComponent(0), 0);
    EXPECT_NE(chosen, QStringLiteral("%1°C").arg(onBroker->keepWarmTemp())) << "the wheel turned";
    const QPointer<TextPickerViewController> closing(picker);
    click(picker->btnOK());
    ASSERT_TRUE(waitUntil([&] { return (!closing || !closing->isVisible()) && settled(); })) << "the sheet stays";
    ASSERT_TRUE(waitUntil([&] { return QStringLiteral("%1°C").arg(onBroker->keepWarmTemp()) == chosen; }))
        << "the kettle keeps " << onBroker->keepWarmTemp();
    EXPECT_TRUE(waitUntil([&] { return edit->valueLabel(keepWarmRow)->text() == chosen; }));

    // The share code the service handed out, shown for the owner's kettle.
    click(shown<QPushButton>(QStringLiteral("btnShare")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ShareKettleViewController")));
    auto *share = qobject_cast<ShareKettleViewController *>(screenOnTop());
    ASSERT_TRUE(waitUntil([&] { return cloud().devices().shareCode(ownedGuid).has_value(); }));
    EXPECT_TRUE(waitUntil([&] { return share->lblKettleSn()->text().contains(*cloud().devices().shareCode(ownedGuid)); }))
        << share->lblKettleSn()->text().toStdString();
    EXPECT_TRUE(share->btnCopySn()->isEnabled());
    EXPECT_TRUE(share->btnShareSn()->isEnabled());

    ASSERT_NO_FATAL_FAILURE(goBack(QStringLiteral("KettleEditViewController")));
    ASSERT_NO_FATAL_FAILURE(goBack(QStringLiteral("KettleListViewController")));
    row = rowOf(ownedGuid);
    EXPECT_TRUE(texts().contains(QStringLiteral("客厅水壶"))) << "the list shows the new name";

    // Delete asks first; cancelled, nothing is sent.
    const QString deletePath = QStringLiteral("api/device/delete");
    swipeToDelete(list->tableView()->swipeableCellForRow(0, row));
    ASSERT_NE(waitForAlert(), nullptr) << "deleted without asking";
    takeAlert(QStringLiteral("取消"));
    processPostedEvents();
    EXPECT_TRUE(cloud().requestsTo(deletePath).isEmpty());
    EXPECT_EQ(list->tableView()->cellForRow(0, row)->objectName(), "NormalKettleCell");

    // Swiped again and confirmed: the service hears it and the row shows
    // the kettle deleted.
    swipeToDelete(list->tableView()->swipeableCellForRow(0, row));
    confirmAlert();
    ASSERT_TRUE(waitUntil([&] { return cloud().requestsTo(deletePath).size() == 1; }));
    EXPECT_EQ(cloud().requestsTo(deletePath).first().json().value("deviceGuid").toString(), ownedGuid);
    EXPECT_TRUE(waitUntil([&] {
        const int at = rowOf(ownedGuid);
        return at >= 0 && list->tableView()->cellForRow(0, at)->objectName() == "DeleteKettleCell";
    }));
}

} // namespace

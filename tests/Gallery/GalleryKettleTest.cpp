// The gallery's kettle screens.
#include "Gallery/GalleryTest.h"

#include "Service/UserManager.h"
#include "UI/Assistant/ShareViewController.h"
#include "UI/Common/FormSheetController.h"
#include "UI/Common/TextPickerViewController.h"
#include "UI/Device/AddKettleViewController.h"
#include "UI/Device/ApConfigViewController.h"
#include "UI/Device/ConfigExistKettleViewController.h"
#include "UI/Device/KettleEditViewController.h"
#include "UI/Device/KettleListViewController.h"
#include "UI/Device/KettleParamViewController.h"
#include "UI/Device/ScanQrViewController.h"
#include "UI/Device/ShareKettleViewController.h"
#include "UI/Device/WifiConfigViewController.h"
#include "UI/Device/WifiSettingsTable.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/PlaceholderViewController.h"
#include "UI/Foundation/SceneRegistry.h"
#include "UI/Kit/GroupedTableView.h"
#include "UI/Kit/ImageView.h"
#include "UI/Kit/SwipeableCell.h"
#include "support/FakeDeviceFacts.h"
#include "support/WidgetHelpers.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// --- The kettle list, edit, sharing, adding and Wi-Fi setup screens ---

class KettleGallery : public Gallery
{
protected:
    void signIn(const QString &account = QStringLiteral("13800138000"))
    {
        ASSERT_FALSE(run(UserManager::defaultInstance().rac_loginWithAccountPassword(account, QStringLiteral("kettle2024")))
                         .error()
                         .has_value());
        ASSERT_FALSE(run(services().kettles().rac_readAllKettle()).error().has_value());
    }

    template<class T>
    static T *scene(const char *identifier, const char *storyboard = "Device")
    {
        return static_cast<T *>(SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(
            QString::fromLatin1(identifier), QString::fromLatin1(storyboard)));
    }

    // screen pushed on a stack whose root stands for the screen before it.
    NavigationController *push(ViewController *screen)
    {
        auto *navigation = new NavigationController(new PlaceholderViewController(QStringLiteral("我的Tirro")));
        show(navigation);
        navigation->pushViewController(screen, false);
        navigation->finishTransition();
        processPostedEvents();
        return navigation;
    }

    FakeDeviceFacts facts;
};

TEST_F(KettleGallery, KettleList)
{
    signIn();
    services().kettles().getAllKettles().last()->setIsDelete(true);
    services().kettles().getAllKettles().first()->setIsConnected(true);
    auto *list = scene<KettleListViewController>("KettleListViewController");
    show(new NavigationController(list));
    shoot(QStringLiteral("kettles-list"));
    click(findWidget<QAbstractButton>(window.get(), QStringLiteral("btnAddKettle")));
    ASSERT_TRUE(waitUntil([&] { return list->actionSheet()->mapTo(window.get(), QPoint(0, list->actionSheet()->height())).y() == window->height(); }));
    shoot(QStringLiteral("kettles-list-add-sheet"));
    click(list->actionSheet()->buttonAtIndex(2));
    ASSERT_TRUE(waitUntil([this] {
        processDeferredDeletes();
        return window->findChildren<FormSheetController *>().isEmpty();
    }));

    // A kettle row swiped open over its delete button, then the question.
    SwipeableCell *row = list->tableView()->swipeableCellForRow(0, 0);
    ASSERT_NO_FATAL_FAILURE(swipeOpen(row));
    shoot(QStringLiteral("kettles-list-swiped"));
    click(row->button1());
    ASSERT_NE(waitForAlert(), nullptr);
    shoot(QStringLiteral("kettles-list-delete-question"));
    ASSERT_TRUE(answerAlert(QStringLiteral("取消")));
}

TEST_F(KettleGallery, KettleEditAndParameters)
{
    // The owner of a kettle shared with another user sees its controllers.
    signIn(QStringLiteral("demo@example.com"));
    const KettlePtr kettle = services().kettles().kettleByGuid(QStringLiteral("drev3433H200000000001"));
    ASSERT_NE(kettle, nullptr);
    kettle->setFirmVersion(QStringLiteral("1.0.3"));
    kettle->setKeepWarmTemp(60);
    auto *edit = scene<KettleEditViewController>("KettleEditViewController");
    edit->setKettle(kettle);
    push(edit);
    ASSERT_TRUE(waitUntil([edit] { return edit->tableView()->numberOfRowsInSection(1) == 2; }));
    shoot(QStringLiteral("kettles-edit-owner"));

    // Withdrawing a controller: the row swiped open, then the question.
    SwipeableCell *controller = edit->tableView()->swipeableCellForRow(1, 0);
    if (!controller)
        controller = edit->tableView()->swipeableCellForRow(1, 1);
    if (controller) {
        ASSERT_TRUE(scrollIntoView(controller));
        ASSERT_NO_FATAL_FAILURE(swipeOpen(controller));
        shoot(QStringLiteral("kettles-edit-controller-swiped"));
        click(controller->button1());
        ASSERT_NE(waitForAlert(), nullptr);
        shoot(QStringLiteral("kettles-edit-withdraw-question"));
        ASSERT_TRUE(answerAlert(QStringLiteral("取消")));
    } else {
        ADD_FAILURE() << "the controller row does not swipe";
    }

    click(edit->tableView()->cellForRow(0, 3));
    // Once the sheet has slid up onto the window's lower edge.
    ASSERT_TRUE(waitUntil([this] {
        const auto *picker = window->findChild<TextPickerViewController *>();
        return picker && picker->mapTo(window.get(), QPoint(0, picker->height())).y() == window->height();
    }));
    shoot(QStringLiteral("kettles-edit-keep-warm-wheel"));
    click(window->findChild<TextPickerViewController *>()->btnCancel());
    ASSERT_TRUE(waitUntil([this] {
        processDeferredDeletes();
        return window->findChildren<FormSheetController *>().isEmpty();
    }));

    click(edit->tableView()->cellForRow(0, 1));
    edit->navigationController()->finishTransition();
    processPostedEvents();
    shoot(QStringLiteral("kettles-edit-rename"));

    // The user it is shared with sees the facts only.
    show(new ViewController);
    services().kettles().removeAllKettle();
    signIn();
    auto *shared = scene<KettleEditViewController>("KettleEditViewController");
    shared->setKettle(services().kettles().kettleByGuid(QStringLiteral("drev3433H200000000001")));
    push(shared);
    shoot(QStringLiteral("kettles-edit-shared"));

    auto *param = scene<KettleParamViewController>("KettleParamViewController");
    const KettlePtr own = services().kettles().kettleByGuid(QStringLiteral("drev3461H100000000001"));
    own->setIsLightOnoff(true);
    own->setKeySoundType(1);
    own->setPromptSoundType(2);
    param->setKettle(own);
    push(param);
    shoot(QStringLiteral("kettles-light-and-sound"));
}

TEST_F(KettleGallery, Sharing)
{
    signIn();
    auto *share = scene<ShareKettleViewController>("ShareKettleViewController");
    share->setKettle(services().kettles().kettleByGuid(QStringLiteral("drev3461H100000000001")));
    push(share);
    ASSERT_TRUE(waitUntil([share] { return !share->ivQr()->image().isNull(); }));
    shoot(QStringLiteral("kettles-share-code"));
    click(share->btnCopySn());
    shoot(QStringLiteral("kettles-share-code-copied"));
    click(share->btnShareSn());
    ASSERT_TRUE(waitUntil([&] { return share->actionSheet()->mapTo(window.get(), QPoint(0, share->actionSheet()->height())).y() == window->height(); }));
    shoot(QStringLiteral("kettles-share-code-sheet"));
    click(share->actionSheet()->buttonAtIndex(3));
    ASSERT_TRUE(waitUntil([this] {
        processDeferredDeletes();
        return window->findChildren<FormSheetController *>().isEmpty();
    }));

    cloud().forceRc(QStringLiteral("api/device/share"), 1003);
    auto *refused = scene<ShareKettleViewController>("ShareKettleViewController");
    refused->setKettle(services().kettles().kettleByGuid(QStringLiteral("drev3461H100000000001")));
    push(refused);
    ASSERT_TRUE(waitUntil([refused] { return refused->lblKettleSn()->text().isEmpty(); }));
    shoot(QStringLiteral("kettles-share-code-refused"));

    push(scene<ShareViewController>("ShareViewController", "Assistant"));
    shoot(QStringLiteral("kettles-share-app"));
}

TEST_F(KettleGallery, AddingAnExistingKettle)
{
    signIn();
    auto *config = scene<ConfigExistKettleViewController>("ConfigExistKettleViewController");
    push(config);
    shoot(QStringLiteral("kettles-add-existing"));
    click(config->btnInputStr());
    typeInto(config->txtSn(), QStringLiteral("S0000001"));
    shoot(QStringLiteral("kettles-add-existing-typing"));

    push(scene<ScanQrViewController>("ScanQrViewController"));
    shoot(QStringLiteral("kettles-scan-qr"));

    auto *add = scene<AddKettleViewController>("AddKettleViewController");
    add->setKettle(services().kettles().kettleByGuid(QStringLiteral("drev3433H200000000001")));
    push(add);
    shoot(QStringLiteral("kettles-add-kettle"));
}

TEST_F(KettleGallery, WifiSetup)
{
    signIn();
    facts.wifi->ssid = QStringLiteral("MyHome-5G");
    auto *wifi = scene<WifiConfigViewController>("WifiConfigViewController");
    push(wifi);
    shoot(QStringLiteral("kettles-wifi-setup"));
    typeOver(wifi->settings()->passwordField(), QStringLiteral("kettle2024"));
    click(wifi->settings()->passwordSwitch());
    wifi->btnAP()->show();
    shoot(QStringLiteral("kettles-wifi-setup-access-point-offered"));

    auto *ap = scene<ApConfigViewController>("ApConfigViewController");
    ap->setWifiSsid(QStringLiteral("MyHome-5G"));
    ap->setWifiPassword(QStringLiteral("kettle2024"));
    push(ap);
    shoot(QStringLiteral("kettles-access-point-setup"));
}

} // namespace

// The gallery's kettle screens.
#include "Gallery/GalleryTest.h"

#include "Platform/ManualScheduler.h"
#include "Platform/MultimediaLoader.h"
#include "Platform/SocialClient.h"
#include "Service/KettleManager.h"
#include "Service/UserManager.h"
#include "UI/Assistant/ShareViewController.h"
#include "UI/Foundation/FormSheetController.h"
#include "UI/Common/TextPickerViewController.h"
#include "UI/Kit/PickerView.h"
#include "UI/Foundation/ToastView.h"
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
#include "UI/Startup/SceneRegistry.h"
#include "support/InstalledScreenServices.h"
#include "UI/Kit/GroupedTableView.h"
#include "UI/Foundation/ImageView.h"
#include "UI/Kit/SwipeableCell.h"
#include "devcloud/CloudReply.h"
#include "devcloud/DeviceEndpoints.h"
#include "devcloud/SimulatedKettle.h"
#include "support/FakeDeviceFacts.h"
#include "support/QrPictures.h"
#include "support/RecordingUdpSocket.h"
#include "support/ScriptedReachability.h"
#include "support/WidgetHelpers.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// --- The kettle list, edit, sharing, adding and Wi-Fi setup screens ---

class KettleGallery : public Gallery
{
protected:
    // Signs in through the shared user manager with the given account and a fixed password, then
    // reads that account's kettles. The kettle list therefore always belongs to whoever signed in
    // last, which is why a test that switches account empties the list first.
    void signIn(const QString &account = QStringLiteral("13800138000"))
    {
        ASSERT_FALSE(run(UserManager::defaultInstance().rac_loginWithAccountPassword(account, QStringLiteral("kettle2024")))
                         .error()
                         .has_value());
        ASSERT_FALSE(run(services().kettles().rac_readAllKettle()).error().has_value());
    }

    // Builds a screen from the installed scenes by its identifier, looked up in the "Device"
    // storyboard unless another is named. The static_cast relies on the caller naming the type
    // that the identifier actually builds.
    template<class T>
    static T *scene(const char *identifier, const char *storyboard = "Device")
    {
        return static_cast<T *>(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
            QString::fromLatin1(identifier), QString::fromLatin1(storyboard)));
    }

    // screen pushed on a stack whose root stands for the screen before it.
    NavigationController *push(ViewController *screen) { return pushOnStack(screen, QStringLiteral("我的Tirro")); }

    // The device facts the screens read. WifiGallery changes facts.wifi->ssid between steps to
    // decide which network the phone seems to be on.
    FakeDeviceFacts facts;
};

TEST_F(KettleGallery, KettleList)
{
    signIn();
    // The last kettle is marked deleted and the first connected before the list is built, so one
    // picture shows both states.
    services().kettles().getAllKettles().last()->setIsDelete(true);
    services().kettles().getAllKettles().first()->setIsConnected(true);
    auto *list = scene<KettleListViewController>("KettleListViewController");
    show(new NavigationController(list));
    shoot(QStringLiteral("kettles-list"));
    click(findWidget<QAbstractButton>(window.get(), QStringLiteral("btnAddKettle")));
    // The sheet has finished sliding in once its bottom edge meets the window's bottom edge.
    // Shooting earlier would catch it part way.
    ASSERT_TRUE(waitUntil([&] { return list->actionSheet()->mapTo(window.get(), QPoint(0, list->actionSheet()->height())).y() == window->height(); }));
    shoot(QStringLiteral("kettles-list-add-sheet"));
    // The sheet is closed through its third button. Closed sheets are removed by deferred
    // deletion, so the wait runs those deletes until no FormSheetController is left.
    click(list->actionSheet()->buttonAtIndex(2));
    ASSERT_TRUE(waitUntil([this] {
        processDeferredDeletes();
        return window->findChildren<FormSheetController *>().isEmpty();
    }));

    // A kettle row swiped open over its delete button, then the question.
    SwipeableCell *row = list->tableView()->swipeableCellForRow(0, 0);
    // Wrapped in ASSERT_NO_FATAL_FAILURE so that a failed assertion inside the helper stops this
    // test too, instead of only the helper.
    ASSERT_NO_FATAL_FAILURE(swipeOpen(row));
    shoot(QStringLiteral("kettles-list-swiped"));
    click(row->button1());
    ASSERT_NE(waitForAlert(), nullptr);
    shoot(QStringLiteral("kettles-list-delete-question"));
    // Cancelled, so the kettle stays in the list.
    ASSERT_TRUE(answerAlert(QStringLiteral("取消")));
}

TEST_F(KettleGallery, KettleEditAndParameters)
{
    // The owner of a kettle shared with another user sees its controllers.
    signIn(QStringLiteral("demo@example.com"));
    // The first account owns this kettle and has shared it. Signing in as that account is what
    // makes the controller rows appear.
    const KettlePtr kettle = services().kettles().kettleByGuid(QStringLiteral("drev3433H200000000001"));
    ASSERT_NE(kettle, nullptr);
    // Fixed values for the firmware and keep-warm rows, so the pictures do not depend on what the
    // service stored.
    kettle->setFirmVersion(QStringLiteral("1.0.3"));
    kettle->setKeepWarmTemp(60);
    auto *edit = scene<KettleEditViewController>("KettleEditViewController");
    edit->setKettle(kettle);
    push(edit);
    // Section 1 holding two rows means the controllers have been read.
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
        // ADD_FAILURE does not stop the test, so the remaining screens are still shot.
        ADD_FAILURE() << "the controller row does not swipe";
    }

    // Row 3 of section 0 opens the keep-warm wheel that the next picture is named for.
    click(edit->tableView()->cellForRow(0, 3));
    // Once the sheet has slid up onto the window's lower edge and its wheel
    // has taken the keys, as it does once in place.
    ASSERT_TRUE(waitUntil([this] {
        const auto *picker = window->findChild<TextPickerViewController *>();
        return picker && picker->mapTo(window.get(), QPoint(0, picker->height())).y() == window->height()
               && picker->pickerView()->hasFocus();
    }));
    shoot(QStringLiteral("kettles-edit-keep-warm-wheel"));
    // Cancelling leaves the keep-warm value as it was. The sheet is then waited out the same way
    // as in KettleList.
    click(window->findChild<TextPickerViewController *>()->btnCancel());
    ASSERT_TRUE(waitUntil([this] {
        processDeferredDeletes();
        return window->findChildren<FormSheetController *>().isEmpty();
    }));

    click(edit->tableView()->cellForRow(0, 1));
    // Finishing the transition ends the push animation at once, so the rename screen is shot fully
    // in place.
    edit->navigationController()->finishTransition();
    processPostedEvents();
    shoot(QStringLiteral("kettles-edit-rename"));

    // The user it is shared with sees the facts only.
    show(new ViewController);
    // Emptying the list before signing in with the default account means the same guid is read
    // again as a kettle shared with that user.
    services().kettles().removeAllKettle();
    signIn();
    auto *shared = scene<KettleEditViewController>("KettleEditViewController");
    shared->setKettle(services().kettles().kettleByGuid(QStringLiteral("drev3433H200000000001")));
    push(shared);
    shoot(QStringLiteral("kettles-edit-shared"));

    auto *param = scene<KettleParamViewController>("KettleParamViewController");
    const KettlePtr own = services().kettles().kettleByGuid(QStringLiteral("drev3461H100000000001"));
    // Light, key sound and prompt sound are set on the kettle before the screen is pushed, so the
    // screen reads these values when it is built.
    own->setIsLightOnoff(true);
    own->setKeySoundType(1);
    own->setPromptSoundType(2);
    param->setKettle(own);
    push(param);
    shoot(QStringLiteral("kettles-light-and-sound"));
}

// The kettle refuses a setting: the control goes back to what the kettle
// keeps, and the screen says the setting failed.
TEST_F(KettleGallery, ARefusedSetting)
{
    signIn();
    const KettlePtr own = services().kettles().kettleByGuid(QStringLiteral("drev3461H100000000001"));
    ASSERT_NE(own, nullptr);
    // A simulated kettle made for this test alone, standing for the user's own kettle by its guid
    // and type abbreviation. It connects to the broker with the broker's own credentials and must
    // be ready before the registry starts.
    devcloud::SimulatedKettle sim(own->guid(), own->type()->abbrName(), devcloud::DeviceEndpoints::demoUser);
    ASSERT_TRUE(sim.start({broker().host(), broker().port(), broker().userName(), broker().password()}));
    ASSERT_TRUE(waitUntil([&sim] { return sim.isReady(); }));
    // The registry is started only once the simulated kettle is up. Both the open channel and the
    // kettle's connected flag are awaited, so requests from the screen reach the simulation.
    services().kettles().start();
    ASSERT_TRUE(waitUntil([&] { return services().kettles().isChannelOpen() && own->isConnected(); }));
    auto *param = scene<KettleParamViewController>("KettleParamViewController");
    param->setKettle(own);
    push(param);
    // Once the kettle's own settings are shown.
    ASSERT_TRUE(waitUntil([&sim] { return sim.requestCount(2) > 0; }));
    auto *light = findWidget<QCheckBox>(param, QStringLiteral("switchLight"));
    // The switch matching the simulation's light state shows that the screen holds the kettle's
    // value. Only then is a refusal scripted, so the refusal cannot be mistaken for a late first
    // reading.
    ASSERT_TRUE(waitUntil([&] { return light->isChecked() == sim.lightOn(); }));
    // Scripted before the click, so the reply that the switch's change draws carries the forced
    // code.
    sim.forceReturnCode(52, 7);
    click(light);
    ASSERT_NE(waitForAlert(), nullptr);
    // The picture is taken only once the alert holds the keyboard focus, so it shows where the
    // focus rests.
    ASSERT_TRUE(waitForAlertFocus());
    // The switch is checked against the simulation, not against the click, so it must have gone
    // back to the kept value.
    EXPECT_EQ(light->isChecked(), sim.lightOn()) << "the switch shows what the kettle keeps";
    shoot(QStringLiteral("kettles-light-and-sound-refused"));
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
    // Nothing of the window is left for the kettle's replies to reach.
    show(new ViewController);
    // The replaced screens are deleted now rather than on a later turn of the event loop. They are
    // gone before sim, a local, is destroyed at the end of the test.
    processDeferredDeletes();
}

TEST_F(KettleGallery, Sharing)
{
    signIn();
    auto *share = scene<ShareKettleViewController>("ShareKettleViewController");
    share->setKettle(services().kettles().kettleByGuid(QStringLiteral("drev3461H100000000001")));
    push(share);
    // The QR picture arrives asynchronously. An empty image means the code has not been drawn yet.
    ASSERT_TRUE(waitUntil([share] { return !findWidget<ImageView>(share, QStringLiteral("ivQr"))->image().isNull(); }));
    shoot(QStringLiteral("kettles-share-code"));
    click(share->btnCopySn());
    // Shot straight after the click, to catch the screen's reaction to the copy.
    shoot(QStringLiteral("kettles-share-code-copied"));
    click(share->btnShareSn());
    ASSERT_TRUE(waitUntil([&] { return share->actionSheet()->mapTo(window.get(), QPoint(0, share->actionSheet()->height())).y() == window->height(); }));
    shoot(QStringLiteral("kettles-share-code-sheet"));
    // The fourth button of the share sheet closes it, and then all sheets are waited out.
    click(share->actionSheet()->buttonAtIndex(3));
    ASSERT_TRUE(waitUntil([this] {
        processDeferredDeletes();
        return window->findChildren<FormSheetController *>().isEmpty();
    }));

    // Set before the second share screen is built, so its request to that path is answered with
    // the forced code. That screen counts as refused once its serial label stays empty.
    cloud().forceRc(QStringLiteral("api/device/share"), 1003);
    auto *refused = scene<ShareKettleViewController>("ShareKettleViewController");
    refused->setKettle(services().kettles().kettleByGuid(QStringLiteral("drev3461H100000000001")));
    push(refused);
    ASSERT_TRUE(waitUntil([refused] { return refused->lblKettleSn()->text().isEmpty(); }));
    shoot(QStringLiteral("kettles-share-code-refused"));

    // A machine that cannot draw QR codes: the code as text alone.
    auto *asText = new ShareKettleViewController(SocialClient::instance(), QrPictures::missingPlugin());
    asText->setKettle(services().kettles().kettleByGuid(QStringLiteral("drev3461H100000000001")));
    push(asText);
    // The copy button being enabled shows the code arrived even though no picture can be drawn.
    ASSERT_TRUE(waitUntil([asText] { return asText->btnCopySn()->isEnabled(); }));
    shoot(QStringLiteral("kettles-share-code-no-qr-codes"));

    // This screen lives in the "Assistant" storyboard, not the default "Device" one.
    push(scene<ShareViewController>("ShareViewController", "Assistant"));
    shoot(QStringLiteral("kettles-share-app"));
}

TEST_F(KettleGallery, AddingAnExistingKettle)
{
    // A share code handed out by the owner of a kettle that is shared with
    // the user already.
    signIn(QStringLiteral("demo@example.com"));
    // The owner asks for a share code. value_or gives an empty string when the reply carries no
    // value, and the next assertion catches that.
    const auto shared = run(services().kettles().kettleByGuid(QStringLiteral("drev3433H200000000001"))->rac_share());
    const QString code = shared.values().value(0).value_or(QString());
    ASSERT_FALSE(code.isEmpty());
    services().kettles().removeAllKettle();
    // The default account already has this kettle shared with it, which is what makes the later
    // add refused.
    signIn();

    auto *config = scene<ConfigExistKettleViewController>("ConfigExistKettleViewController");
    NavigationController *navigation = push(config);
    shoot(QStringLiteral("kettles-add-existing"));
    click(config->btnInputStr());
    auto *lookUp = findWidget<QPushButton>(config, QStringLiteral("btnLookUp"));
    // Looking up with the field still empty draws the no-code alert.
    click(lookUp);
    ASSERT_NE(waitForAlert(), nullptr);
    shoot(QStringLiteral("kettles-add-existing-no-code"));
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
    // A code the service does not know draws the unknown-code alert.
    typeInto(config->txtSn(), QStringLiteral("S9999999"));
    shoot(QStringLiteral("kettles-add-existing-typing"));
    click(lookUp);
    ASSERT_NE(waitForAlert(), nullptr);
    shoot(QStringLiteral("kettles-add-existing-unknown-code"));
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));

    // The kettle found; adding it again is refused.
    typeOver(config->txtSn(), code);
    click(lookUp);
    // Each poll finishes any transition, so the pushed add screen is on top as soon as the look-up
    // has pushed it.
    ASSERT_TRUE(waitUntil([&] {
        navigation->finishTransition();
        return qobject_cast<AddKettleViewController *>(navigation->topViewController()) != nullptr;
    }));
    auto *add = qobject_cast<AddKettleViewController *>(navigation->topViewController());
    processPostedEvents();
    shoot(QStringLiteral("kettles-add-kettle"));
    click(add->btnAddKettle());
    ASSERT_NE(waitForAlert(), nullptr);
    shoot(QStringLiteral("kettles-add-kettle-already-added"));
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
    // From here every add is answered with a 500 and an empty body, which gives the failed
    // picture.
    cloud().replyWith(QStringLiteral("api/device/add"), devcloud::CloudReply{500, "text/plain", "", {}});
    click(add->btnAddKettle());
    ASSERT_NE(waitForAlert(), nullptr);
    shoot(QStringLiteral("kettles-add-kettle-failed"));
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
    // The name field is emptied for the last picture.
    typeOver(add->txtKettleName(), QString());
    click(add->btnAddKettle());
    ASSERT_NE(waitForAlert(), nullptr);
    shoot(QStringLiteral("kettles-add-kettle-no-name"));
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
}

TEST_F(KettleGallery, ScanningACode)
{
    signIn();
    auto *config = scene<ConfigExistKettleViewController>("ConfigExistKettleViewController");
    NavigationController *navigation = push(config);
    click(config->btnScan());
    auto *scanner = waitForTopScreen<ScanQrViewController>(navigation);
    ASSERT_NE(scanner, nullptr);
    // The scanner is shot only once it knows its cameras, so the picture does not change with that
    // late answer.
    ASSERT_TRUE(waitUntil([scanner] { return scanner->knowsCameras(); }));
    processPostedEvents();
    shoot(QStringLiteral("kettles-scan-qr"));

    // Pictures chosen instead of the camera: a code the service does not
    // know, then no code at all.
    QTemporaryDir folder;
    const QString unknown = folder.filePath(QStringLiteral("unknown.png"));
    // A 300-pixel QR picture of a code the service does not know. Next to it is a plain white
    // 200x200 picture that holds no code at all.
    ASSERT_TRUE(QrPictures::picture(QStringLiteral("S7777777"), 300).save(unknown));
    QImage blank(200, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const QString empty = folder.filePath(QStringLiteral("blank.png"));
    ASSERT_TRUE(blank.save(empty));
    // The lambda returns void so that it can hold ASSERTs. The callers wrap it in
    // ASSERT_NO_FATAL_FAILURE, so a missing dialog or a failed choice stops the test.
    const auto pick = [](ScanQrViewController *screen, const QString &path) {
        click(findWidget<QPushButton>(screen, QStringLiteral("btnPicture")));
        QFileDialog *dialog = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            // The dialog is found by its object name among the screen's children, and it must also
            // be visible before a file is chosen.
            dialog = screen->findChild<QFileDialog *>(QStringLiteral("pictureDialog"));
            return dialog && dialog->isVisible();
        }));
        ASSERT_TRUE(chooseFile(dialog, path));
    };
    ASSERT_NO_FATAL_FAILURE(pick(scanner, unknown));
    ASSERT_TRUE(waitUntil([&] { return ToastView::visibleToast(scanner) != nullptr; }));
    shoot(QStringLiteral("kettles-scan-qr-unknown-code"));
    // The first look-up has to end before the second picture is chosen, or the two would overlap.
    ASSERT_TRUE(waitUntil([&] { return !scanner->isLookingUp(); }));
    ASSERT_NO_FATAL_FAILURE(pick(scanner, empty));
    ASSERT_NE(waitForAlert(), nullptr);
    shoot(QStringLiteral("kettles-scan-qr-no-code"));
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));

    // A machine that cannot read QR codes says so of a chosen picture.
    auto *cannotRead = new ScanQrViewController(services().kettles(), &MultimediaLoader::instance,
                                                QrPictures::missingPlugin(), installedScenes().device());
    // Pushed without animation and with the transition finished, so it is on top at once.
    navigation->pushViewController(cannotRead, false);
    navigation->finishTransition();
    ASSERT_TRUE(waitUntil([cannotRead] { return cannotRead->knowsCameras(); }));
    ASSERT_NO_FATAL_FAILURE(pick(cannotRead, unknown));
    ASSERT_NE(waitForAlert(), nullptr);
    shoot(QStringLiteral("kettles-scan-qr-no-qr-codes"));
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
}

// --- Putting a new kettle on the Wi-Fi: EasyLink datagrams to recording
// sockets, the access point a loopback server, on virtual time ---

class WifiGallery : public KettleGallery
{
protected:
    void SetUp() override
    {
        // The base set-up runs first. Wrapping it lets a failure there end this set-up too.
        ASSERT_NO_FATAL_FAILURE(KettleGallery::SetUp());
        // Discovery gets recording UDP sockets, a loopback gateway, the manual scheduler and the
        // local access-point port. These are handed to the registry before it is started.
        DiscoverDeviceService::Environment environment;
        environment.udpSockets = sockets.factory();
        environment.gatewayAddress = [] { return std::optional<QString>(QStringLiteral("127.0.0.1")); };
        environment.scheduler = manual.scheduler();
        ASSERT_TRUE(accessPoint.listen(QHostAddress::LocalHost));
        environment.accessPointPort = accessPoint.serverPort();
        services().kettles().setDiscoverEnvironment(environment);
        // The phone starts on its home network.
        facts.wifi->ssid = QStringLiteral("MyHome-5G");
        signIn();
        // The registry's channel: a setup is only started when announcements can be heard.
        services().kettles().start();
        ASSERT_TRUE(waitUntil([this] { return services().kettles().isChannelOpen(); }));
    }

    // Waits for an alert, shoots it under the given name and answers OK. It then processes posted
    // events, so the screen's reaction to the answer lands before the next step.
    void takeAlert(const QString &picture)
    {
        ASSERT_NE(waitForAlert(), nullptr) << picture.toStdString();
        shoot(picture);
        ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
        processPostedEvents();
    }

    // Virtual time that only moves on advanceBy. This lets the 30- and 50-second timeouts below
    // pass at once.
    ManualScheduler manual;
    RecordingUdpSockets sockets;
    // A loopback server standing for the kettle's access point. Its port goes into the discovery
    // environment.
    QTcpServer accessPoint;
};

TEST_F(WifiGallery, WifiSetup)
{
    auto *wifi = scene<WifiConfigViewController>("WifiConfigViewController");
    NavigationController *navigation = push(wifi);
    shoot(QStringLiteral("kettles-wifi-setup"));
    typeOver(wifi->settings()->passwordField(), QStringLiteral("kettle2024"));
    click(wifi->settings()->passwordSwitch());
    click(wifi->btnOK());
    // Discovery starts synchronously with the OK click, before any time passes.
    ASSERT_TRUE(wifi->isDiscovering());
    manual.advanceBy(1s);
    shoot(QStringLiteral("kettles-wifi-setup-searching"));
    // Together with the first second this makes 31 seconds, past the search's timeout. After that
    // the access-point button is offered.
    manual.advanceBy(30s);
    ASSERT_NO_FATAL_FAILURE(takeAlert(QStringLiteral("kettles-wifi-setup-timed-out")));
    ASSERT_TRUE(wifi->btnAP()->isVisibleTo(wifi));
    shoot(QStringLiteral("kettles-wifi-setup-access-point-offered"));

    // The access point, offered.
    click(wifi->btnAP());
    auto *ap = waitForTopScreen<ApConfigViewController>(navigation);
    ASSERT_NE(ap, nullptr);
    // The factory records each reachability watcher that the screen makes. The QPointer turns null
    // if that watcher is destroyed, which the later assertions catch.
    QPointer<ScriptedReachability> watch;
    ap->setEnvironment({manual.scheduler(), [&watch] {
                            auto made = std::make_unique<ScriptedReachability>();
                            watch = made.get();
                            return made;
                        }});
    processPostedEvents();
    // Its rows laid out at the width the stack gave it.
    QWidget *row = ap->settings()->ssidField()->parentWidget();
    // The screen is shot only once its rows are as wide as the table's viewport.
    ASSERT_TRUE(waitUntil([&] { return row->width() == ap->tableView()->viewport()->width(); }));
    shoot(QStringLiteral("kettles-access-point-setup"));
    click(ap->btnOK());
    // OK while the phone is still on the home network draws the not-on-kettle-network alert.
    ASSERT_NO_FATAL_FAILURE(takeAlert(QStringLiteral("kettles-access-point-setup-not-on-kettle-network")));

    // On the kettle's network the frame goes to the kettle.
    facts.wifi->ssid = ApConfigViewController::kKettleNetworkName;
    click(ap->btnOK());
    ASSERT_TRUE(waitUntil([&] { return accessPoint.hasPendingConnections(); }));
    QTcpSocket *kettleSide = accessPoint.nextPendingConnection();
    // Bytes arriving on the accepted connection show that the setup frame has been sent.
    ASSERT_TRUE(waitUntil([&] { return kettleSide->bytesAvailable() > 0; }));
    shoot(QStringLiteral("kettles-access-point-setup-searching"));
    // Back on the home network, waiting for the kettle to show up at the service.
    facts.wifi->ssid = QStringLiteral("MyHome-5G");
    ASSERT_NE(watch, nullptr);
    // The network change makes the screen start reading kettles from the service.
    watch->change(Reachability::ReachableViaWiFi);
    ASSERT_TRUE(ap->isReadingKettles());
    manual.advanceBy(2s);
    // After two virtual seconds the first request for kettles is awaited until it is no longer in
    // flight, and the waiting screen is shot.
    ASSERT_TRUE(waitUntil([&] { return !ap->isAskingForKettles(); }));
    shoot(QStringLiteral("kettles-access-point-setup-waiting"));
    // Fifty more virtual seconds pass the wait for the kettle. After the timeout the OK button
    // reads "再试一次", and the test checks for that text.
    manual.advanceBy(50s);
    ASSERT_NO_FATAL_FAILURE(takeAlert(QStringLiteral("kettles-access-point-setup-timed-out")));
    ASSERT_EQ(ap->btnOK()->text(), QStringLiteral("再试一次"));
    shoot(QStringLiteral("kettles-access-point-setup-try-again"));

    // Tried again, the phone joins another network than the home one.
    facts.wifi->ssid = ApConfigViewController::kKettleNetworkName;
    click(ap->btnOK());
    ASSERT_TRUE(waitUntil([&] { return accessPoint.hasPendingConnections(); }));
    // This time the phone comes back on a third network, which draws the other-network alert.
    facts.wifi->ssid = QStringLiteral("Cafe-Guest");
    ASSERT_NE(watch, nullptr);
    watch->change(Reachability::ReachableViaWiFi);
    ASSERT_NO_FATAL_FAILURE(takeAlert(QStringLiteral("kettles-access-point-setup-other-network")));
}

} // namespace

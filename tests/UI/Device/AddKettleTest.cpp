// Adding an existing kettle by a typed or scanned share code, and the add
// screen every way of adding ends in, against the REST stand-in.
#include "Platform/Multimedia.h"
#include "Service/KettleManager.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Foundation/ToastView.h"
#include "UI/Device/AddKettleViewController.h"
#include "UI/Device/ConfigExistKettleViewController.h"
#include "UI/Device/ScanQrViewController.h"
#include "UI/Device/ShareKettleViewController.h"
#include "devcloud/CloudReply.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/UIActionSheet.h"
#include "UI/Kit/GroupedTableView.h"
#include "Utils/QREncode/QrCodesLoader.h"
#include "support/EventLoop.h"
#include "support/KettleScreenTest.h"
#include "support/QrPictures.h"
#include "support/WidgetHelpers.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QFileDialog>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const QString ownedGuid = QStringLiteral("drev3461H100000000001"); // user 1000's
const QString lookUpPath = QStringLiteral("api/device/get-by-sn");
const QString addPath = QStringLiteral("api/device/add");

// A camera in front of which the test holds pictures (the machines that run
// the tests have none): each frame it sends is the picture held.
class CameraStandIn : public Multimedia
{
public:
    void playSound(const QString &, QObject *, std::function<void()> ended) override { ended(); }
    QList<Camera::Position> cameras() override { return {Camera::Position::Back}; }
    std::unique_ptr<Camera> openScanCamera(std::function<void(const QImage &)> frameArrived) override
    {
        m_frameArrived = std::move(frameArrived);
        return std::make_unique<Lens>();
    }
    QWidget *createPreview(QWidget *parent) override { return new QWidget(parent); }
    std::unique_ptr<Camera> openPhotoCamera(QWidget *, std::function<void(bool)>,
                                            std::function<void(const QImage &)>) override
    {
        return nullptr;
    }

    // One frame of picture, the event loop left alone.
    void showFrame(const QImage &picture)
    {
        if (m_frameArrived)
            m_frameArrived(picture);
    }

    // Holds picture in front of the camera for span, as a hand does: a frame
    // every 20 ms, with the event loop running (one frame at least).
    void hold(const QImage &picture, std::chrono::milliseconds span = 300ms)
    {
        QElapsedTimer held;
        held.start();
        do {
            if (m_frameArrived)
                m_frameArrived(picture);
            QTest::qWait(20);
        } while (held.elapsed() < span.count());
    }

private:
    class Lens : public Camera
    {
    public:
        void start() override {}
        void stop() override {}
        bool isTorchSupported() const override { return false; }
        void setTorch(bool) override {}
        void takePhoto() override {}
    };

    std::function<void(const QImage &)> m_frameArrived;
};

// The texts of the toasts shown while it exists, in order.
class ToastRecorder : public QObject
{
public:
    ToastRecorder() { QCoreApplication::instance()->installEventFilter(this); }

    QStringList texts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *toast = qobject_cast<ToastView *>(watched))
                texts << toast->text();
        }
        return QObject::eventFilter(watched, event);
    }
};

// A picture without a code, as the camera sees a room.
QImage blankFrame()
{
    QImage blank(300, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    return blank;
}

class AddExistingKettle : public KettleScreenTest
{
protected:
    // A share code of user 1000's kettle, handed out by the stand-in; then
    // user 1001 signs in to add it.
    QString shareCodeForTheOtherUser()
    {
        signIn(demoMobile);
        loadKettles();
        const KettlePtr owned = services().kettles().kettleByGuid(ownedGuid);
        if (!owned) {
            ADD_FAILURE() << "user 1000's kettle was not read";
            return QString();
        }
        const auto code = run(owned->rac_share());
        EXPECT_TRUE(code.values().value(0).has_value());
        services().kettles().removeAllKettle();
        signIn(demoEmail);
        return code.values().value(0).value_or(QString());
    }

    // A picture file of the QR code of text.
    QString qrPicture(const QString &text)
    {
        const QString path = folder.filePath(text + QStringLiteral(".png"));
        EXPECT_TRUE(QrPictures::picture(text, 300).save(path));
        return path;
    }

    // The kettle the other user's share code names.
    KettlePtr foundByCode()
    {
        const QString code = shareCodeForTheOtherUser();
        return run(services().kettles().rac_readKettleBySn(code)).values().value(0);
    }

    // The add screen for kettle pushed on root.
    AddKettleViewController *showAddScreen(ViewController *root, const KettlePtr &kettle)
    {
        stack = showInStack(root);
        auto *add = scene<AddKettleViewController>("AddKettleViewController");
        add->setKettle(kettle);
        stack->pushViewController(add, false);
        processPostedEvents();
        return add;
    }

    // Chooses the picture file at path with the scanner's picture button.
    static void pickPicture(ScanQrViewController *scanner, const QString &path)
    {
        click(findWidget<QPushButton>(scanner, QStringLiteral("btnPicture")));
        QFileDialog *dialog = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            dialog = scanner->findChild<QFileDialog *>(QStringLiteral("pictureDialog"));
            return dialog && dialog->isVisible();
        }));
        chooseFile(dialog, path);
    }

    // The scanning screen on top of the screen that offers it.
    ScanQrViewController *showScanner()
    {
        config = scene<ConfigExistKettleViewController>("ConfigExistKettleViewController");
        stack = showInStack(config);
        click(config->btnScan());
        auto *scanner = waitForTopScreen<ScanQrViewController>(stack);
        EXPECT_TRUE(scanner && waitUntil([scanner] { return scanner->knowsCameras(); }));
        processPostedEvents();
        return scanner;
    }

    // The same with the camera stand-in as the machine's camera, reading
    // codes with the QR codes of qrCodes.
    ScanQrViewController *showScannerWithCamera(QrCodesSource qrCodes = &QrCodesLoader::instance)
    {
        config = scene<ConfigExistKettleViewController>("ConfigExistKettleViewController");
        stack = showInStack(config);
        auto *scanner = new ScanQrViewController(services().kettles(), [this] { return &camera; }, std::move(qrCodes),
                                                 installedScenes().device());
        scanner->setObjectName(QStringLiteral("ScanQrViewController"));
        stack->pushViewController(scanner, false);
        processPostedEvents();
        EXPECT_TRUE(waitUntil([scanner] { return scanner->hasCamera(); }));
        return scanner;
    }

    // The QR code of text.
    static QImage qrCode(const QString &text) { return QrPictures::picture(text, 300); }

    // The add-existing screen with its code field shown and holding the
    // clipboard's text, pasted as a user does.
    void pasteIntoCodeField()
    {
        config = scene<ConfigExistKettleViewController>("ConfigExistKettleViewController");
        stack = showInStack(config);
        click(config->btnInputStr());
        click(config->txtSn());
        pressKey(Qt::Key_V, Qt::ControlModifier);
    }

    QPushButton *lookUpButton() const { return findWidget<QPushButton>(config, QStringLiteral("btnLookUp")); }

    QTemporaryDir folder;
    CameraStandIn camera;
    ConfigExistKettleViewController *config = nullptr;
    NavigationController *stack = nullptr;
};

TEST_F(AddExistingKettle, TypedCodeIsLookedUp)
{
    const QString code = shareCodeForTheOtherUser();
    config = scene<ConfigExistKettleViewController>("ConfigExistKettleViewController");
    stack = showInStack(config);
    auto *table = findWidget<GroupedTableView>(config, QStringLiteral("tableView"));
    EXPECT_FALSE(table->isVisibleTo(config));
    click(config->btnInputStr());
    EXPECT_TRUE(table->isVisibleTo(config));
    auto *lookUp = findWidget<QPushButton>(config, QStringLiteral("btnLookUp"));

    // Empty: an alert, and nothing is asked.
    click(lookUp);
    EXPECT_EQ(takeAlert(), "请输入串码");
    EXPECT_TRUE(cloud().requestsTo(lookUpPath).isEmpty());

    // Unknown code.
    typeInto(config->txtSn(), QStringLiteral("S9999999"));
    click(lookUp);
    EXPECT_EQ(takeAlert(), "添加设备失败,请检查串码是否输入正确");

    // Known: the add screen with the kettle found.
    typeOver(config->txtSn(), code);
    click(lookUp);
    ASSERT_TRUE(waitUntil([&] { return topScreen<AddKettleViewController>(stack) != nullptr; }));
    const KettlePtr kettle = topScreen<AddKettleViewController>(stack)->kettle();
    EXPECT_EQ(kettle->guid(), ownedGuid);
    EXPECT_EQ(kettle->ownerId(), 1000);
    EXPECT_EQ(cloud().requestsTo(lookUpPath).last().queryValue(QStringLiteral("sn")), code);
}

TEST_F(AddExistingKettle, AScannedUnknownCodeSaysSoAndScanningGoesOnWithoutAskingAgain)
{
    ASSERT_NO_FATAL_FAILURE(signIn(demoEmail));
    ScanQrViewController *scanner = showScanner();
    ASSERT_NE(scanner, nullptr);
    EXPECT_TRUE(scanner->isCapturing());
    EXPECT_FALSE(scanner->hasCamera()) << "no camera on a test machine";
    EXPECT_TRUE(findWidget<QLabel>(scanner, QStringLiteral("lblNote"))->text().contains("没有摄像头"));
    // Without a camera there is no torch, once the bar has placed the
    // screen's buttons and when the screen comes back on top.
    auto *torch = findWidget<QPushButton>(stack->navigationBar(), QStringLiteral("btnTorch"));
    ASSERT_NE(torch, nullptr);
    EXPECT_FALSE(torch->isVisible());
    stack->pushViewController(new ViewController, false);
    stack->popViewControllerAnimated(false);
    ASSERT_EQ(waitForTopScreen<ScanQrViewController>(stack), scanner);
    EXPECT_FALSE(torch->isVisible());

    pickPicture(scanner, qrPicture(QStringLiteral("S7777777")));
    // A notice that goes by itself, not a spinner as if work went on, clear
    // of the screen's buttons.
    ASSERT_TRUE(waitUntil([&] { return ToastView::visibleToast(scanner) != nullptr; }));
    ToastView *notice = ToastView::visibleToast(scanner);
    EXPECT_EQ(notice->text(), "无效的设备编码");
    const QRect noticeArea(notice->mapTo(scanner->window(), QPoint(0, 0)), notice->size());
    for (const char *name : {"btnPicture", "btnInput"}) {
        SCOPED_TRACE(name);
        auto *button = findWidget<QPushButton>(scanner, QString::fromLatin1(name));
        const QRect buttonArea(button->mapTo(scanner->window(), QPoint(0, 0)), button->size());
        EXPECT_FALSE(noticeArea.intersects(buttonArea))
            << "notice " << noticeArea.y() << "+" << noticeArea.height() << ", button " << buttonArea.y() << "+"
            << buttonArea.height() << ", window height " << scanner->window()->height();
    }
    EXPECT_EQ(ProgressHUD::of(scanner), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !scanner->isLookingUp(); }));
    EXPECT_TRUE(scanner->isCapturing());
    EXPECT_EQ(topScreen<ScanQrViewController>(stack), scanner);
    EXPECT_EQ(cloud().requestsTo(lookUpPath).size(), 1);

    // A picture without a code says so.
    QImage blank(200, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const QString blankPath = folder.filePath(QStringLiteral("blank.png"));
    ASSERT_TRUE(blank.save(blankPath));
    ASSERT_TRUE(waitUntil([&] { return !scanner->isLookingUp(); }));
    // The notice takes no touches: the button is in reach under it.
    pickPicture(scanner, blankPath);
    // The notice of the code before goes: it is no part of this outcome.
    ASSERT_NE(waitForAlert(), nullptr);
    EXPECT_EQ(ToastView::visibleToast(scanner), nullptr);
    EXPECT_EQ(takeAlert(), "图片中没有找到二维码");
}

TEST_F(AddExistingKettle, ACodeRefusedInFrontOfTheCameraIsNotAskedAgainAnotherIs)
{
    ASSERT_NO_FATAL_FAILURE(signIn(demoEmail));
    ScanQrViewController *scanner = showScannerWithCamera();
    EXPECT_TRUE(scanner->isCapturing());
    camera.hold(qrCode(QStringLiteral("S7777777")));
    ASSERT_TRUE(waitUntil([&] { return ToastView::visibleToast(scanner) != nullptr; }));
    EXPECT_EQ(ToastView::visibleToast(scanner)->text(), "无效的设备编码");
    ASSERT_TRUE(waitUntil([&] { return !scanner->isLookingUp(); }));
    EXPECT_EQ(cloud().requestsTo(lookUpPath).size(), 1);

    // The same code, still in front of the camera, is not asked again; another is.
    camera.hold(qrCode(QStringLiteral("S7777777")));
    EXPECT_FALSE(scanner->isLookingUp());
    EXPECT_EQ(cloud().requestsTo(lookUpPath).size(), 1);
    camera.hold(qrCode(QStringLiteral("S7777778")));
    ASSERT_TRUE(waitUntil([&] { return cloud().requestsTo(lookUpPath).size() == 2; }));
    EXPECT_TRUE(scanner->isCapturing());
}

TEST_F(AddExistingKettle, ARefusedCodeIsSaidOnceAndAskedAgainAfterAPauseOrWhenItComesBack)
{
    ASSERT_NO_FATAL_FAILURE(signIn(demoEmail));
    ToastRecorder toasts;
    ScanQrViewController *scanner = showScannerWithCamera();
    const QImage refused = qrCode(QStringLiteral("S7777777"));
    const auto answered = [&](qsizetype lookUps) {
        return waitUntil([&] { return cloud().requestsTo(lookUpPath).size() == lookUps && !scanner->isLookingUp(); });
    };
    camera.hold(refused, 1000ms);
    ASSERT_TRUE(answered(1));
    EXPECT_EQ(toasts.texts, QStringList{"无效的设备编码"});

    // Taken away and shown again: asked at once, and said again.
    camera.hold(blankFrame(), 1500ms);
    camera.hold(refused, 200ms);
    ASSERT_TRUE(answered(2));
    EXPECT_EQ(toasts.texts, QStringList({"无效的设备编码", "无效的设备编码"}));

    // Held still: asked again after a pause (the service may know it by
    // then), without saying the same again.
    camera.hold(refused, 3500ms);
    ASSERT_TRUE(answered(3));
    EXPECT_EQ(toasts.texts.size(), 2);
}

TEST_F(AddExistingKettle, AFailedLookUpIsSaidOnceAndTheCameraWaits)
{
    ASSERT_NO_FATAL_FAILURE(signIn(demoEmail));
    ToastRecorder toasts;
    ScanQrViewController *scanner = showScannerWithCamera();
    // The service is down for the next three look-ups.
    for (int i = 0; i < 3; ++i)
        cloud().replyWith(lookUpPath, devcloud::CloudReply{500, "text/plain", "", {}});
    camera.hold(qrCode(QStringLiteral("S1234567")), 2500ms);
    ASSERT_TRUE(waitUntil([&] { return !scanner->isLookingUp(); }));
    const qsizetype lookUps = cloud().requestsTo(lookUpPath).size();
    EXPECT_GE(lookUps, 1);
    EXPECT_LE(lookUps, 2) << "asked again before the back-off";
    EXPECT_EQ(toasts.texts, QStringList{"服务暂时不可用，请稍后再试"});
    EXPECT_TRUE(scanner->isCapturing());
}

TEST_F(AddExistingKettle, AScannerClosedWhileAFrameIsDecodedIsLeftAlone)
{
    ASSERT_NO_FATAL_FAILURE(signIn(demoEmail));
    const QPointer<ScanQrViewController> scanner = showScannerWithCamera();
    camera.showFrame(qrCode(QStringLiteral("S1111111")));
    // Gone before the decoded code can come back to it.
    stack->popViewControllerAnimated(false);
    processDeferredDeletes();
    ASSERT_TRUE(waitUntil([&] {
        processDeferredDeletes();
        return scanner.isNull();
    }));
    processPostedEvents();
    EXPECT_TRUE(cloud().requestsTo(lookUpPath).isEmpty());
}

TEST_F(AddExistingKettle, NoSecondLookUpWhileOneRuns)
{
    ASSERT_NO_FATAL_FAILURE(signIn(demoEmail));
    ScanQrViewController *scanner = showScannerWithCamera();
    cloud().stall(lookUpPath);
    camera.hold(qrCode(QStringLiteral("S1111111")), 0ms);
    ASSERT_TRUE(waitUntil([&] { return cloud().requestsTo(lookUpPath).size() == 1; }));
    camera.hold(qrCode(QStringLiteral("S1111111")));
    camera.hold(qrCode(QStringLiteral("S2222222")));
    pickPicture(scanner, qrPicture(QStringLiteral("S3333333")));
    processPostedEvents();
    EXPECT_EQ(cloud().requestsTo(lookUpPath).size(), 1);
}

// A picture is chosen on purpose: one chosen while the camera's code is
// looked up is looked up once that answer has come, and its outcome said.
TEST_F(AddExistingKettle, APictureChosenWhileALookUpRunsIsLookedUpAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(signIn(demoEmail));
    ToastRecorder toasts;
    ScanQrViewController *scanner = showScannerWithCamera();
    cloud().hold(lookUpPath);
    camera.hold(qrCode(QStringLiteral("S1111111")), 0ms);
    ASSERT_TRUE(waitUntil([&] { return cloud().requestsTo(lookUpPath).size() == 1; }));
    pickPicture(scanner, qrPicture(QStringLiteral("S3333333")));
    ASSERT_TRUE(waitUntil([&] { return scanner->hasPictureWaiting(); }));
    EXPECT_EQ(cloud().requestsTo(lookUpPath).size(), 1);

    cloud().release(lookUpPath);
    ASSERT_TRUE(waitUntil([&] { return cloud().requestsTo(lookUpPath).size() == 2 && !scanner->isLookingUp(); }));
    EXPECT_EQ(cloud().requestsTo(lookUpPath).last().queryValue(QStringLiteral("sn")), "S3333333");
    ASSERT_TRUE(waitUntil([&] { return toasts.texts.size() == 2; }));
    EXPECT_EQ(toasts.texts, QStringList({"无效的设备编码", "无效的设备编码"}));
    EXPECT_FALSE(scanner->hasPictureWaiting());
}

// Where QR codes cannot be read the screen says so, not that a picture holds
// no code, and looks nothing up.
TEST_F(AddExistingKettle, WithoutTheQrCodePluginTheScannerSaysCodesCannotBeRead)
{
    ASSERT_NO_FATAL_FAILURE(signIn(demoEmail));
    ScanQrViewController *scanner = showScannerWithCamera(QrPictures::missingPlugin());
    pickPicture(scanner, qrPicture(QStringLiteral("S3333333")));
    EXPECT_EQ(takeAlert(), "本机无法识别和生成二维码");

    auto *note = findWidget<QLabel>(scanner, QStringLiteral("lblNote"));
    camera.hold(qrCode(QStringLiteral("S1111111")), 0ms);
    ASSERT_TRUE(waitUntil([&] { return note->text() == "本机无法识别和生成二维码，请手动输入串码"; }));
    camera.hold(qrCode(QStringLiteral("S1111111")));
    EXPECT_TRUE(cloud().requestsTo(lookUpPath).isEmpty());
    EXPECT_TRUE(noAlert());
}

TEST_F(AddExistingKettle, AScannedKnownCodeStopsScanningAndOpensTheAddScreen)
{
    const QString code = shareCodeForTheOtherUser();
    ScanQrViewController *scanner = showScannerWithCamera();
    pickPicture(scanner, qrPicture(code));
    ASSERT_TRUE(waitUntil([&] { return topScreen<AddKettleViewController>(stack) != nullptr; }));
    EXPECT_FALSE(scanner->isCapturing());
    EXPECT_EQ(topScreen<AddKettleViewController>(stack)->kettle()->guid(), ownedGuid);
    // Under the add screen the scanner takes no code.
    const qsizetype lookUps = cloud().requestsTo(lookUpPath).size();
    camera.hold(qrCode(code));
    EXPECT_FALSE(scanner->isLookingUp());
    EXPECT_EQ(cloud().requestsTo(lookUpPath).size(), lookUps);
}

TEST_F(AddExistingKettle, TheAddScreenNamesAndAddsTheKettle)
{
    const KettlePtr found = foundByCode();
    ASSERT_NE(found, nullptr);
    auto *root = new ViewController;
    AddKettleViewController *add = showAddScreen(root, found);
    EXPECT_EQ(findWidget<QLabel>(add, QStringLiteral("lblKettleType"))->text(), "3461H");
    EXPECT_EQ(findWidget<QLabel>(add, QStringLiteral("lblKettleNumber"))->text(), found->number());
    EXPECT_EQ(findWidget<QLabel>(add, QStringLiteral("lblOwner"))->text(), found->ownerName().value_or(QString()));
    EXPECT_EQ(add->txtKettleName()->text(), found->name().value_or(QString()));

    // Empty name: an alert, nothing sent.
    typeOver(add->txtKettleName(), QString());
    click(add->btnAddKettle());
    EXPECT_EQ(takeAlert(), "请输入水壶名称");
    EXPECT_TRUE(cloud().requestsTo(addPath).isEmpty());

    // Refusals: the table's text, or the fixed text for a code it lacks.
    typeInto(add->txtKettleName(), QStringLiteral("客厅"));
    for (const auto &[rc, text] : {std::pair<qint64, QString>{1005, QStringLiteral("设备已经存在，不能重复添加")},
                                   std::pair<qint64, QString>{4242, QStringLiteral("添加水壶失败")}}) {
        SCOPED_TRACE(rc);
        cloud().forceRc(addPath, rc);
        click(add->btnAddKettle());
        EXPECT_EQ(takeAlert(), text);
        EXPECT_TRUE(add->btnAddKettle()->isEnabled());
    }
    // A failed request says so too, instead of only turning the button back on.
    cloud().replyWith(addPath, devcloud::CloudReply{500, "text/plain", "", {}});
    click(add->btnAddKettle());
    EXPECT_EQ(takeAlert(), "添加水壶失败");
    EXPECT_TRUE(add->btnAddKettle()->isEnabled());

    // While the add runs the button is off: one request however often pressed.
    cloud().stall(addPath);
    click(add->btnAddKettle());
    EXPECT_FALSE(add->btnAddKettle()->isEnabled());
    // Enter in the name field, while the button is off, sends nothing either.
    click(add->txtKettleName());
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return cloud().requestsTo(addPath).size() == 4; }));
    processPostedEvents();
    EXPECT_EQ(cloud().requestsTo(addPath).size(), 4);
}

TEST_F(AddExistingKettle, AddedTheStackReturnsToItsRootWithTheKettleCurrent)
{
    const KettlePtr found = foundByCode();
    ASSERT_NE(found, nullptr);
    auto *root = new ViewController;
    AddKettleViewController *add = showAddScreen(root, found);
    typeOver(add->txtKettleName(), QStringLiteral("客厅"));
    click(add->btnAddKettle());
    ASSERT_TRUE(waitUntil([&] { return topScreen<ViewController>(stack) == root; }));
    const QJsonObject sent = cloud().requestsTo(addPath).last().json();
    EXPECT_EQ(sent.value("deviceGuid").toString(), ownedGuid);
    EXPECT_EQ(sent.value("deviceName").toString(), "客厅");
    EXPECT_EQ(sent.value("isOwner").toBool(true), false);
    ASSERT_NE(services().kettles().currentKettle(), nullptr);
    EXPECT_EQ(services().kettles().currentKettle()->guid(), ownedGuid);
    EXPECT_TRUE(noAlert());
}

TEST_F(AddExistingKettle, TheShareTextCopiedWithoutAMessengerIsPastedAndAddsTheKettle)
{
    // The owner shares by WeChat, which this desktop lacks, and copies the
    // text instead.
    signIn(demoMobile);
    loadKettles();
    auto *share = scene<ShareKettleViewController>("ShareKettleViewController");
    share->setKettle(services().kettles().kettleByGuid(ownedGuid));
    showInStack(share);
    ASSERT_TRUE(waitUntil([&] { return share->btnShareSn()->isEnabled(); }));
    const QString code = share->lblKettleSn()->text();
    QGuiApplication::clipboard()->clear();
    click(share->btnShareSn());
    ASSERT_NE(share->actionSheet(), nullptr);
    ASSERT_TRUE(waitUntilInView(share->actionSheet()->buttonAtIndex(1)));
    click(share->actionSheet()->buttonAtIndex(1));
    ASSERT_TRUE(sheetsGone());
    takeAlert(QStringLiteral("确定"));
    ASSERT_TRUE(QGuiApplication::clipboard()->text().contains(code));
    services().kettles().removeAllKettle();

    // The friend pastes it as it came into "添加已有壶" and adds the kettle.
    signIn(demoEmail);
    pasteIntoCodeField();
    click(lookUpButton());
    ASSERT_TRUE(waitUntil([&] { return topScreen<AddKettleViewController>(stack) != nullptr; }));
    EXPECT_EQ(cloud().requestsTo(lookUpPath).last().queryValue(QStringLiteral("sn")), code);
    auto *add = topScreen<AddKettleViewController>(stack);
    click(add->btnAddKettle());
    ASSERT_TRUE(waitUntil([&] { return topScreen<ViewController>(stack) == config; }));
    ASSERT_EQ(cloud().requestsTo(addPath).size(), 1);
    EXPECT_EQ(cloud().requestsTo(addPath).last().json().value("deviceGuid").toString(), ownedGuid);
    EXPECT_TRUE(noAlert());
}

TEST_F(AddExistingKettle, TheCodeIsTakenOutOfAShareTextHoweverAMessengerWrapsIt)
{
    const QString code = shareCodeForTheOtherUser();
    const QString cases[] = {
        QStringLiteral("Tirro串码:") + code,
        QStringLiteral("Tirro串码: ") + code,
        QStringLiteral("Tirro串码:\n") + code + QStringLiteral("\n"),
        QStringLiteral("Tirro 串码：") + code,
        QStringLiteral(" ") + code + QStringLiteral(" "),
        code,
    };
    for (const QString &text : cases) {
        SCOPED_TRACE(text.toStdString());
        QGuiApplication::clipboard()->setText(text);
        pasteIntoCodeField();
        click(lookUpButton());
        ASSERT_TRUE(waitUntil([&] { return topScreen<AddKettleViewController>(stack) != nullptr; }));
        EXPECT_EQ(cloud().requestsTo(lookUpPath).last().queryValue(QStringLiteral("sn")), code);
        EXPECT_EQ(topScreen<AddKettleViewController>(stack)->kettle()->guid(), ownedGuid);
    }
}

TEST_F(AddExistingKettle, ALookUpThatFailsSaysWhy)
{
    config = scene<ConfigExistKettleViewController>("ConfigExistKettleViewController");
    stack = showInStack(config);
    click(config->btnInputStr());
    typeInto(config->txtSn(), QStringLiteral("S1234567"));
    const std::pair<int, QString> cases[] = {{500, QStringLiteral("服务暂时不可用，请稍后再试")},
                                             {404, QStringLiteral("服务拒绝了这个请求")}};
    for (const auto &[status, text] : cases) {
        SCOPED_TRACE(status);
        cloud().replyWith(lookUpPath, devcloud::CloudReply{status, "text/plain", "", {}});
        click(lookUpButton());
        EXPECT_EQ(takeAlert(), text);
        EXPECT_TRUE(lookUpButton()->isEnabled());
    }
}

TEST_F(AddExistingKettle, APictureWhoseLookUpFailsSaysWhy)
{
    signIn(demoEmail);
    ScanQrViewController *scanner = showScanner();
    ASSERT_NE(scanner, nullptr);
    cloud().replyWith(lookUpPath, devcloud::CloudReply{500, "text/plain", "", {}});
    pickPicture(scanner, qrPicture(QStringLiteral("S1234567")));
    ASSERT_TRUE(waitUntil([&] { return ToastView::visibleToast(scanner) != nullptr; }));
    EXPECT_EQ(ToastView::visibleToast(scanner)->text(), "服务暂时不可用，请稍后再试");
    EXPECT_EQ(topScreen<ScanQrViewController>(stack), scanner);
}

TEST_F(AddExistingKettle, TheNameChangesOnlyOnceTheServiceHasAcceptedTheAdd)
{
    const KettlePtr found = foundByCode();
    ASSERT_NE(found, nullptr);
    const std::optional<QString> before = found->name();
    AddKettleViewController *add = showAddScreen(new ViewController, found);
    typeOver(add->txtKettleName(), QStringLiteral("书房"));

    cloud().forceRc(addPath, 1005);
    click(add->btnAddKettle());
    EXPECT_EQ(takeAlert(), "设备已经存在，不能重复添加");
    EXPECT_EQ(found->name(), before);

    cloud().stall(addPath);
    click(add->btnAddKettle());
    ASSERT_TRUE(waitUntil([&] { return cloud().requestsTo(addPath).size() == 2; }));
    EXPECT_EQ(cloud().requestsTo(addPath).last().json().value("deviceName").toString(), "书房");
    EXPECT_EQ(found->name(), before) << "asked, not yet accepted";
}

} // namespace

// Adding an existing kettle by a typed or scanned share code, and the add
// screen every way of adding ends in, against the REST stand-in.
#include "Service/KettleManager.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Foundation/ToastView.h"
#include "UI/Device/AddKettleViewController.h"
#include "UI/Device/ConfigExistKettleViewController.h"
#include "UI/Device/ScanQrViewController.h"
#include "UI/Kit/GroupedTableView.h"
#include "Utils/QREncode/QRCodeGenerator.h"
#include "support/EventLoop.h"
#include "support/KettleScreenTest.h"
#include "support/WidgetHelpers.h"

#include <QFileDialog>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString ownedGuid = QStringLiteral("drev3461H100000000001"); // user 1000's
const QString lookUpPath = QStringLiteral("api/device/get-by-sn");
const QString addPath = QStringLiteral("api/device/add");

class AddExistingKettle : public KettleScreenTest
{
protected:
    // A share code of user 1000's kettle, handed out by the stand-in; then
    // user 1001 signs in to add it.
    QString shareCodeForTheOtherUser()
    {
        signIn(demoMobile);
        loadKettles();
        const auto code = run(services().kettles().kettleByGuid(ownedGuid)->rac_share());
        EXPECT_TRUE(code.values().value(0).has_value());
        services().kettles().removeAllKettle();
        signIn(demoEmail);
        return code.values().value(0).value_or(QString());
    }

    // A picture file of the QR code of text.
    QString qrPicture(const QString &text)
    {
        const QString path = folder.filePath(text + QStringLiteral(".png"));
        EXPECT_TRUE(QRCodeGenerator::qrImageForStringImageSize(text, 300).save(path));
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
        click(scanner->btnPicture());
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
        auto *scanner = topScreen<ScanQrViewController>(stack);
        processPostedEvents();
        return scanner;
    }

    QTemporaryDir folder;
    ConfigExistKettleViewController *config = nullptr;
    NavigationController *stack = nullptr;
};

TEST_F(AddExistingKettle, TypedCodeIsLookedUp)
{
    const QString code = shareCodeForTheOtherUser();
    config = scene<ConfigExistKettleViewController>("ConfigExistKettleViewController");
    stack = showInStack(config);
    EXPECT_FALSE(config->tableView()->isVisibleTo(config));
    click(config->btnInputStr());
    EXPECT_TRUE(config->tableView()->isVisibleTo(config));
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
    signIn(demoEmail);
    ScanQrViewController *scanner = showScanner();
    ASSERT_NE(scanner, nullptr);
    EXPECT_TRUE(scanner->isCapturing());
    EXPECT_FALSE(scanner->hasCamera()) << "no camera on a test machine";
    EXPECT_TRUE(findWidget<QLabel>(scanner, QStringLiteral("lblNote"))->text().contains("没有摄像头"));

    pickPicture(scanner, qrPicture(QStringLiteral("S7777777")));
    // A notice that goes by itself, not a spinner as if work went on.
    ASSERT_TRUE(waitUntil([&] { return ToastView::visibleToast(scanner) != nullptr; }));
    EXPECT_EQ(ToastView::visibleToast(scanner)->text(), "无效的设备编码");
    EXPECT_EQ(ProgressHUD::of(scanner), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !scanner->isLookingUp(); }));
    EXPECT_TRUE(scanner->isCapturing());
    EXPECT_EQ(topScreen<ScanQrViewController>(stack), scanner);

    // The same code, still in front of the camera, is not asked again; another is.
    // (The camera's decoder reports what it reads; there is no camera here.)
    scanner->scannerDidDecode(QStringLiteral("S7777777"));
    EXPECT_FALSE(scanner->isLookingUp());
    EXPECT_EQ(cloud().requestsTo(lookUpPath).size(), 1);
    scanner->scannerDidDecode(QStringLiteral("S7777778"));
    EXPECT_TRUE(scanner->isLookingUp());
    ASSERT_TRUE(waitUntil([&] { return cloud().requestsTo(lookUpPath).size() == 2; }));

    // A picture without a code says so.
    QImage blank(200, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const QString blankPath = folder.filePath(QStringLiteral("blank.png"));
    ASSERT_TRUE(blank.save(blankPath));
    ASSERT_TRUE(waitUntil([&] { return !scanner->isLookingUp(); }));
    // The notice takes no touches: the button is in reach under it.
    pickPicture(scanner, blankPath);
    EXPECT_EQ(takeAlert(), "图片中没有找到二维码");
}

TEST_F(AddExistingKettle, NoSecondLookUpWhileOneRuns)
{
    signIn(demoEmail);
    ScanQrViewController *scanner = showScanner();
    cloud().stall(lookUpPath);
    scanner->scannerDidDecode(QStringLiteral("S1111111"));
    ASSERT_TRUE(waitUntil([&] { return cloud().requestsTo(lookUpPath).size() == 1; }));
    scanner->scannerDidDecode(QStringLiteral("S1111111"));
    scanner->scannerDidDecode(QStringLiteral("S2222222"));
    pickPicture(scanner, qrPicture(QStringLiteral("S3333333")));
    processPostedEvents();
    EXPECT_EQ(cloud().requestsTo(lookUpPath).size(), 1);
}

TEST_F(AddExistingKettle, AScannedKnownCodeStopsScanningAndOpensTheAddScreen)
{
    const QString code = shareCodeForTheOtherUser();
    ScanQrViewController *scanner = showScanner();
    pickPicture(scanner, qrPicture(code));
    ASSERT_TRUE(waitUntil([&] { return topScreen<AddKettleViewController>(stack) != nullptr; }));
    EXPECT_FALSE(scanner->isCapturing());
    EXPECT_EQ(topScreen<AddKettleViewController>(stack)->kettle()->guid(), ownedGuid);
    // Under the add screen the scanner takes no code.
    scanner->scannerDidDecode(code);
    EXPECT_FALSE(scanner->isLookingUp());
}

TEST_F(AddExistingKettle, TheAddScreenNamesAndAddsTheKettle)
{
    const KettlePtr found = foundByCode();
    ASSERT_NE(found, nullptr);
    auto *root = new ViewController;
    AddKettleViewController *add = showAddScreen(root, found);
    EXPECT_EQ(add->lblKettleType()->text(), "3461H");
    EXPECT_EQ(add->lblKettleNumber()->text(), found->number());
    EXPECT_EQ(add->lblOwner()->text(), found->ownerName().value_or(QString()));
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
    // A guard no user path reaches while the button is off.
    add->btnAddKettleClick();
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

} // namespace

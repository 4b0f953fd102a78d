// The coupon screen against the REST stand-in: the QR code reads back as
// the coupon, no coupon disables the buttons, saving and sharing.
#include "UI/Assistant/CouponsViewController.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Foundation/ToastView.h"
#include "UI/Foundation/UIAlertView.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "Utils/QREncode/QrCodesLoader.h"
#include "support/FakeSocialClient.h"
#include "support/QrPictures.h"

#include "AssistantScreens.h"

#include <QClipboard>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Read back with the application's own reader.
QString decode(const QImage &picture)
{
    return QrPictures::textOf(picture).value_or(QString());
}

class CouponScreen : public AssistantScreens
{
protected:
    void TearDown() override
    {
        qunsetenv("KETTLE_PHOTO_ALBUM_DIR");
        AssistantScreens::TearDown();
    }

    // Its code drawn with the QR codes of qrCodes.
    CouponsViewController *openCoupon(qint64 goodsId, const QString &title,
                                      QrCodesSource qrCodes = &QrCodesLoader::instance)
    {
        Goods goods;
        goods.setGoodsId(goodsId);
        goods.setTitle(title);
        coupon = new CouponsViewController(services().sale(), social, std::move(qrCodes));
        coupon->setGoods(goods);
        showInNavigation(coupon);
        return coupon;
    }

    QLabel *qr() const { return findWidget<QLabel>(coupon, "ivQr"); }
    QPushButton *save() const { return findWidget<QPushButton>(coupon, "btnSave"); }
    QPushButton *weChat() const { return findWidget<QPushButton>(coupon, "btnWeiChatSend"); }
    QPushButton *qq() const { return findWidget<QPushButton>(coupon, "btnQQSend"); }

    FakeSocialClient social;
    CouponsViewController *coupon = nullptr;
};

TEST_F(CouponScreen, TheQrCodeReadsBackAsTheCoupon)
{
    openCoupon(3001, QStringLiteral("Tirro养生壶"));
    ASSERT_TRUE(waitUntil([this] { return !coupon->qrImage().isNull(); }));
    EXPECT_EQ(coupon->lblName()->text(), "Tirro养生壶");
    EXPECT_EQ(coupon->qrImage().size(), QSize(500, 500));
    EXPECT_EQ(decode(coupon->qrImage()), "TIRRO-30-OFF");
    EXPECT_EQ(cloud().requestsTo("api/mall/coupon/get").last().queryValue("goodsId"), "3001");
    for (QPushButton *button : {save(), weChat(), qq()})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
}

TEST_F(CouponScreen, WithoutACouponThereIsNoCodeAndNothingToSaveOrShare)
{
    struct Case {
        const char *name;
        std::function<void()> script;
    } cases[] = {
        {"refused", [] {}}, // the stand-in has no coupon for 3002
        {"empty", [] { cloud().replyWith("api/mall/coupon/get", devcloud::CloudReply::json({{"rc", 0}, {"coupon", ""}})); }},
        {"too long for a code", [] {
             cloud().replyWith("api/mall/coupon/get",
                               devcloud::CloudReply::json({{"rc", 0}, {"coupon", QString(8000, QLatin1Char('x'))}}));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.script();
        const qsizetype before = cloud().requestsTo("api/mall/coupon/get").size();
        openCoupon(3002, QStringLiteral("Tirro电水壶"));
        ASSERT_TRUE(waitUntil([&] { return cloud().requestsTo("api/mall/coupon/get").size() == before + 1; }));
        ASSERT_TRUE(waitUntil([this] { return qr()->text() == "暂无优惠券"; }));
        EXPECT_TRUE(coupon->qrImage().isNull());
        for (QPushButton *button : {save(), weChat(), qq()})
            EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    }
}

// Where QR codes cannot be drawn the coupon that came is still shown, as
// text, and the screen says why there is no code.
TEST_F(CouponScreen, WithoutTheQrCodePluginTheCouponShowsAsText)
{
    openCoupon(3001, QStringLiteral("Tirro养生壶"), QrPictures::missingPlugin());
    ASSERT_TRUE(waitUntil([this] { return !cloud().requestsTo("api/mall/coupon/get").isEmpty(); }));
    ASSERT_TRUE(waitUntil([this] { return qr()->text().contains("TIRRO-30-OFF"); }));
    EXPECT_EQ(qr()->text(), "优惠券码：TIRRO-30-OFF\n\n本机无法识别和生成二维码");
    EXPECT_EQ(findWidget<QLabel>(coupon, "lblHint")->text(), "到店出示优惠券码即可使用优惠券");
    EXPECT_TRUE(coupon->qrImage().isNull());
    for (QPushButton *button : {save(), weChat(), qq()})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
}

TEST_F(CouponScreen, SavingSaysWhetherThePictureWasSaved)
{
    QTemporaryDir album;
    ASSERT_TRUE(album.isValid());
    openCoupon(3003, QStringLiteral("Tirro青春壶"));
    ASSERT_TRUE(waitUntil([this] { return !coupon->qrImage().isNull(); }));

    // A folder deep down, as a user's pictures folder may be.
    const QString folder = album.filePath("家里的电脑/用户文件/我的图片和照片/二零二六年的图片/相册");
    qputenv("KETTLE_PHOTO_ALBUM_DIR", folder.toUtf8());
    click(save());
    // Where the picture went, in a short message without a spinner that
    // leaves every button in view.
    ToastView *notice = ToastView::visibleToast(coupon);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), "图片已保存到“相册”文件夹");
    const QRect noticeArea(notice->mapTo(window.get(), QPoint(0, 0)), notice->size());
    for (QPushButton *button : {save(), weChat(), qq()}) {
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_FALSE(noticeArea.intersects(QRect(button->mapTo(window.get(), QPoint(0, 0)), button->size())));
    }
    EXPECT_EQ(ProgressHUD::of(coupon), nullptr);
    const QStringList saved = QDir(folder).entryList({"*.png"});
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(decode(QImage(QDir(folder).filePath(saved.first()))), "TIRRO-MILK-15");
    // A message that fits the window's width stays on one line: no word of
    // it broken over two ("文件" / "夹").
    const QString longer = album.filePath("手机里的照片");
    qputenv("KETTLE_PHOTO_ALBUM_DIR", longer.toUtf8());
    click(save());
    notice = ToastView::visibleToast(coupon);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), "图片已保存到“手机里的照片”文件夹");
    const QFontMetrics metrics(notice->font());
    EXPECT_LT(metrics.boundingRect(notice->contentsRect(), Qt::TextWordWrap, notice->text()).height(),
              2 * metrics.height());
    // The message goes after two seconds.
    ASSERT_TRUE(waitUntil([this] { return ToastView::visibleToast(coupon) == nullptr; }));

    // A folder that cannot be made: below a file.
    QFile blocker(album.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("KETTLE_PHOTO_ALBUM_DIR", album.filePath("file/相册").toUtf8());
    click(save());
    ASSERT_NE(ToastView::visibleToast(coupon), nullptr);
    EXPECT_EQ(ToastView::visibleToast(coupon)->text(), "保存图片失败");
}

// Without the messenger's client, as every share here: the user is told so
// and may copy the coupon instead; with it, the client gets the code's
// picture alone, which still reads as the coupon.
TEST_F(CouponScreen, SharingWithoutTheMessengerOffersToCopyTheCoupon)
{
    openCoupon(3001, QStringLiteral("Tirro养生壶"));
    ASSERT_TRUE(waitUntil([this] { return !coupon->qrImage().isNull(); }));
    const QString text = QStringLiteral("Tirro养生壶优惠券：TIRRO-30-OFF");
    for (QPushButton *button : {weChat(), qq()}) {
        SCOPED_TRACE(button->text().toStdString());
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        processPostedEvents();
        click(button);
        UIAlertView *alert = waitForAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->message(), "您没有安装客户端，无法使用分享功能\n要把分享内容拷贝到剪切板吗？");
        ASSERT_TRUE(answerAlert(QStringLiteral("取消")));
        processPostedEvents();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");

        click(button);
        ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
        // The notice goes by itself after a few seconds of the real clock:
        // read as soon as it is up, before a busy machine lets it go.
        ASSERT_TRUE(waitUntil([this] { return ToastView::visibleToast(coupon) != nullptr; }));
        EXPECT_EQ(ToastView::visibleToast(coupon)->text(), "分享内容已拷贝到剪切板");
        EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
        ASSERT_TRUE(waitUntil([this] { return ToastView::visibleToast(coupon) == nullptr; }));
    }
    EXPECT_TRUE(social.shares.isEmpty());

    social.installed = {SocialClient::ShareTarget::QQ};
    click(qq());
    processPostedEvents();
    EXPECT_EQ(UIAlertViewEx::visibleAlert(), nullptr);
    ASSERT_EQ(social.shares.size(), 1);
    EXPECT_EQ(social.shares.first().first, SocialClient::ShareTarget::QQ);
    const SocialClient::ShareContent &shared = social.shares.first().second;
    EXPECT_EQ(shared.contentType, 1);
    EXPECT_TRUE(shared.text.isEmpty());
    EXPECT_TRUE(shared.imagePath.isEmpty());
    EXPECT_TRUE(shared.imageData.startsWith("\xFF\xD8")) << "not a JPEG";
    EXPECT_EQ(decode(QImage::fromData(shared.imageData, "JPG")), "TIRRO-30-OFF");
}

} // namespace

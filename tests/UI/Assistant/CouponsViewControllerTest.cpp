// The coupon screen against the REST stand-in: the QR code reads back as
// the coupon, no coupon disables the buttons, saving and sharing.
#include "UI/Assistant/CouponsViewController.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Foundation/ToastView.h"
#include "UI/Foundation/UIAlertView.h"
#include "Utils/QREncode/QRCodeReader.h"

#include "AssistantScreens.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Read back with the application's own reader.
QString decode(const QImage &picture)
{
    return QRCodeReader::textFromImage(picture).value_or(QString());
}

class CouponScreen : public AssistantScreens
{
protected:
    void TearDown() override
    {
        qunsetenv("KETTLE_PHOTO_ALBUM_DIR");
        AssistantScreens::TearDown();
    }

    CouponsViewController *openCoupon(qint64 goodsId, const QString &title)
    {
        Goods goods;
        goods.setGoodsId(goodsId);
        goods.setTitle(title);
        coupon = new CouponsViewController(services().sale());
        coupon->setGoods(goods);
        showInNavigation(coupon);
        return coupon;
    }

    QLabel *qr() const { return findWidget<QLabel>(coupon, "ivQr"); }
    QPushButton *save() const { return findWidget<QPushButton>(coupon, "btnSave"); }
    QPushButton *weChat() const { return findWidget<QPushButton>(coupon, "btnWeiChatSend"); }
    QPushButton *qq() const { return findWidget<QPushButton>(coupon, "btnQQSend"); }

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

TEST_F(CouponScreen, SavingSaysWhetherThePictureWasSaved)
{
    QTemporaryDir album;
    ASSERT_TRUE(album.isValid());
    openCoupon(3003, QStringLiteral("Tirro青春壶"));
    ASSERT_TRUE(waitUntil([this] { return !coupon->qrImage().isNull(); }));

    qputenv("KETTLE_PHOTO_ALBUM_DIR", album.filePath("相册").toUtf8());
    click(save());
    // Where the picture went, in a message without a spinner.
    ASSERT_NE(ToastView::visibleToast(coupon), nullptr);
    EXPECT_EQ(ToastView::visibleToast(coupon)->text(),
              QStringLiteral("图片已保存到%1").arg(QDir::toNativeSeparators(album.filePath("相册"))));
    EXPECT_EQ(ProgressHUD::of(coupon), nullptr);
    const QStringList saved = QDir(album.filePath("相册")).entryList({"*.png"});
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(decode(QImage(QDir(album.filePath("相册")).filePath(saved.first()))), "TIRRO-MILK-15");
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

TEST_F(CouponScreen, SharingToAMessengerSaysTheClientIsNotInstalled)
{
    openCoupon(3001, QStringLiteral("Tirro养生壶"));
    ASSERT_TRUE(waitUntil([this] { return !coupon->qrImage().isNull(); }));
    for (QPushButton *button : {weChat(), qq()}) {
        click(button);
        UIAlertView *alert = waitForAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->message(), "您没有安装客户端，无法使用分享功能");
        ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
    }
}

} // namespace

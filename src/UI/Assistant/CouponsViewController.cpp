/*
 * Shows one goods item's coupon as a QR code. viewDidLoad reads the coupon, generateQrCode draws
 * it on white or falls back to text, and setHasCode enables the save and share buttons only once a
 * code is drawn. Saving writes the kept image as a PNG into the photo album folder and reports the
 * outcome in a toast. Sharing sends JPEG data to an installed messenger, or offers the coupon text
 * to copy. m_coupon and m_qrImage, which are set together on success, are the state the buttons
 * read.
 */
#include "UI/Assistant/CouponsViewController.h"

#include "Service/SaleManager.h"
#include "UI/Common/ShareFallback.h"
#include "UI/Foundation/ToastView.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "Utils/CKKit/CKCategory/ImagePickerExpansion.h"
#include "Utils/QREncode/QRCodeGenerator.h"
#include "ui_CouponsViewController.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QPainter>

namespace {

// The edge length in pixels asked of the code generator.
constexpr int kQrSize = 500;

// The picture as the sharing client takes it: JPEG at full quality.
QByteArray jpegData(const QImage &picture)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // A failed encode yields empty data rather than a partial buffer.
    if (!picture.save(&buffer, "JPG", 100))
        data.clear();
    return data;
}

} // namespace

CouponsViewController::CouponsViewController(SaleManager &sales, SocialClient &social, QrCodesSource qrCodes,
                                             QWidget *parent)
    : ViewController(parent), ui(std::make_unique<Ui::CouponsViewController>()), m_sales(sales), m_social(social),
      m_qrCodes(std::move(qrCodes))
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("CouponsViewController"));
    connect(ui->btnSave, &QPushButton::clicked, this, &CouponsViewController::btnSaveClick);
    connect(ui->btnWeiChatSend, &QPushButton::clicked, this, &CouponsViewController::btnWeChatSendClick);
    connect(ui->btnQQSend, &QPushButton::clicked, this, &CouponsViewController::btnQQSendClick);
}

CouponsViewController::~CouponsViewController() = default;

QLabel *CouponsViewController::lblName() const
{
    return ui->lblName;
}

QString CouponsViewController::photoAlbumFolder()
{
    return ImagePickerExpansion::photoLibraryFolder();
}

void CouponsViewController::viewDidLoad()
{
    navigationItem()->setTitle(tr("优惠券"));
    ui->lblName->setText(m_goods.title());
    for (QPushButton *button : {ui->btnQQSend, ui->btnSave, ui->btnWeiChatSend})
        UIDefaultStyle::setButtonWithCornerRadius(button, 4);
    setAttribute(Qt::WA_StyledBackground);
    // The buttons stay off until a code exists, and the label shows progress in the meantime.
    setHasCode(false);
    ui->ivQr->setText(tr("正在获取优惠券..."));

    // The read's subscription is kept in m_readCoupon. An empty or absent coupon is reported the
    // same way as no coupon.
    subscribe(
        m_readCoupon, m_sales.rac_readGoodsCoupons(m_goods.goodsId()),
        [this](const std::optional<QString> &coupon) {
            if (coupon && !coupon->isEmpty())
                generateQrCode(*coupon);
            else
                ui->ivQr->setText(tr("暂无优惠券"));
        },
        [this](const Error &error) { ui->ivQr->setText(tr("获取优惠券失败：%1").arg(error.description)); });
}

void CouponsViewController::viewWillAppear(bool animated)
{
    // The base call runs first; the bar is then made opaque, but only when there is a navigation
    // controller.
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), false);
}

void CouponsViewController::generateQrCode(const QString &text)
{
    // The source is asked only now, once a coupon has come. Null means codes cannot be drawn, so
    // the buttons stay as they were set before.
    QrCodes *codes = m_qrCodes();
    if (!codes) {
        // The coupon came: shown as text it can still be used at the till.
        ui->ivQr->setText(tr("优惠券码：%1\n\n%2").arg(text, qrCodesUnavailableText()));
        ui->lblHint->setText(tr("到店出示优惠券码即可使用优惠券"));
        return;
    }
    const QImage code = QRCodeGenerator::qrImageForStringImageSize(*codes, text, kQrSize);
    // An unencodable coupon clears the image, so save and share find nothing to use.
    if (code.isNull()) {
        qWarning("createQRCodeError:%s", qPrintable(tr("优惠券内容无法生成二维码")));
        m_qrImage = QImage();
        ui->ivQr->setText(tr("暂无优惠券"));
        setHasCode(false);
        return;
    }
    m_coupon = text;
    // On white, so the saved picture reads on any background.
    m_qrImage = QImage(code.size(), QImage::Format_RGB32);
    m_qrImage.fill(Qt::white);
    QPainter(&m_qrImage).drawImage(0, 0, code);
    // The image is scaled to the label's physical pixels, for example 200 x 200 at ratio 2 gives
    // 400 x 400. It is then marked with that ratio so it shows sharp at 200 logical pixels.
    QPixmap shown = QPixmap::fromImage(m_qrImage.scaled(ui->ivQr->size() * devicePixelRatioF(), Qt::KeepAspectRatio,
                                                        Qt::SmoothTransformation));
    shown.setDevicePixelRatio(devicePixelRatioF());
    ui->ivQr->setPixmap(shown);
    setHasCode(true);
}

void CouponsViewController::setHasCode(bool hasCode)
{
    for (QPushButton *button : {ui->btnQQSend, ui->btnSave, ui->btnWeiChatSend})
        button->setEnabled(hasCode);
}

void CouponsViewController::btnSaveClick()
{
    if (m_qrImage.isNull())
        return;
    const QString folder = photoAlbumFolder();
    // A missing goods id gives 0 in the name. The seconds stamp keeps repeated saves apart, unless
    // two fall in the same second.
    const QString name = QStringLiteral("coupon-%1-%2.png")
                             .arg(m_goods.goodsId().value_or(0))
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    // This short-circuits: an empty folder or a failed mkpath skips the save and reports failure.
    const bool saved = !folder.isEmpty() && QDir().mkpath(folder) && m_qrImage.save(QDir(folder).filePath(name));
    // Says where the picture went (the desktop has no one photo album) by
    // the folder's name: a whole path would wrap over the buttons.
    showStatus(saved ? tr("图片已保存到“%1”文件夹").arg(QDir(folder).dirName()) : tr("保存图片失败"));
}

void CouponsViewController::showStatus(const QString &status)
{
    ToastView::showInView(this, status);
}

void CouponsViewController::btnWeChatSendClick()
{
    shareTo(SocialClient::ShareTarget::WeChatSession);
}

void CouponsViewController::btnQQSendClick()
{
    shareTo(SocialClient::ShareTarget::QQ);
}

void CouponsViewController::shareTo(SocialClient::ShareTarget target)
{
    // Nothing is shared before a code was made, since m_coupon is set only then.
    if (m_coupon.isEmpty())
        return;
    if (m_social.isClientInstalled(target)) {
        // The messenger gets the code itself, to be scanned at the till.
        if (m_qrImage.isNull())
            return;
        SocialClient::ShareContent content;
        content.imageData = jpegData(m_qrImage);
        content.contentType = 1;
        m_social.showShareView(target, content, {});
        return;
    }
    // Without the messenger a picture has nowhere to go: the text can be
    // pasted anywhere.
    ShareFallback::offerCopy(this, tr("%1优惠券：%2").arg(m_goods.title(), m_coupon));
}

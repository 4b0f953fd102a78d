/*
 * Shows the share code the service gives for a kettle, as text and as a QR code, and lets it be
 * copied or sent. The kettle must be set before the view loads. viewDidLoad asks for the code
 * through the kettle's share signal, and both its value and its error end in showShareCode.
 * showShareCode turns the buttons on and draws the QR code only for a non-empty code. The text of
 * the code label is the one state that the QR code, the copy button and the share text all read.
 * Sharing opens one action sheet at a time, and its choice goes to a messenger or to a clipboard
 * offer.
 */
#include "UI/Device/ShareKettleViewController.h"

#include "Platform/SocialClient.h"
#include "UI/Device/ShareCodeText.h"
#include "UI/Common/ShareFallback.h"
#include "UI/Foundation/UIActionSheet.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/ImageView.h"
#include "Utils/QREncode/QRCodeGenerator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcShareKettle, "kettle.ui.sharekettle")

namespace {

// The side in pixels asked of the generator, larger than the 200 by 200 view the picture goes
// into.
constexpr int kQrPixels = 500;

// Plain text, so that a kettle name or a code holding markup characters shows as typed.
QLabel *plainLabel(QWidget *parent, const char *objectName)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(objectName));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

ShareKettleViewController::ShareKettleViewController(SocialClient &social, QrCodesSource qrCodes, QWidget *parent)
    : ViewController(parent), m_social(social), m_qrCodes(std::move(qrCodes)),
      m_lblKettleName(plainLabel(this, "lblKettleName")), m_lblKettleNumber(plainLabel(this, "lblKettleNumber")), m_lblKettleSn(plainLabel(this, "lblKettleSn")),
      m_lblNotice(plainLabel(this, "lblNotice")), m_ivQr(new ImageView(this)),
      m_btnCopySn(new QPushButton(tr("拷贝串码"), this)), m_btnShareSn(new QPushButton(tr("分享串码"), this))
{
    setObjectName(QStringLiteral("ShareKettleViewController"));
    navigationItem()->setTitle(tr("分享水壶"));
    m_lblKettleSn->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lblKettleSn->setAccessibleName(tr("Tirro串码"));
    m_ivQr->setObjectName(QStringLiteral("ivQr"));
    m_ivQr->setAccessibleName(tr("二维码"));
    m_ivQr->setFixedSize(200, 200);
    m_lblNotice->setVisible(false);
    m_btnCopySn->setObjectName(QStringLiteral("btnCopySn"));
    m_btnShareSn->setObjectName(QStringLiteral("btnShareSn"));
    for (QPushButton *button : {m_btnCopySn, m_btnShareSn}) {
        button->setAccessibleName(button->text());
        button->setMinimumHeight(40);
        // Both buttons stay off until showShareCode gets a non-empty code.
        button->setEnabled(false);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 24);
    layout->setSpacing(10);
    layout->addWidget(m_lblKettleName);
    layout->addWidget(m_lblKettleNumber);
    layout->addSpacing(8);
    layout->addWidget(m_ivQr, 0, Qt::AlignHCenter);
    layout->addWidget(m_lblKettleSn);
    layout->addWidget(m_lblNotice);
    layout->addSpacing(12);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addWidget(m_btnCopySn);
    buttons->addWidget(m_btnShareSn);
    layout->addLayout(buttons);
    layout->addStretch();

    connect(m_btnCopySn, &QPushButton::clicked, this, &ShareKettleViewController::btnCopySnClick);
    connect(m_btnShareSn, &QPushButton::clicked, this, &ShareKettleViewController::btnShareSnClick);
}

ShareKettleViewController::~ShareKettleViewController() = default;

void ShareKettleViewController::viewDidLoad()
{
    UIDefaultStyle::setButtonWithCornerRadius(m_btnCopySn, 4);
    UIDefaultStyle::setButtonWithCornerRadius(m_btnShareSn, 4);
    // Without a kettle the labels stay empty, nothing is requested and the buttons stay off.
    if (!m_kettle)
        return;
    m_lblKettleName->setText(m_kettle->name().value_or(QString()));
    m_lblKettleNumber->setText(m_kettle->number());
    m_lblKettleSn->setText(tr("正在获取Tirro串码..."));
    // The subscription is held in m_sharing. An error is logged and then shown the same way as a
    // missing code.
    subscribe(
        m_sharing, m_kettle->rac_share(), [this](const std::optional<QString> &code) { showShareCode(code); },
        [this](const Error &error) {
            qCWarning(lcShareKettle) << "No share code:" << error.domain << error.code;
            showShareCode(std::nullopt);
        });
}

void ShareKettleViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), false);
}

void ShareKettleViewController::showShareCode(const std::optional<QString> &code)
{
    // A missing value and an empty string both mean no code: the label is cleared, the notice is
    // shown, and the picture and buttons are off.
    const bool known = code && !code->isEmpty();
    m_lblKettleSn->setText(known ? *code : QString());
    m_btnCopySn->setEnabled(known);
    m_btnShareSn->setEnabled(known);
    m_lblNotice->setText(known ? QString() : tr("获取Tirro串码失败,无法分享"));
    m_lblNotice->setVisible(!known);
    // Nothing to encode, copy or send: no picture; the buttons are off.
    m_ivQr->setVisible(known);
    if (known)
        generateQrCode();
}

void ShareKettleViewController::generateQrCode()
{
    // The code is read back from the label, which is the one place showShareCode leaves it.
    const QString code = m_lblKettleSn->text();
    if (code.isEmpty())
        return;
    // Asked on every draw. A null answer means QR codes cannot be drawn here: the notice replaces
    // the picture, while the text code can still be copied and sent.
    QrCodes *codes = m_qrCodes();
    if (!codes) {
        m_ivQr->setVisible(false);
        m_lblNotice->setText(qrCodesUnavailableText());
        m_lblNotice->setVisible(true);
        return;
    }
    const QImage qr = QRCodeGenerator::qrImageForStringImageSize(*codes, code, kQrPixels);
    // A null image is how the generator reports a code too long for a QR code.
    if (qr.isNull()) {
        qCWarning(lcShareKettle) << "createQRCodeError: the code does not fit in a QR code";
        return;
    }
    // The code is drawn transparent: lay it on white so that it reads.
    QImage shown(qr.size(), QImage::Format_RGB32);
    shown.fill(Qt::white);
    QPainter(&shown).drawImage(0, 0, qr);
    m_ivQr->setImage(shown);
}

QString ShareKettleViewController::shareText() const
{
    return ShareCodeText::compose(m_lblKettleSn->text());
}

void ShareKettleViewController::btnCopySnClick()
{
    const QString code = m_lblKettleSn->text();
    // This copies the bare code, not the labelled share text, and only while the button is on.
    if (!m_btnCopySn->isEnabled() || code.isEmpty())
        return;
    // The whole code: what the other user types or pastes to add the kettle.
    ShareFallback::copyWithNotice(this, code, tr("Tirro串码已拷贝到剪切板"));
}

void ShareKettleViewController::btnShareSnClick()
{
    // m_actionSheet is a guarded pointer: it goes null once the sheet is gone, so a second click
    // while a sheet is shown opens no other sheet.
    if (m_actionSheet || !m_btnShareSn->isEnabled())
        return;
    m_actionSheet = new UIActionSheet(std::nullopt, tr("取消"), {tr("短信分享"), tr("微信分享"), tr("QQ分享")});
    connect(m_actionSheet, &UIActionSheet::clickedButtonAtIndex, this,
            &ShareKettleViewController::actionSheetClickedButtonAtIndex);
    m_actionSheet->showInView(this);
}

void ShareKettleViewController::actionSheetClickedButtonAtIndex(int buttonIndex)
{
    // Cleared before the choice is handled, so a cancel that returns early still lets the next
    // click open a sheet.
    m_actionSheet = nullptr;
    SocialClient::ShareContent content;
    content.text = shareText();
    content.contentType = 0;
    std::optional<SocialClient::ShareTarget> target;
    // Index 0 (text message) sets no target and falls through to the clipboard offer, 1 is WeChat,
    // 2 is QQ, and any other index is cancel.
    if (buttonIndex == 1)
        target = SocialClient::ShareTarget::WeChatSession;
    else if (buttonIndex == 2)
        target = SocialClient::ShareTarget::QQ;
    else if (buttonIndex != 0)
        return; // cancel
    // A messenger that is not installed gets the same clipboard offer as a text message.
    if (target && m_social.isClientInstalled(*target)) {
        m_social.showShareView(*target, content, {});
        return;
    }
    // No messenger and no message composer on this desktop: offer the
    // clipboard instead.
    ShareFallback::offerCopy(this, content.text);
}

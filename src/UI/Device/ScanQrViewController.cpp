#include "UI/Device/ScanQrViewController.h"

#include "Platform/Multimedia.h"
#include "Service/KettleManager.h"
#include "UI/Foundation/ToastView.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Device/AddKettleViewController.h"
#include "UI/Device/ConfigExistKettleViewController.h"
#include "UI/Device/DeviceScenes.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/BundleImage.h"
#include "UI/Common/PictureFile.h"
#include "Utils/QREncode/QRCodeReader.h"

#include <QFileDialog>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

Q_LOGGING_CATEGORY(lcScanQr, "kettle.ui.scanqr")

namespace {

constexpr int kScanSide = 220;
// The line runs from 2 to 210 points in steps of 2, then starts again.
constexpr int kLineSteps = 105;
constexpr int kLineIntervalMs = 30;
// Decoding is costly: a few frames a second are enough for a code held still.
constexpr int kDecodeIntervalMs = 200;
// A refused code held in front of the camera is asked again after this
// pause (the service may have learnt it since); it counts as gone from the
// frame once no frame has held it for kRefusedGoneMs (a blurred frame or
// two can miss a code that is still there), and is asked at once when it
// comes back.
constexpr int kRefusedAskAgainMs = 3000;
constexpr int kRefusedGoneMs = 1000;
// After a failed look-up the camera's codes wait this long, twice as long
// after each further failure in a row, up to kMaxBackOffMs.
constexpr int kFirstBackOffMs = 2000;
constexpr int kMaxBackOffMs = 30000;

// What a picture held: its code's text or none; nothing readable where the
// source has no QR codes.
struct Reading
{
    bool readable = false;
    std::optional<QString> text;
};

Reading readCode(const QrCodesSource &source, const QImage &picture)
{
    QrCodes *codes = source();
    if (!codes)
        return {};
    return {true, QRCodeReader::textFromImage(*codes, picture)};
}

// What each of pictures holds, read by source's QR codes on the thread the
// pictures come on (the background pool).
Signal<Reading> readCodes(const Signal<QImage> &pictures, QrCodesSource source)
{
    return pictures.map([source = std::move(source)](const QImage &picture) { return readCode(source, picture); });
}

} // namespace

ScanQrViewController::ScanQrViewController(KettleManager &kettles, CameraSource cameras, QrCodesSource qrCodes,
                                           DeviceScenes &scenes, QWidget *parent)
    : ViewController(parent), m_kettles(kettles), m_cameras(std::move(cameras)), m_qrCodes(std::move(qrCodes)),
      m_scenes(scenes), m_scanRectView(new QWidget(this)), m_preview(new QLabel(this)),
      m_lineView(new QLabel(m_scanRectView)), m_lblNote(new QLabel(this)), m_btnTorch(new QPushButton),
      m_btnPicture(new QPushButton(tr("识别图片中的二维码"), this)), m_btnInput(new QPushButton(tr("手动输入串码"), this))
{
    setObjectName(QStringLiteral("ScanQrViewController"));
    navigationItem()->setTitle(tr("扫描二维码"));
}

ScanQrViewController::~ScanQrViewController()
{
    stopCapture();
}

void ScanQrViewController::viewDidLoad()
{
    // The torch, at the right of the bar.
    m_btnTorch->setObjectName(QStringLiteral("btnTorch"));
    m_btnTorch->setAccessibleName(tr("手电筒"));
    m_btnTorch->setCheckable(true);
    m_btnTorch->setFixedSize(32, 32);
    m_btnTorch->setFlat(true);
    QIcon torch;
    torch.addPixmap(BundleImage::imageNamed(QStringLiteral("torch_off")), QIcon::Normal, QIcon::Off);
    torch.addPixmap(BundleImage::imageNamed(QStringLiteral("torch_on")), QIcon::Normal, QIcon::On);
    m_btnTorch->setIcon(torch);
    m_btnTorch->setIconSize(QSize(24, 24));
    connect(m_btnTorch, &QPushButton::clicked, this, &ScanQrViewController::shineAction);
    // Hidden until a camera with a torch is found; the bar keeps it so.
    m_btnTorch->setVisible(false);
    navigationItem()->setRightBarButtonItem(m_btnTorch);

    m_preview->setObjectName(QStringLiteral("cameraPreview"));
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_scanRectView->setObjectName(QStringLiteral("scanRectView"));
    m_scanRectView->setAttribute(Qt::WA_StyledBackground);
    m_scanRectView->setFixedSize(kScanSide, kScanSide);
    m_lineView->setObjectName(QStringLiteral("lineView"));
    m_lineView->setPixmap(BundleImage::imageNamed(QStringLiteral("scan_line"))
                              .scaled(kScanSide - 2, 6, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_lineView->setGeometry(1, 2, kScanSide - 2, 6);

    m_lblNote->setObjectName(QStringLiteral("lblNote"));
    m_lblNote->setTextFormat(Qt::PlainText);
    m_lblNote->setWordWrap(true);
    m_lblNote->setAlignment(Qt::AlignCenter);
    m_lblNote->setText(tr("正在查找摄像头…"));
    for (QPushButton *button : {m_btnPicture, m_btnInput}) {
        button->setAccessibleName(button->text());
        button->setMinimumHeight(40);
        UIDefaultStyle::setButtonWithCornerRadius(button, 8);
    }
    m_btnPicture->setObjectName(QStringLiteral("btnPicture"));
    m_btnInput->setObjectName(QStringLiteral("btnInput"));
    connect(m_btnPicture, &QPushButton::clicked, this, &ScanQrViewController::choosePicture);
    connect(m_btnInput, &QPushButton::clicked, this, &ScanQrViewController::inputCode);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 32, 24, 24);
    layout->setSpacing(16);
    layout->addWidget(m_scanRectView, 0, Qt::AlignHCenter);
    layout->addWidget(m_lblNote);
    layout->addStretch();
    layout->addWidget(m_btnPicture);
    layout->addWidget(m_btnInput);

    subscribe(m_cameraQuestion, CameraQuestion::rac_cameras(m_cameras),
              [this](const CameraQuestion::Answer &answer) { camerasAnswered(answer); });
}

void ScanQrViewController::camerasAnswered(const CameraQuestion::Answer &answer)
{
    m_camerasKnown = true;
    m_lblNote->setText(answer.cameras.isEmpty() ? tr("这台电脑没有摄像头，请选择二维码图片，或手动输入串码")
                                                : tr("将二维码放入框内，即可自动扫描"));
    if (answer.cameras.isEmpty())
        return;
    m_camera = answer.multimedia->openScanCamera([this](const QImage &image) { cameraFrame(image); });
    if (!m_camera)
        return;
    m_torchSupported = m_camera->isTorchSupported();
    // On screen the bar has placed the torch; otherwise it shows once the
    // screen has appeared.
    if (m_torchSupported && isOnScreen())
        m_btnTorch->show();
    m_preview->setGeometry(rect());
    m_preview->show();
    m_preview->lower();
    if (m_capturing)
        m_camera->start();
}

void ScanQrViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), false);
    // The camera's picture lies behind the frame and the hint.
    m_preview->setGeometry(rect());
    m_preview->setVisible(m_camera != nullptr);
    m_preview->lower();
    m_scanRectView->raise();
    m_lblNote->raise();
}

void ScanQrViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (m_torchSupported)
        m_btnTorch->show();
    startCapture();
}

void ScanQrViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    stopCapture();
}

void ScanQrViewController::startCapture()
{
    if (m_capturing)
        return;
    m_capturing = true;
    m_num = 0;
    m_lineMoveTime = new QTimer(this);
    m_lineMoveTime->setInterval(kLineIntervalMs);
    connect(m_lineMoveTime, &QTimer::timeout, this, &ScanQrViewController::animation1);
    m_lineMoveTime->start();
    if (m_camera)
        m_camera->start();
}

void ScanQrViewController::stopCapture()
{
    m_capturing = false;
    m_decode.dispose();
    m_decoding = false;
    if (m_camera)
        m_camera->stop();
    if (m_lineMoveTime) {
        m_lineMoveTime->stop();
        m_lineMoveTime->deleteLater();
        m_lineMoveTime = nullptr;
    }
}

void ScanQrViewController::animation1()
{
    m_num += 1;
    m_lineView->move(1, 2 * m_num);
    if (m_num >= kLineSteps)
        m_num = 0;
}

void ScanQrViewController::shineAction()
{
    if (m_camera)
        m_camera->setTorch(m_btnTorch->isChecked());
}

void ScanQrViewController::cameraFrame(const QImage &image)
{
    if (!m_capturing)
        return;
    m_preview->setPixmap(QPixmap::fromImage(image).scaled(m_preview->size(), Qt::KeepAspectRatioByExpanding));
    if (m_cannotRead || m_decoding || (m_lastDecode.isValid() && m_lastDecode.elapsed() < kDecodeIntervalMs))
        return;
    m_lastDecode.start();
    m_decoding = true;
    subscribe(m_decode, readCodes(Signal<QImage>::value(image).subscribeOn(Scheduler::background()), m_qrCodes),
              [this](const Reading &reading) {
                  m_decoding = false;
                  if (reading.readable)
                      scannerDidDecode(reading.text);
                  else
                      cameraCannotRead();
              });
}

void ScanQrViewController::cameraCannotRead()
{
    m_cannotRead = true;
    m_lblNote->setText(tr("%1，请手动输入串码").arg(qrCodesUnavailableText()));
}

bool ScanQrViewController::isTopOfStack() const
{
    const NavigationController *navigation = navigationController();
    return navigation && navigation->topViewController() == this;
}

void ScanQrViewController::scannerDidDecode(const std::optional<QString> &text)
{
    // The code refused last, back after no frame held it for a while, is
    // taken as new.
    if (!m_refusedCode.isEmpty() && text == m_refusedCode) {
        if (m_refusedSeen.elapsed() >= kRefusedGoneMs)
            m_refusedCode.clear();
        else
            m_refusedSeen.start();
    }
    // While a look-up runs and while another screen lies on top nothing more
    // is looked up; the code refused last waits for its pause, every code
    // for the back-off after a failure.
    if (!text || text->isEmpty() || m_lookingUp || !isTopOfStack())
        return;
    if (*text == m_refusedCode && m_refusedAt.elapsed() < kRefusedAskAgainMs)
        return;
    if (m_backOffMs > 0 && m_failedAt.elapsed() < m_backOffMs)
        return;
    addDeviceWithSn(*text);
}

void ScanQrViewController::addDeviceWithSn(const QString &text, bool chosen)
{
    m_lookingUp = true;
    subscribe(
        m_lookUp, m_kettles.rac_readKettleBySn(text),
        [this, text, chosen](const KettlePtr &kettle) {
            m_lookingUp = false;
            m_backOffMs = 0;
            if (!kettle) {
                lookUpEnded();
                // A notice, not work under way: no spinner, and scanning
                // goes on under it. Said once while the code stays in front
                // of the camera.
                if (chosen || text != m_refusedCode)
                    ToastView::showInView(this, tr("无效的设备编码"));
                m_refusedCode = text;
                m_refusedAt.start();
                m_refusedSeen.start();
                return;
            }
            m_refusedCode.clear();
            // The add screen is the answer the user waited for: a picture
            // chosen meanwhile is let go.
            m_chosenMeanwhile.reset();
            stopCapture();
            auto *add = m_scenes.addKettle();
            add->setKettle(kettle);
            push(add);
        },
        [this, chosen](const Error &error) {
            qCWarning(lcScanQr) << "〓〓〓〓〓:" << error.domain << error.code << error.description;
            m_lookingUp = false;
            lookUpEnded();
            const bool firstFailure = m_backOffMs == 0;
            m_backOffMs = firstFailure ? kFirstBackOffMs : qMin(2 * m_backOffMs, kMaxBackOffMs);
            m_failedAt.start();
            if (firstFailure || chosen)
                ToastView::showInView(this, error.description);
        });
}

void ScanQrViewController::lookUpEnded()
{
    if (!m_chosenMeanwhile)
        return;
    // Asked once the answer's handler is done; a look-up of the camera's
    // that starts first keeps the picture waiting for its own answer.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_chosenMeanwhile || m_lookingUp || !isTopOfStack())
                return;
            addDeviceWithSn(*std::exchange(m_chosenMeanwhile, std::nullopt), true);
        },
        Qt::QueuedConnection);
}

void ScanQrViewController::decodePictureFile(const QString &path)
{
    subscribe(m_decodePicture, readCodes(PictureFile::rac_read(path), m_qrCodes), [this](const Reading &reading) {
        if (!reading.readable || !reading.text) {
            UIAlertViewEx::show(reading.readable ? tr("图片中没有找到二维码") : qrCodesUnavailableText());
            return;
        }
        if (!isTopOfStack())
            return;
        // A picture is chosen on purpose: its code is looked up even when the
        // same code was refused before, and after the look-up that runs.
        if (m_lookingUp)
            m_chosenMeanwhile = *reading.text;
        else
            addDeviceWithSn(*reading.text, true);
    });
}

void ScanQrViewController::choosePicture()
{
    auto *dialog = new QFileDialog(this, tr("选择二维码图片"), QString(),
                                   tr("图片 (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"));
    dialog->setObjectName(QStringLiteral("pictureDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::fileSelected, this, &ScanQrViewController::decodePictureFile);
    dialog->open();
}

void ScanQrViewController::inputCode()
{
    NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    const QList<ViewController *> screens = navigation->viewControllers();
    const qsizetype index = screens.indexOf(this);
    if (index > 0) {
        if (auto *previous = qobject_cast<ConfigExistKettleViewController *>(screens.at(index - 1)))
            previous->btnInputStrClick();
    }
    navigation->popViewControllerAnimated(true);
}

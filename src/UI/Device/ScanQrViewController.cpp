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
#include "Utils/QREncode/QRCodeReader.h"

#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcScanQr, "kettle.ui.scanqr")

namespace {

constexpr int kScanSide = 220;
// The line runs from 2 to 210 points in steps of 2, then starts again.
constexpr int kLineSteps = 105;
constexpr int kLineIntervalMs = 30;
// Decoding is costly: a few frames a second are enough for a code held still.
constexpr int kDecodeIntervalMs = 200;

} // namespace

ScanQrViewController::ScanQrViewController(KettleManager &kettles, CameraSource cameras, DeviceScenes &scenes,
                                           QWidget *parent)
    : ViewController(parent), m_kettles(kettles), m_cameras(std::move(cameras)), m_scenes(scenes), m_scanRectView(new QWidget(this)), m_preview(new QLabel(this)),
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

    Multimedia *multimedia = m_cameras();
    const QList<Camera::Position> cameras = multimedia ? multimedia->cameras() : QList<Camera::Position>();
    m_lblNote->setObjectName(QStringLiteral("lblNote"));
    m_lblNote->setTextFormat(Qt::PlainText);
    m_lblNote->setWordWrap(true);
    m_lblNote->setAlignment(Qt::AlignCenter);
    m_lblNote->setText(cameras.isEmpty() ? tr("这台电脑没有摄像头，请选择二维码图片，或手动输入串码")
                                         : tr("将二维码放入框内，即可自动扫描"));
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

    if (!cameras.isEmpty())
        m_camera = multimedia->openScanCamera([this](const QImage &image) { cameraFrame(image); });
    m_btnTorch->setVisible(m_camera && m_camera->isTorchSupported());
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
    if (m_lastDecode.isValid() && m_lastDecode.elapsed() < kDecodeIntervalMs)
        return;
    m_lastDecode.start();
    if (const std::optional<QString> text = QRCodeReader::textFromImage(image))
        scannerDidDecode(*text);
}

bool ScanQrViewController::isTopOfStack() const
{
    const NavigationController *navigation = navigationController();
    return navigation && navigation->topViewController() == this;
}

void ScanQrViewController::scannerDidDecode(const QString &text)
{
    // While a look-up runs, while another screen lies on top, and for the
    // code just refused, nothing more is looked up.
    if (m_lookingUp || !isTopOfStack() || text.isEmpty() || text == m_refusedCode)
        return;
    addDeviceWithSn(text);
}

void ScanQrViewController::addDeviceWithSn(const QString &text)
{
    m_lookingUp = true;
    subscribe(
        m_lookUp, m_kettles.rac_readKettleBySn(text),
        [this, text](const KettlePtr &kettle) {
            m_lookingUp = false;
            if (!kettle) {
                m_refusedCode = text;
                // A notice, not work under way: no spinner, and scanning
                // goes on under it.
                ToastView::showInView(this, tr("无效的设备编码"));
                return;
            }
            m_refusedCode.clear();
            stopCapture();
            auto *add = m_scenes.addKettle();
            add->setKettle(kettle);
            push(add);
        },
        [this](const Error &error) {
            qCWarning(lcScanQr) << "〓〓〓〓〓:" << error.domain << error.code << error.description;
            m_lookingUp = false;
            ToastView::showInView(this, error.description);
        });
}

void ScanQrViewController::decodePictureFile(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const std::optional<QString> text = QRCodeReader::textFromImage(reader.read());
    if (!text) {
        UIAlertViewEx::show(tr("图片中没有找到二维码"));
        return;
    }
    // A picture is chosen on purpose: its code is looked up even when the
    // same code was refused before.
    if (m_lookingUp || !isTopOfStack())
        return;
    addDeviceWithSn(*text);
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

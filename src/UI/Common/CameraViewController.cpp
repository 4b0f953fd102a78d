#include "UI/Common/CameraViewController.h"

#include "UI/Common/PhotoBar.h"

#include <QCamera>
#include <QImageCapture>
#include <QKeyEvent>
#include <QMediaCaptureSession>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoWidget>

CameraViewController::CameraViewController(QWidget *parent)
    : ViewController(parent), m_preview(new QVideoWidget(this)), m_bar(new PhotoBar(tr("取消"), tr("拍照"), this))
{
    setObjectName(QStringLiteral("CameraViewController"));
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setAccessibleName(tr("相机画面"));
    btnCancel()->setObjectName(QStringLiteral("btnCancel"));
    btnTakePhoto()->setObjectName(QStringLiteral("btnTakePhoto"));
    connect(btnCancel(), &QPushButton::clicked, this, &CameraViewController::cancelled);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_preview, 1);
    layout->addWidget(m_bar);
}

CameraViewController::~CameraViewController() = default;

QPushButton *CameraViewController::btnTakePhoto() const
{
    return m_bar->rightButton();
}

QPushButton *CameraViewController::btnCancel() const
{
    return m_bar->leftButton();
}

void CameraViewController::viewDidLoad()
{
    m_session = new QMediaCaptureSession(this);
    m_camera = new QCamera(this);
    m_capture = new QImageCapture(this);
    m_session->setCamera(m_camera);
    m_session->setImageCapture(m_capture);
    m_session->setVideoOutput(m_preview);
    btnTakePhoto()->setEnabled(false);
    connect(m_capture, &QImageCapture::readyForCaptureChanged, btnTakePhoto(), &QPushButton::setEnabled);
    connect(btnTakePhoto(), &QPushButton::clicked, m_capture, [this] { m_capture->capture(); });
    connect(m_capture, &QImageCapture::imageCaptured, this, [this](int, const QImage &image) { emit taken(image); });
}

void CameraViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    m_camera->start();
}

void CameraViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    m_camera->stop();
}

void CameraViewController::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        btnCancel()->click();
    else
        ViewController::keyPressEvent(event);
}

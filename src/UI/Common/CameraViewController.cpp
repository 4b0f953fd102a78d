/*
 * Shows the camera picture above a bar with a cancel button and a take-photo button, and starts
 * and stops the photo camera as the screen appears and disappears. The camera source is asked once
 * in the constructor for the picture widget and again on load for the camera. Without a multimedia
 * plugin, the picture is an empty widget and the take-photo button stays disabled. The camera's
 * readiness callback enables the button, and its photo callback emits taken.
 */
#include "UI/Common/CameraViewController.h"

#include "Platform/Multimedia.h"
#include "UI/Common/PhotoBar.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The camera's picture, or an empty widget where the plugin is missing.
QWidget *createPreview(Multimedia *multimedia, QWidget *parent)
{
    return multimedia ? multimedia->createPreview(parent) : new QWidget(parent);
}

} // namespace

// m_cameras is declared before m_preview, so it is already set when m_preview's initializer calls
// it.
CameraViewController::CameraViewController(CameraSource cameras, QWidget *parent)
    : ViewController(parent), m_cameras(std::move(cameras)),
      m_preview(createPreview(m_cameras(), this)), m_bar(new PhotoBar(tr("取消"), tr("拍照"), this))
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
    // The button stays disabled until the camera reports that it is ready, and it stays disabled
    // for good when there is no plugin.
    btnTakePhoto()->setEnabled(false);
    Multimedia *multimedia = m_cameras();
    if (!multimedia)
        return;
    QPushButton *takePhoto = btnTakePhoto();
    m_camera = multimedia->openPhotoCamera(
        m_preview, [takePhoto](bool ready) { takePhoto->setEnabled(ready); },
        [this](const QImage &photo) { emit taken(photo); });
    // The click is connected only when a camera was opened, so m_camera is never used here while
    // it is null.
    connect(takePhoto, &QPushButton::clicked, this, [this] { m_camera->takePhoto(); });
}

void CameraViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // m_camera stays null without the plugin, so starting here and stopping below are skipped.
    if (m_camera)
        m_camera->start();
}

void CameraViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (m_camera)
        m_camera->stop();
}

void CameraViewController::keyPressEvent(QKeyEvent *event)
{
    // Esc goes through the cancel button's click, so it emits cancelled in the same way a tap
    // does.
    if (event->key() == Qt::Key_Escape)
        btnCancel()->click();
    else
        ViewController::keyPressEvent(event);
}

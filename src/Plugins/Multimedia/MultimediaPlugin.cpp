/*
 * Implements the Multimedia interface with Qt Multimedia. Sounds play from the resource bundle
 * through a player that deletes itself once the sound ends. Cameras open either for scanning,
 * where each video frame goes to a callback as a QImage, or for photos, which are previewed in the
 * QVideoWidget that createPreview makes.
 */
#include "Plugins/Multimedia/MultimediaPlugin.h"

#include "Plugins/Multimedia/MultimediaCamera.h"

#include <QAudioOutput>
#include <QCameraDevice>
#include <QImage>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoWidget>

void MultimediaPlugin::playSound(const QString &resourcePath, QObject *owner, std::function<void()> ended)
{
    auto *player = new QMediaPlayer(owner);
    // The output is the player's child, so deleting the player deletes it too.
    player->setAudioOutput(new QAudioOutput(player));
    // Deleted from an event of the owner, not of the player (whose signal is
    // on its way out), and not by deleteLater, which a nested event loop
    // would hold back. An error and the invalid media it leads to both end
    // the sound; the player's own destroyed() never comes out (it
    // disconnects everything first).
    const auto end = [owner, ended, player = QPointer<QMediaPlayer>(player)] {
        // For one failure, both an error and the InvalidMedia status can call end. The first
        // queued call deletes the player; the second finds the QPointer null and returns, so ended
        // runs once.
        QMetaObject::invokeMethod(
            owner,
            [ended, player] {
                if (!player)
                    return;
                delete player.data();
                ended();
            },
            Qt::QueuedConnection);
    };
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player, [end](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
            end();
    });
    QObject::connect(player, &QMediaPlayer::errorOccurred, player, end);
    // A resource path such as ":/sounds/done.wav" becomes the URL "qrc:/sounds/done.wav".
    player->setSource(QUrl(QStringLiteral("qrc") + resourcePath));
    player->play();
}

QList<Camera::Position> MultimediaPlugin::cameras()
{
    QList<Camera::Position> positions;
    for (const QCameraDevice &camera : QMediaDevices::videoInputs()) {
        switch (camera.position()) {
        case QCameraDevice::BackFace:
            positions << Camera::Position::Back;
            break;
        case QCameraDevice::FrontFace:
            positions << Camera::Position::Front;
            break;
        case QCameraDevice::UnspecifiedPosition:
            positions << Camera::Position::Unspecified;
            break;
        }
    }
    return positions;
}

std::unique_ptr<Camera> MultimediaPlugin::openScanCamera(std::function<void(const QImage &)> frameArrived)
{
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    if (cameras.isEmpty())
        return nullptr;
    // Starts from the system default and takes the last back-facing camera in the list, if there
    // is one; with no back camera, the default stays.
    QCameraDevice device = QMediaDevices::defaultVideoInput();
    for (const QCameraDevice &candidate : cameras) {
        if (candidate.position() == QCameraDevice::BackFace)
            device = candidate;
    }
    auto camera = std::make_unique<MultimediaCamera>(device);
    camera->camera()->setFocusMode(QCamera::FocusModeAuto);
    QVideoSink *sink = camera->frames();
    QObject::connect(sink, &QVideoSink::videoFrameChanged, sink,
                     [frameArrived](const QVideoFrame &frame) { frameArrived(frame.toImage()); });
    return camera;
}

QWidget *MultimediaPlugin::createPreview(QWidget *parent)
{
    return new QVideoWidget(parent);
}

std::unique_ptr<Camera> MultimediaPlugin::openPhotoCamera(QWidget *preview, std::function<void(bool)> readyChanged,
                                                          std::function<void(const QImage &)> taken)
{
    // Unlike openScanCamera, this takes the default input whichever way it faces, and does not
    // check that any camera exists.
    auto camera = std::make_unique<MultimediaCamera>(QMediaDevices::defaultVideoInput());
    QImageCapture *capture = camera->photos();
    // Only a preview made by createPreview is a QVideoWidget; any other widget casts to null, and
    // the session then gets no video output.
    camera->session()->setVideoOutput(qobject_cast<QVideoWidget *>(preview));
    QObject::connect(capture, &QImageCapture::readyForCaptureChanged, capture, readyChanged);
    QObject::connect(capture, &QImageCapture::imageCaptured, capture,
                     [taken](int, const QImage &photo) { taken(photo); });
    return camera;
}

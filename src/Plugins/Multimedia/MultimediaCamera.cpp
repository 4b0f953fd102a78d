/*
 * Wraps one QCamera in a capture session of its own. The video sink and the image capture are made
 * and added to the session only when first asked for, so a camera used just for frames never gets
 * an image capture.
 */
#include "Plugins/Multimedia/MultimediaCamera.h"

MultimediaCamera::MultimediaCamera(const QCameraDevice &device)
    : m_camera(device)
{
    m_session.setCamera(&m_camera);
}

QVideoSink *MultimediaCamera::frames()
{
    if (!m_sink) {
        m_sink = std::make_unique<QVideoSink>();
        m_session.setVideoSink(m_sink.get());
    }
    return m_sink.get();
}

QImageCapture *MultimediaCamera::photos()
{
    if (!m_capture) {
        m_capture = std::make_unique<QImageCapture>();
        m_session.setImageCapture(m_capture.get());
    }
    return m_capture.get();
}

void MultimediaCamera::start()
{
    m_camera.start();
}

void MultimediaCamera::stop()
{
    m_camera.stop();
}

bool MultimediaCamera::isTorchSupported() const
{
    return m_camera.isTorchModeSupported(QCamera::TorchOn);
}

void MultimediaCamera::setTorch(bool on)
{
    m_camera.setTorchMode(on ? QCamera::TorchOn : QCamera::TorchOff);
}

void MultimediaCamera::takePhoto()
{
    // Does nothing until photos() has been called, since before that the session has no image
    // capture.
    if (m_capture)
        m_capture->capture();
}

#pragma once

#include "Platform/Camera.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QVideoSink>

#include <memory>

// One of the machine's cameras in a capture session of its own. Its
// picture goes to frames (a video sink), to a widget the session is given,
// and to photos, as the plugin sets it up.
class MultimediaCamera final : public Camera
{
public:
    explicit MultimediaCamera(const QCameraDevice &device);

    QCamera *camera() { return &m_camera; }
    QMediaCaptureSession *session() { return &m_session; }
    // The camera's frames, one after the other.
    QVideoSink *frames();
    // What takePhoto takes its photos with.
    QImageCapture *photos();

    void start() override;
    void stop() override;
    bool isTorchSupported() const override;
    void setTorch(bool on) override;
    void takePhoto() override;

private:
    QCamera m_camera;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QImageCapture> m_capture;
    // Let go of first, while what it holds is still there.
    QMediaCaptureSession m_session;
};

#pragma once

#include "Platform/ScopedDisposable.h"
#include "UI/Common/CameraSource.h"
#include "UI/Foundation/ViewController.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>

class Camera;
class DeviceScenes;
class KettleManager;
class QImage;
class QLabel;
class QPushButton;
class QTimer;

// Reads a share code from a QR code and looks it up: from the camera's
// picture where the machine has a camera (opened through the multimedia
// plugin), and always from a picture file the user chooses or by typing the
// code on the previous screen. A known code
// opens the add screen; an unknown one says so and scanning goes on.
//
// Codes are taken only while this screen is on top of its stack and no
// look-up runs; a code that was just refused is not looked up again while it
// stays in front of the camera.
class ScanQrViewController : public ViewController
{
    Q_OBJECT
public:
    // The cameras come from the multimedia plugin that cameras answers
    // (nullptr where it cannot be loaded), asked when the screen loads.
    ScanQrViewController(KettleManager &kettles, CameraSource cameras, DeviceScenes &scenes, QWidget *parent = nullptr);
    ~ScanQrViewController() override;

    bool hasCamera() const { return m_camera != nullptr; }
    bool isCapturing() const { return m_capturing; }
    bool isLookingUp() const { return m_lookingUp; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    // The torch button.
    void shineAction();
    // One step of the scan line.
    void animation1();
    void stopCapture();
    // A code decoded from the camera or a picture.
    void scannerDidDecode(const QString &text);
    void addDeviceWithSn(const QString &text);
    // Decodes the QR code of a picture file; says so when there is none.
    void decodePictureFile(const QString &path);
    // Chooses a picture file to decode (a dialog; never waits).
    void choosePicture();
    // Back to the previous screen's code field.
    void inputCode();
    void startCapture();
    void cameraFrame(const QImage &image);
    bool isTopOfStack() const;

    KettleManager &m_kettles;
    CameraSource m_cameras;
    DeviceScenes &m_scenes;
    QWidget *m_scanRectView;
    QLabel *m_preview;
    QLabel *m_lineView;
    QLabel *m_lblNote;
    QPushButton *m_btnTorch;
    QPushButton *m_btnPicture;
    QPushButton *m_btnInput;
    QTimer *m_lineMoveTime = nullptr;
    int m_num = 0;

    std::unique_ptr<Camera> m_camera;
    QElapsedTimer m_lastDecode;
    bool m_capturing = false;

    bool m_lookingUp = false;
    QString m_refusedCode;
    ScopedDisposable m_lookUp;
};

#pragma once

#include "Platform/ScopedDisposable.h"
#include "UI/Common/CameraQuestion.h"
#include "UI/Common/CameraSource.h"
#include "UI/Common/QrCodesSource.h"
#include "UI/Foundation/ViewController.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>
#include <optional>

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
// opens the add screen; an unknown one says so and scanning goes on. Where
// QR codes cannot be read (the QR code plugin is missing) the screen says so
// rather than that a picture holds no code.
//
// Codes are taken only while this screen is on top of its stack and no
// look-up runs. A code refused says so once; held in front of the camera it
// is asked again only after a pause, or at once when it comes back after
// leaving the frame. A look-up that fails says so once and the camera's
// codes wait, longer after each failure in a row, until one gets an answer.
// A chosen picture is looked up whatever came before, and its outcome said:
// one chosen while a look-up runs is looked up when that one has been
// answered, unless its answer opened the add screen.
//
// Nothing slow runs on the main thread: the cameras are asked for on their
// own thread (the first question loads the multimedia plugin), and frames
// and picture files are decoded on the background pool, one at a time (a
// frame that comes meanwhile is dropped); a result comes back only while the
// screen exists.
class ScanQrViewController : public ViewController
{
    Q_OBJECT
public:
    // The cameras come from the multimedia plugin that cameras answers
    // (nullptr where it cannot be loaded), asked when the screen loads; the
    // codes are read by what qrCodes answers, asked with each reading.
    ScanQrViewController(KettleManager &kettles, CameraSource cameras, QrCodesSource qrCodes, DeviceScenes &scenes,
                         QWidget *parent = nullptr);
    ~ScanQrViewController() override;

    // Whether the answer about the machine's cameras has come.
    bool knowsCameras() const { return m_camerasKnown; }
    bool hasCamera() const { return m_camera != nullptr; }
    bool isCapturing() const { return m_capturing; }
    bool isLookingUp() const { return m_lookingUp; }
    // Whether a chosen picture's code waits for the look-up that runs.
    bool hasPictureWaiting() const { return m_chosenMeanwhile.has_value(); }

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
    void camerasAnswered(const CameraQuestion::Answer &answer);
    // What a camera frame held: a code, or none.
    void scannerDidDecode(const std::optional<QString> &text);
    // Says where the camera's codes cannot be read; none are decoded then.
    void cameraCannotRead();
    // chosen: the code of a picture the user chose, rather than of a frame.
    void addDeviceWithSn(const QString &text, bool chosen = false);
    // A look-up answered without opening the add screen: the picture chosen
    // meanwhile is looked up next.
    void lookUpEnded();
    // Decodes the QR code of a picture file; says so when there is none, or
    // when no code can be read here.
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
    QrCodesSource m_qrCodes;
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

    ScopedDisposable m_cameraQuestion;
    bool m_camerasKnown = false;
    bool m_torchSupported = false;
    std::unique_ptr<Camera> m_camera;
    bool m_capturing = false;

    ScopedDisposable m_decode;
    bool m_decoding = false;
    bool m_cannotRead = false;
    ScopedDisposable m_decodePicture;
    QElapsedTimer m_lastDecode;

    bool m_lookingUp = false;
    ScopedDisposable m_lookUp;
    // The code of a picture chosen while a look-up ran.
    std::optional<QString> m_chosenMeanwhile;
    // The code refused last: when it was answered, when a frame last held it.
    QString m_refusedCode;
    QElapsedTimer m_refusedAt;
    QElapsedTimer m_refusedSeen;
    // Failed look-ups in a row: the camera's codes wait m_backOffMs after
    // the last (0: none failed).
    int m_backOffMs = 0;
    QElapsedTimer m_failedAt;
};

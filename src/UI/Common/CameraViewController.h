#pragma once

#include "UI/Common/CameraSource.h"
#include "UI/Foundation/ViewController.h"

#include <QImage>

#include <memory>

class Camera;
class PhotoBar;
class QPushButton;

// Takes one photo with the machine's default camera: the camera's picture
// fills the screen; "拍照" takes the photo and hands it on through `taken`,
// "取消" (or Esc) through `cancelled`. The camera runs while the screen is
// on screen. The presenter dismisses it. The camera and its picture come from
// the multimedia plugin the camera source answers (without one, the screen
// shows no picture and cannot take a photo).
class CameraViewController : public ViewController
{
    Q_OBJECT
public:
    explicit CameraViewController(CameraSource cameras, QWidget *parent = nullptr);
    ~CameraViewController() override;

    QPushButton *btnTakePhoto() const;
    QPushButton *btnCancel() const;

signals:
    void taken(const QImage &image);
    void cancelled();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    CameraSource m_cameras;
    QWidget *m_preview;
    PhotoBar *m_bar;
    std::unique_ptr<Camera> m_camera;
};

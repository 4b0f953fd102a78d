#pragma once

#include "Platform/ScopedDisposable.h"
#include "UI/Common/CameraSource.h"
#include "UI/Foundation/WeakDelegate.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class CameraViewController;
class ImageCropViewController;
class ImagePickerSheetDelegate;
class QFileDialog;
class UIActionSheet;
class ViewController;

// Lets the user take a photo or choose a picture file, crop it square, and
// hands the cropped picture to the delegate (the avatar of registration,
// profile completion and profile). The presenting screen keeps the sheet
// while it is in use; it may be shown again.
//
// showWithViewController shows an action sheet: "拍照" (index 0, a camera
// of the camera source; disabled when it has none), "从相册中选取" (index 1, a
// file dialog on the photo library folder, filtered to pictures) and "取消". The
// photo or picture is then cropped (ImageCropViewController, presented over
// the screen); confirming the crop calls the delegate's didPickingImage once,
// if the delegate still exists. Cancelling anywhere on the way calls nothing.
//
// The window never waits: the cameras are asked for on their own thread
// ("拍照" is enabled once one is found), and a chosen picture file is read on
// the background pool.
class ImagePickerSheet : public QObject
{
    Q_OBJECT
public:
    enum ButtonIndex { TakePhoto = 0, ChooseFromAlbum = 1 };

    // delegate: a QObject implementing ImagePickerSheetDelegate, held weakly;
    // cameras: asked only when the sheet shows and when the photo is chosen.
    template<DelegateFor<ImagePickerSheetDelegate> T>
    ImagePickerSheet(const std::optional<QString> &title, T *delegate, CameraSource cameras,
                     QObject *parent = nullptr)
        : ImagePickerSheet(parent, title, std::move(cameras))
    {
        m_delegate.set(delegate);
    }
    ~ImagePickerSheet() override;

    std::optional<QString> title() const { return m_title; }
    ImagePickerSheetDelegate *delegate() const { return m_delegate.get(); }

    // Shows the action sheet over screen, which also presents the camera and
    // the crop; replaces the screen of an earlier showing.
    void showWithViewController(ViewController *screen);

    // Whether the answer to the last question about the machine's cameras
    // has come (asked when the sheet shows, and again at "拍照").
    bool knowsCameras() const { return m_camerasKnown; }

    // What is on show, while it is (null otherwise).
    UIActionSheet *actionSheet() const;
    QFileDialog *photoLibraryDialog() const;
    CameraViewController *cameraViewController() const;
    ImageCropViewController *cropViewController() const;

private:
    ImagePickerSheet(QObject *parent, const std::optional<QString> &title, CameraSource cameras);

    // The action sheet's answer.
    void actionSheetClickedButtonAtIndex(int buttonIndex);

    void openCamera();
    void openPhotoLibrary();
    void photoLibraryDidPick(const QString &path);
    void showCrop(const QImage &image);
    void didFinishPicking(const QImage &image);

    std::optional<QString> m_title;
    CameraSource m_cameras;
    WeakDelegate<ImagePickerSheetDelegate> m_delegate;
    QPointer<ViewController> m_screen;
    QPointer<UIActionSheet> m_actionSheet;
    QPointer<QFileDialog> m_photoLibrary;
    QPointer<CameraViewController> m_camera;
    QPointer<ImageCropViewController> m_crop;
    ScopedDisposable m_cameraQuestion;
    bool m_camerasKnown = false;
    ScopedDisposable m_reading;
};

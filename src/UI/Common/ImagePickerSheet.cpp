/*
 * Runs the picking flow: an action sheet, then either a camera screen or a file dialog, then a
 * crop screen, ending in the delegate's didPickingImage. The presenting screen is held by QPointer
 * in m_screen and checked before each step, because any callback may come after the screen is
 * gone. The sheet, dialog, camera and crop are also held by QPointer, so the accessors return null
 * once these are destroyed. The camera question and the file reading are asynchronous
 * subscriptions, made with subscribeWhileAlive on this object and kept in ScopedDisposable
 * members.
 */
#include "UI/Common/ImagePickerSheet.h"

#include "UI/Common/CameraQuestion.h"
#include "UI/Common/CameraViewController.h"
#include "UI/Common/ImageCropViewController.h"
#include "UI/Common/ImagePickerSheetDelegate.h"
#include "UI/Common/PictureFile.h"
#include "UI/Foundation/Lifetime.h"
#include "UI/Foundation/UIActionSheet.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/ViewController.h"
#include "Utils/CKKit/CKCategory/ImagePickerExpansion.h"

#include <QFileDialog>
#include <QLoggingCategory>

namespace {
// The category for the flow's info messages: no camera, and unreadable files.
Q_LOGGING_CATEGORY(lcPicker, "kettle.ui.imagepicker")
} // namespace

// The non-template constructor does the setup; the public template constructor delegates here and
// then sets the weak delegate.
ImagePickerSheet::ImagePickerSheet(QObject *parent, const std::optional<QString> &title, CameraSource cameras)
    : QObject(parent), m_title(title), m_cameras(std::move(cameras))
{
}

ImagePickerSheet::~ImagePickerSheet()
{
    // A dialog of a sheet that is gone has nobody to hand the picture to.
    if (m_photoLibrary)
        m_photoLibrary->deleteLater();
}

UIActionSheet *ImagePickerSheet::actionSheet() const
{
    return m_actionSheet;
}

QFileDialog *ImagePickerSheet::photoLibraryDialog() const
{
    return m_photoLibrary;
}

CameraViewController *ImagePickerSheet::cameraViewController() const
{
    return m_camera;
}

ImageCropViewController *ImagePickerSheet::cropViewController() const
{
    return m_crop;
}

void ImagePickerSheet::showWithViewController(ViewController *screen)
{
    // A later showing replaces the screen, so every callback from then on goes to the new one.
    m_screen = screen;
    auto *sheet = new UIActionSheet(m_title, tr("取消"), {tr("拍照"), tr("从相册中选取")});
    // Without a camera the photo cannot be taken: the entry says so by being
    // greyed rather than doing nothing when tapped. It is greyed until the
    // answer comes.
    sheet->setButtonEnabled(TakePhoto, false);
    connect(sheet, &UIActionSheet::clickedButtonAtIndex, this, &ImagePickerSheet::actionSheetClickedButtonAtIndex);
    m_actionSheet = sheet;
    sheet->showInView(screen);
    // Reset before asking, so knowsCameras reports false until this answer arrives.
    m_camerasKnown = false;
    m_cameraQuestion = subscribeWhileAlive(this, CameraQuestion::rac_cameras(m_cameras),
                                           [this](const CameraQuestion::Answer &answer) {
                                               // The answer may come after the sheet was answered
                                               // or closed; m_actionSheet is then null and is left
                                               // alone.
                                               m_camerasKnown = true;
                                               if (m_actionSheet)
                                                   m_actionSheet->setButtonEnabled(TakePhoto, !answer.cameras.isEmpty());
                                           });
}

void ImagePickerSheet::actionSheetClickedButtonAtIndex(int buttonIndex)
{
    // The sheet answers only once; clearing it at once keeps later camera answers from touching
    // it.
    m_actionSheet = nullptr;
    if (!m_screen)
        return;
    switch (buttonIndex) {
    case TakePhoto:
        // The camera may have gone since the sheet showed.
        m_camerasKnown = false;
        // The cameras are asked again; the camera screen opens only if at least one is found, and
        // otherwise the choice only logs.
        m_cameraQuestion = subscribeWhileAlive(this, CameraQuestion::rac_cameras(m_cameras),
                                               [this](const CameraQuestion::Answer &answer) {
                                                   m_camerasKnown = true;
                                                   if (answer.cameras.isEmpty()) {
                                                       qCInfo(lcPicker) << "no camera device";
                                                       return;
                                                   }
                                                   // The answer arrives later, so the screen is checked
                                                   // again.
                                                   if (m_screen)
                                                       openCamera();
                                               });
        break;
    case ChooseFromAlbum:
        openPhotoLibrary();
        break;
    // Any other index, the cancel entry included, does nothing beyond clearing the sheet.
    default:
        break;
    }
}

void ImagePickerSheet::openCamera()
{
    auto *camera = new CameraViewController(m_cameras);
    m_camera = camera;
    connect(camera, &CameraViewController::taken, this, [this](const QImage &photo) {
        if (!m_screen)
            return;
        // The camera leaves without animation, so the crop screen can be presented in its place
        // straight away.
        m_screen->dismissViewController(false);
        showCrop(photo);
    });
    connect(camera, &CameraViewController::cancelled, this, [this] {
        if (m_screen)
            m_screen->dismissViewController(true);
    });
    m_screen->presentViewController(camera, true);
}

void ImagePickerSheet::openPhotoLibrary()
{
    // The dialog's parent is the screen's window, so it sits over the whole window.
    auto *dialog = new QFileDialog(m_screen->window(), tr("从相册中选取"),
                                   ImagePickerExpansion::photoLibraryFolder(),
                                   tr("图片 (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"));
    dialog->setObjectName(QStringLiteral("photoLibraryDialog"));
    // The dialog deletes itself when closed, and m_photoLibrary then turns null.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Our own dialog, in the application's look, the same on every desktop.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // With ExistingFile, fileSelected carries the single chosen path once the dialog is accepted.
    connect(dialog, &QFileDialog::fileSelected, this, &ImagePickerSheet::photoLibraryDidPick);
    m_photoLibrary = dialog;
    dialog->open();
}

void ImagePickerSheet::photoLibraryDidPick(const QString &path)
{
    // The file is read on the background pool. A null image means the file held no readable
    // picture, so the user is told and no crop is shown; the path is captured only for the log.
    m_reading = subscribeWhileAlive(this, PictureFile::rac_read(path), [this, path](const QImage &image) {
        if (image.isNull()) {
            qCInfo(lcPicker) << "not a picture:" << path;
            UIAlertViewEx::show(tr("无法读取这张图片"));
            return;
        }
        showCrop(image);
    });
}

void ImagePickerSheet::showCrop(const QImage &image)
{
    if (!m_screen)
        return;
    auto *crop = new ImageCropViewController(image);
    m_crop = crop;
    connect(crop, &ImageCropViewController::picked, this, &ImagePickerSheet::didFinishPicking);
    connect(crop, &ImageCropViewController::cancelled, this, [this] {
        if (m_screen)
            m_screen->dismissViewController(true);
    });
    m_screen->presentViewController(crop, true);
    // Focus goes to the crop, so its zoom, Enter and Esc keys work at once.
    crop->setFocus();
}

void ImagePickerSheet::didFinishPicking(const QImage &image)
{
    // The crop screen is dismissed before the delegate hears of the picture; get() returns null
    // once the delegate is gone, and then nothing is called.
    if (m_screen)
        m_screen->dismissViewController(true);
    if (ImagePickerSheetDelegate *delegate = m_delegate.get())
        delegate->didPickingImage(image);
}

// The avatar picker: a picture file chosen and cropped reaches the delegate
// once, square; cancelling anywhere on the way reaches nothing; without a
// camera the photo entry is disabled, and a camera gone since the sheet
// showed opens nothing. The crop's geometry as a table.
#include "Platform/Multimedia.h"
#include "UI/Common/CameraViewController.h"
#include "UI/Common/ImageCropViewController.h"
#include "UI/Common/ImagePickerSheet.h"
#include "UI/Common/ImagePickerSheetDelegate.h"
#include "UI/Foundation/UIActionSheet.h"
#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/PlaceholderViewController.h"
#include "support/EventLoop.h"
#include "support/WidgetHelpers.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

class RecordingDelegate : public QObject, public ImagePickerSheetDelegate
{
public:
    QList<QImage> images;
    void didPickingImage(const QImage &image) override { images.append(image); }
};

// The cameras the sheet is handed, as the machine's would be: a camera that
// is plugged in and then pulled out cannot be arranged on the machine that
// runs the tests, so the list is the test's. Nothing here takes a photo.
// Asked on the cameras' own thread: the list is changed only while no
// question is out.
class Cameras : public Multimedia
{
public:
    QList<Camera::Position> positions;
    std::atomic<bool> pluginLoaded = true;

    void playSound(const QString &, QObject *, std::function<void()> ended) override { ended(); }
    QList<Camera::Position> cameras() override { return positions; }
    std::unique_ptr<Camera> openScanCamera(std::function<void(const QImage &)>) override { return nullptr; }
    QWidget *createPreview(QWidget *parent) override { return new QWidget(parent); }
    std::unique_ptr<Camera> openPhotoCamera(QWidget *, std::function<void(bool)>,
                                            std::function<void(const QImage &)>) override
    {
        return nullptr;
    }
};

// 300 x 200: a red band 50 wide on the left, green in the middle, blue on
// the right; the middle square is all green.
QImage bandedPicture()
{
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 50, 200, Qt::red);
    painter.fillRect(250, 0, 50, 200, Qt::blue);
    return picture;
}

class ImagePicker : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        picturePath = folder.filePath(QStringLiteral("avatar.png"));
        ASSERT_TRUE(bandedPicture().save(picturePath));
        // The photo library the file dialog opens on.
        qputenv("KETTLE_PHOTO_ALBUM_DIR", folder.path().toUtf8());
        screen = new PlaceholderViewController(QStringLiteral("个人资料"));
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
        processPostedEvents();
    }

    void TearDown() override
    {
        qunsetenv("KETTLE_PHOTO_ALBUM_DIR");
        sheet.reset();
        processPostedEvents();
    }

    // The action sheet, settled, once the cameras have been asked for.
    UIActionSheet *showSheet()
    {
        sheet = std::make_unique<ImagePickerSheet>(std::nullopt, &delegate, cameraSource());
        sheet->showWithViewController(screen);
        if (!waitUntil([this] { return sheet->knowsCameras(); }))
            return nullptr;
        return settled(sheet->actionSheet());
    }

    // The action sheet once it has slid up (null when none came).
    static UIActionSheet *settled(UIActionSheet *actions)
    {
        return actions && waitUntil([actions] { return actions->isOnScreen(); }) ? actions : nullptr;
    }

    // Taps "从相册中选取" and waits for the file dialog.
    QFileDialog *openAlbum(UIActionSheet *actions)
    {
        if (!actions)
            return nullptr;
        click(actions->buttonAtIndex(ImagePickerSheet::ChooseFromAlbum));
        if (!waitUntil([this] { return sheet->photoLibraryDialog() && sheet->photoLibraryDialog()->isVisible(); }))
            return nullptr;
        return sheet->photoLibraryDialog();
    }

    // Taps "从相册中选取" and answers the file dialog with the picture.
    bool chooseFromAlbum()
    {
        QFileDialog *dialog = openAlbum(showSheet());
        if (!dialog)
            return false;
        EXPECT_EQ(dialog->directory().absolutePath(), QDir(folder.path()).absolutePath());
        // The dialog opens in the album: the name alone finds the picture.
        if (!chooseFile(dialog, QFileInfo(picturePath).fileName()))
            return false;
        return waitUntil([this] { return sheet->cropViewController() && sheet->cropViewController()->isOnScreen(); });
    }

    // The sheet's camera source: the test's cameras, or no plugin at all.
    // It holds them: a question still out when the test ends finds them.
    CameraSource cameraSource()
    {
        return [cameras = cameras]() -> Multimedia * { return cameras->pluginLoaded ? cameras.get() : nullptr; };
    }

    std::shared_ptr<Cameras> cameras = std::make_shared<Cameras>();
    QTemporaryDir folder;
    QString picturePath;
    AppWindow window;
    ViewController *screen = nullptr;
    RecordingDelegate delegate;
    std::unique_ptr<ImagePickerSheet> sheet;
};

TEST_F(ImagePicker, TheSheetOffersPhotoAlbumAndCancel)
{
    UIActionSheet *actions = showSheet();
    ASSERT_NE(actions, nullptr);
    ASSERT_EQ(actions->numberOfButtons(), 3);
    EXPECT_EQ(actions->buttonAtIndex(0)->text(), QStringLiteral("拍照"));
    EXPECT_EQ(actions->buttonAtIndex(1)->text(), QStringLiteral("从相册中选取"));
    EXPECT_EQ(actions->buttonAtIndex(2)->text(), QStringLiteral("取消"));
    EXPECT_EQ(actions->cancelButtonIndex(), 2);
    EXPECT_FALSE(actions->title().has_value());
}

TEST_F(ImagePicker, AnAlbumPickCallsTheDelegateOnceWithTheCroppedPicture)
{
    ASSERT_TRUE(chooseFromAlbum());
    ImageCropViewController *crop = sheet->cropViewController();
    EXPECT_EQ(crop->image().size(), QSize(300, 200));
    click(crop->btnChoose());
    ASSERT_TRUE(waitUntil([this] { return !delegate.images.isEmpty(); }));
    ASSERT_TRUE(waitUntil([this] { return screen->presentedViewController() == nullptr; }));
    processPostedEvents();
    ASSERT_EQ(delegate.images.size(), 1);
    const QImage picked = delegate.images.first();
    EXPECT_EQ(picked.size(), QSize(200, 200));
    for (const QPoint corner : {QPoint(0, 0), QPoint(199, 0), QPoint(0, 199), QPoint(199, 199)})
        EXPECT_EQ(picked.pixelColor(corner), QColor(Qt::green)) << corner.x() << "," << corner.y();
}

TEST_F(ImagePicker, TheCropFollowsDragAndZoom)
{
    ASSERT_TRUE(chooseFromAlbum());
    ImageCropViewController *crop = sheet->cropViewController();
    // Dragged far to the right: the picture's left edge comes into the frame.
    const QPoint middle = crop->rect().center();
    drag(crop, middle, middle + QPoint(150, 0), 1);
    pressKey(Qt::Key_Plus);
    EXPECT_GT(crop->zoom(), 1.0);
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return !delegate.images.isEmpty(); }));
    const QImage picked = delegate.images.first();
    EXPECT_EQ(picked.width(), picked.height());
    EXPECT_LT(picked.width(), 200);
    EXPECT_EQ(picked.pixelColor(0, 0), QColor(Qt::red));
}

TEST_F(ImagePicker, CancellingAnywhereCallsNothing)
{
    struct Row
    {
        const char *name;
        std::function<bool(ImagePicker &)> cancel;
    };
    const Row rows[] = {
        {"the sheet's cancel button",
         [](ImagePicker &test) {
             UIActionSheet *actions = test.showSheet();
             click(actions->buttonAtIndex(actions->cancelButtonIndex()));
             return true;
         }},
        {"a tap beside the sheet",
         [](ImagePicker &test) {
             test.showSheet();
             QWidget *dimmed = test.window.findChild<QWidget *>(QStringLiteral("formSheet"));
             if (!dimmed)
                 return false;
             click(dimmed, QPoint(10, 10));
             return true;
         }},
        {"the file dialog's cancel",
         [](ImagePicker &test) {
             const QPointer<QFileDialog> dialog = test.openAlbum(test.showSheet());
             if (!dialog)
                 return false;
             pressKey(Qt::Key_Escape);
             return waitUntil([dialog] { return !dialog || !dialog->isVisible(); });
         }},
        {"the crop's cancel",
         [](ImagePicker &test) {
             if (!test.chooseFromAlbum())
                 return false;
             click(test.sheet->cropViewController()->btnCancel());
             return waitUntil([&test] { return test.screen->presentedViewController() == nullptr; });
         }},
        {"Esc in the crop",
         [](ImagePicker &test) {
             if (!test.chooseFromAlbum())
                 return false;
             pressKey(Qt::Key_Escape);
             return waitUntil([&test] { return test.screen->presentedViewController() == nullptr; });
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        delegate.images.clear();
        ASSERT_TRUE(row.cancel(*this));
        ASSERT_TRUE(waitUntil([this] {
            auto *sheetOnShow = window.findChild<QWidget *>(QStringLiteral("formSheet"));
            return !sheetOnShow || !sheetOnShow->isVisible();
        }));
        processPostedEvents();
        processDeferredDeletes();
        EXPECT_TRUE(delegate.images.isEmpty());
        EXPECT_EQ(screen->presentedViewController(), nullptr);
        // The dismissed crop goes once it has slid away.
        EXPECT_TRUE(waitUntil([this] {
            processDeferredDeletes();
            return sheet->cropViewController() == nullptr;
        }));
    }
}

TEST_F(ImagePicker, ADelegateThatIsGoneIsNotCalled)
{
    auto gone = std::make_unique<RecordingDelegate>();
    sheet = std::make_unique<ImagePickerSheet>(std::nullopt, gone.get(), cameraSource());
    sheet->showWithViewController(screen);
    QFileDialog *dialog = openAlbum(settled(sheet->actionSheet()));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(chooseFile(dialog, picturePath));
    ASSERT_TRUE(waitUntil([this] { return sheet->cropViewController() && sheet->cropViewController()->isOnScreen(); }));
    gone.reset();
    click(sheet->cropViewController()->btnChoose());
    EXPECT_TRUE(waitUntil([this] { return screen->presentedViewController() == nullptr; }));
}

TEST_F(ImagePicker, WithoutACameraThePhotoEntryIsDisabled)
{
    struct Row
    {
        const char *name;
        bool pluginLoaded;
    };
    const Row rows[] = {{"no camera", true}, {"no multimedia plugin", false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        cameras->pluginLoaded = row.pluginLoaded;
        UIActionSheet *actions = showSheet();
        ASSERT_NE(actions, nullptr);
        QPushButton *photo = actions->buttonAtIndex(ImagePickerSheet::TakePhoto);
        EXPECT_FALSE(photo->isEnabled());
        EXPECT_TRUE(actions->buttonAtIndex(ImagePickerSheet::ChooseFromAlbum)->isEnabled());
        // It cannot be clicked (the click helpers refuse a disabled target):
        // the sheet stays, nothing is presented.
        processPostedEvents();
        EXPECT_EQ(sheet->actionSheet(), actions);
        EXPECT_EQ(screen->presentedViewController(), nullptr);
        click(actions->buttonAtIndex(actions->cancelButtonIndex()));
        ASSERT_TRUE(waitUntil([this] {
            auto *sheetOnShow = window.findChild<QWidget *>(QStringLiteral("formSheet"));
            return !sheetOnShow || !sheetOnShow->isVisible();
        }));
    }
}

TEST_F(ImagePicker, ACameraGoneSinceTheSheetShowedOpensNothing)
{
    cameras->positions = {Camera::Position::Back};
    UIActionSheet *actions = showSheet();
    ASSERT_NE(actions, nullptr);
    QPushButton *photo = actions->buttonAtIndex(ImagePickerSheet::TakePhoto);
    ASSERT_TRUE(photo->isEnabled());
    cameras->positions.clear();
    click(photo);
    ASSERT_TRUE(waitUntil([this] { return sheet->knowsCameras(); }));
    processPostedEvents();
    EXPECT_EQ(sheet->actionSheet(), nullptr);
    EXPECT_EQ(sheet->cameraViewController(), nullptr);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_TRUE(delegate.images.isEmpty());
}

TEST(ImageCrop, CropRectangles)
{
    struct Row
    {
        QSize image;
        qreal zoom;
        QPointF center;
        QRect crop;
    };
    const Row rows[] = {
        {{300, 200}, 1, {150, 100}, {50, 0, 200, 200}},   // the middle square
        {{200, 300}, 1, {100, 150}, {0, 50, 200, 200}},   // upright
        {{300, 200}, 2, {150, 100}, {100, 50, 100, 100}}, // zoomed in
        {{300, 200}, 1, {0, 0}, {0, 0, 200, 200}},        // kept inside
        {{300, 200}, 2, {300, 200}, {200, 100, 100, 100}},
        {{300, 200}, 10, {150, 100}, {125, 75, 50, 50}},  // at most four times
        {{300, 200}, 0.5, {150, 100}, {50, 0, 200, 200}}, // at least the whole
        {{1, 1}, 4, {0, 0}, {0, 0, 1, 1}},
        {{0, 0}, 1, {0, 0}, {}},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(ImageCropViewController::cropRect(row.image, row.zoom, row.center), row.crop)
            << row.image.width() << "x" << row.image.height() << " zoom " << row.zoom;
    }
}

TEST(ImageCrop, ALargePictureIsHandedOnAtMostTheAvatarSize)
{
    QImage large(2000, 1500, QImage::Format_RGB32);
    large.fill(Qt::yellow);
    ImageCropViewController crop(large);
    EXPECT_EQ(crop.croppedImage().size(), QSize(ImageCropViewController::kMaxSide, ImageCropViewController::kMaxSide));
    QImage small(120, 90, QImage::Format_RGB32);
    small.fill(Qt::yellow);
    EXPECT_EQ(ImageCropViewController(small).croppedImage().size(), QSize(90, 90));
}

} // namespace

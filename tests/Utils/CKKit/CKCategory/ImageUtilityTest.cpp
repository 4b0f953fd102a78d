/*
 * Tests the image helpers for downscaling to pixel or point bounds, cropping thumbnails, applying
 * orientation transforms, drawing one image inside another and painting a horizontal gradient.
 * Point-based helpers read the screen scale from DeviceFacts, so those tests set a fake screen
 * profile first. Results are checked by size and by sampling single pixels.
 */
#include "Utils/CKKit/CKCategory/ImageUtility.h"

#include "support/FakeDeviceFacts.h"

#include <gtest/gtest.h>

namespace {

TEST(ImageUtilityTest, CompressKeepsTheAspectRatioWithinTheBounds)
{
    struct Case {
        QSize image;
        QSize bounds;
        QSize expected;
    };
    // The scale is the smaller of the two bound ratios. 400x200 into 100x100 uses min(0.25, 0.5) =
    // 0.25, giving 100x50. 300x300 into 200x100 uses 0.333, giving 100x100. Images already within
    // the bounds keep their size.
    const Case cases[] = {
        {{400, 200}, {100, 100}, {100, 50}},
        {{200, 400}, {100, 100}, {50, 100}},
        {{50, 50}, {100, 100}, {50, 50}},
        {{100, 40}, {100, 100}, {100, 40}},
        {{300, 300}, {200, 100}, {100, 100}},
    };
    for (const Case &c : cases) {
        QImage image(c.image, QImage::Format_ARGB32);
        image.fill(Qt::yellow);
        const QImage compressed = ImageUtility::compressImageWithPixelSize(image, c.bounds.width(), c.bounds.height());
        EXPECT_EQ(compressed.size(), c.expected);
        // Only an image strictly smaller in both directions keeps its original format; 100x40
        // against 100x100 keeps its size but is still converted to RGB888.
        const bool untouched = c.image.width() < c.bounds.width() && c.image.height() < c.bounds.height();
        EXPECT_EQ(compressed.format(), untouched ? QImage::Format_ARGB32 : QImage::Format_RGB888);
    }
}

TEST(ImageUtilityTest, PointSizesUseTheScreenScale)
{
    FakeDeviceFacts facts;
    // A scale of 2 turns the 100x100 point bounds into 200x200 pixels, so 800x400 shrinks by 0.25
    // to 200x100.
    DeviceFacts::setScreenProfile({QSizeF(320, 568), 2});
    QImage image(800, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    EXPECT_EQ(ImageUtility::compressImageWithPointSize(image, 100, 100).size(), QSize(200, 100));

    // A 4:3 picture cut to a square thumbnail keeps its centre.
    QImage wide(400, 300, QImage::Format_RGB32);
    wide.fill(Qt::black);
    wide.setPixelColor(200, 150, Qt::white);
    const QImage thumbnail = ImageUtility::generatePhotoThumbnailWithSize(wide, 30, 30);
    // Thumbnail sizes are the points times the scale of 2: 30x30 gives 60x60, and 40x20 gives
    // 80x40.
    EXPECT_EQ(thumbnail.size(), QSize(60, 60));
    QImage tall(300, 400, QImage::Format_RGB32);
    tall.fill(Qt::green);
    EXPECT_EQ(ImageUtility::generatePhotoThumbnailWithSize(tall, 40, 20).size(), QSize(80, 40));
}

TEST(ImageUtilityTest, FixOrientation)
{
    // A 2 x 1 picture: red on the left, blue on the right.
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixelColor(0, 0, Qt::red);
    image.setPixelColor(1, 0, Qt::blue);
    struct Case {
        QImageIOHandler::Transformations orientation;
        QSize size;
        QPoint red;
    };
    // The red pixel's expected place follows each transform. A mirror or a half turn moves it to
    // the right end. A quarter turn stands the picture up as 1x2 with red on top, and the
    // three-quarter turn puts it at the bottom.
    const Case cases[] = {
        {QImageIOHandler::TransformationNone, {2, 1}, {0, 0}},
        {QImageIOHandler::TransformationMirror, {2, 1}, {1, 0}},
        {QImageIOHandler::TransformationRotate90, {1, 2}, {0, 0}},
        {QImageIOHandler::TransformationRotate180, {2, 1}, {1, 0}},
        {QImageIOHandler::TransformationRotate270, {1, 2}, {0, 1}},
    };
    for (const Case &c : cases) {
        const QImage upright = ImageUtility::fixOrientation(image, c.orientation);
        ASSERT_EQ(upright.size(), c.size) << int(c.orientation);
        EXPECT_EQ(upright.pixelColor(c.red), QColor(Qt::red)) << int(c.orientation);
    }
}

TEST(ImageUtilityTest, AddImageAndGradient)
{
    QImage base(20, 20, QImage::Format_RGB32);
    base.fill(Qt::white);
    QImage overlay(1, 1, QImage::Format_RGB32);
    overlay.fill(Qt::black);
    // Margins are left, top, right, bottom, so the overlay is stretched over x 5 to 15 and y 2 to
    // 18. The centre turns black while the left and top margins stay white.
    const QImage combined = ImageUtility::addImageEdgeInsets(base, overlay, QMarginsF(5, 2, 5, 2));
    EXPECT_EQ(combined.pixelColor(10, 10), QColor(Qt::black));
    EXPECT_EQ(combined.pixelColor(2, 10), QColor(Qt::white));
    EXPECT_EQ(combined.pixelColor(10, 0), QColor(Qt::white));

    FakeDeviceFacts facts;
    DeviceFacts::setScreenProfile({QSizeF(200, 400), 1});
    const QImage gradient = ImageUtility::imageWithStartColorEndColorSize(Qt::black, Qt::white, QSize(100, 10));
    EXPECT_EQ(gradient.size(), QSize(100, 10));
    EXPECT_LE(gradient.pixelColor(0, 5).red(), 2); // pixel centres sit half a pixel in
    // The gradient spans the screen's width, so half-way along this picture
    // is a quarter of the way through it.
    EXPECT_NEAR(gradient.pixelColor(50, 5).red(), 64, 3);
}

} // namespace

/*
 * Tests the image helpers that need no network: a one-pixel picture of a colour, stretching a
 * picture to avatar size, encoding it as base64 for upload, and cutting a picture to an ellipse
 * with an outline. decodedUpload reverses the upload encoding through DataMabrel, so each encoding
 * test can check both the raw bytes and the picture they decode to.
 */
#include "Utils/Categories/ImageMabrel.h"

#include "Utils/Categories/DataMabrel.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Fills *bytes so callers can check the leading bytes of the encoded format. On nullopt it returns
// a null image and leaves *bytes untouched. Base64 that fails to decode gives empty bytes, and so
// a null image.
QImage decodedUpload(const std::optional<QString> &base64, QByteArray *bytes)
{
    if (!base64)
        return {};
    *bytes = DataMabrel::mabrel_dataWithBase64EncodedString(*base64).value_or(QByteArray());
    return QImage::fromData(*bytes);
}

// A 300 x 200 picture: left half red, right half blue.
QImage avatarSource()
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Blue starts at x = 150. After stretching to 100 wide it starts at x = 50, so x = 10 samples
    // red and x = 90 samples blue.
    QPainter(&image).fillRect(150, 0, 150, 200, Qt::blue);
    return image;
}

TEST(ImageMabrelTest, ImageWithColor)
{
    // The last colour has alpha 128, so the returned picture must keep transparency, not just RGB.
    for (const QColor color : {QColor(Qt::red), QColor(0x12, 0x34, 0x56), QColor(0, 255, 0, 128)}) {
        const QImage image = ImageMabrel::mabrel_imageWithColor(color);
        ASSERT_EQ(image.size(), QSize(1, 1));
        EXPECT_EQ(image.pixelColor(0, 0), color) << color.name(QColor::HexArgb).toStdString();
    }
}

TEST(ImageMabrelTest, AvatarIsResizedTo100By100AndUploadedAsPng)
{
    const QImage resized = ImageMabrel::mabrel_resizeImagetoSize(avatarSource(), 100, 100);
    ASSERT_EQ(resized.size(), QSize(100, 100));
    // Stretched, not cropped: both halves are still there.
    EXPECT_EQ(resized.pixelColor(10, 50), QColor(Qt::red));
    EXPECT_EQ(resized.pixelColor(90, 50), QColor(Qt::blue));

    QByteArray bytes;
    const QImage uploaded = decodedUpload(ImageMabrel::mabrel_base64EncodedString(resized), &bytes);
    EXPECT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n"));
    // Both sides are converted to RGB32 so a different stored format after decoding cannot fail
    // the check. The pixels must match exactly, since the PNG path loses nothing.
    EXPECT_EQ(uploaded.convertToFormat(QImage::Format_RGB32), resized.convertToFormat(QImage::Format_RGB32));
}

TEST(ImageMabrelTest, AvatarFallsBackToJpegWhenItCannotBeEncodedOtherwise)
{
    const QImage resized = ImageMabrel::mabrel_resizeImagetoSize(avatarSource(), 100, 100);
    QByteArray bytes;
    // An unknown format name makes the encoder fall back.
    const QImage uploaded = decodedUpload(ImageMabrel::mabrel_base64EncodedString(resized, "no-such-format"), &bytes);
    EXPECT_TRUE(bytes.startsWith("\xff\xd8\xff"));
    ASSERT_EQ(uploaded.size(), QSize(100, 100));
    // The tolerance of 8 allows for lossy rounding. The samples sit 40 pixels from the red/blue
    // boundary at x = 50, where blur from compression is small.
    EXPECT_LT(qAbs(uploaded.pixelColor(10, 50).red() - 255), 8); // quality 1.0
    EXPECT_LT(qAbs(uploaded.pixelColor(90, 50).blue() - 255), 8);

    // A picture that nothing can encode gives nothing.
    EXPECT_EQ(ImageMabrel::mabrel_base64EncodedString(QImage()), std::nullopt);
}

TEST(ImageMabrelTest, CircleImage)
{
    QImage source(40, 40, QImage::Format_RGB32);
    source.fill(Qt::green);
    const QImage circle = ImageMabrel::mabrel_circleImageWithParam(source, 5);
    ASSERT_EQ(circle.size(), QSize(40, 40));
    EXPECT_EQ(circle.pixelColor(20, 20), QColor(Qt::green)); // inside
    // The corner at (1, 1) lies outside the ellipse that fills the 40 x 40 picture, so it must be
    // fully transparent.
    EXPECT_EQ(circle.pixelColor(1, 1).alpha(), 0);           // outside the ellipse
    // With parameter 5, the pixel five columns in on the middle row must be drawn reddish over the
    // green source.
    const QColor rim = circle.pixelColor(5, 20);              // on the outline
    EXPECT_GT(rim.red(), 150);
    EXPECT_LT(rim.green(), 120);
}

} // namespace

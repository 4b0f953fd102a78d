/*
 * Generates QR pictures with QRCodeGenerator and reads them back with ZXing. It checks the text
 * and error-correction level, the module layout and margin, and that empty or oversized text gives
 * no picture. decode lays each transparent picture on white before reading.
 */
#define ZX_USE_UTF8
#include "Utils/QREncode/QRCodeGenerator.h"
#include "support/QrPictures.h"

#include <QPainter>

#include <ZXing/ReadBarcode.h>

#include <gtest/gtest.h>

namespace {

// Reads a QR code back from the picture laid on white, as it is shown.
ZXing::Result decode(const QImage &picture)
{
    // The code is drawn on transparency. Painting it onto white grayscale gives dark modules on
    // white, one byte per pixel, matching the Lum view.
    QImage shown(picture.size(), QImage::Format_Grayscale8);
    shown.fill(Qt::white);
    QPainter(&shown).drawImage(0, 0, picture);
    // The stride comes from bytesPerLine because QImage pads rows. A width of 117 is padded to 120
    // bytes per row.
    const ZXing::ImageView view(shown.constBits(), shown.width(), shown.height(), ZXing::ImageFormat::Lum,
                                int(shown.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    // Without try-harder, the picture must read on the reader's plain pass.
    hints.setTryHarder(false);
    return ZXing::ReadBarcode(view, hints);
}

TEST(QRCodeGeneratorTest, DecodesBackToTheText)
{
    struct Case {
        QString text;
        int size;
    };
    // 117 pixels cannot hold a whole number of pixels per module. The 500-character text needs a
    // large version. Each decoded byte string is compared with the text's UTF-8 bytes.
    const Case cases[] = {
        {QStringLiteral("3433H0012345"), 200},
        {QStringLiteral("drev3433H0012345"), 117},           // fractional module size
        {QStringLiteral("http://example.com/share?guid=drev3433H001&code=AbC"), 300},
        {QStringLiteral("电水壶 分享码 42"), 250},          // UTF-8 bytes
        {QString(500, u'x'), 600},
    };
    for (const Case &c : cases) {
        const QImage picture = QRCodeGenerator::qrImageForStringImageSize(QrPictures::codes(), c.text, c.size);
        ASSERT_EQ(picture.size(), QSize(c.size, c.size));
        const ZXing::Result result = decode(picture);
        ASSERT_TRUE(result.isValid()) << c.text.toStdString();
        EXPECT_EQ(QByteArray::fromStdString(std::string(result.bytes().begin(), result.bytes().end())),
                  c.text.toUtf8());
        EXPECT_EQ(result.ecLevel(), "L");
    }
}

TEST(QRCodeGeneratorTest, LayoutHasAThreeModuleMarginAndIsTransparentAround)
{
    // "A" needs version 1: 21 modules, so 27 modules across the picture.
    const int size = 270;
    const QImage picture = QRCodeGenerator::qrImageForStringImageSize(QrPictures::codes(), QStringLiteral("A"), size);
    // 270 / 27 = 10 pixels per module, so the 3-module margin ends at pixel 29, and pixel 31 lies
    // inside a finder.
    const int module = size / 27;
    EXPECT_EQ(picture.pixelColor(module * 3 - 1, module * 3 - 1).alpha(), 0); // margin
    EXPECT_EQ(picture.pixelColor(module * 3 + 1, module * 3 + 1), QColor(Qt::black)); // finder corner
    // The top-right and bottom-left finders start 30 pixels in from the far edges, at 238.
    EXPECT_EQ(picture.pixelColor(size - module * 3 - 2, module * 3 + 1), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(module * 3 + 1, size - module * 3 - 2), QColor(Qt::black));
    // Pixel 105 lies in module 10 from the picture's edge, which is module 7 of the code, past the
    // 7-module finder: the light separator.
    EXPECT_EQ(picture.pixelColor(module * 10 + 5, module * 10 + 5).alpha(), 0); // the finder's light separator
    EXPECT_EQ(picture.pixelColor(size - 1, size - 1).alpha(), 0);
}

TEST(QRCodeGeneratorTest, NothingForEmptyOrOversizedText)
{
    // A null and an empty text both give a null picture.
    EXPECT_TRUE(QRCodeGenerator::qrImageForStringImageSize(QrPictures::codes(), QString(), 200).isNull());
    EXPECT_TRUE(QRCodeGenerator::qrImageForStringImageSize(QrPictures::codes(), QStringLiteral(""), 200).isNull());
    // More than a version 40 symbol holds in 8-bit mode at level L.
    EXPECT_TRUE(QRCodeGenerator::qrImageForStringImageSize(QrPictures::codes(), QString(3000, u'x'), 200).isNull());
}

} // namespace

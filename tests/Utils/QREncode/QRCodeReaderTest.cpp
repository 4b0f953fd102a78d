#include "Utils/QREncode/QRCodeReader.h"
#include "support/QrPictures.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <array>
#include <thread>

namespace {

TEST(QRCodeReaderTest, ReadsTheCodeOrNothing)
{
    const QString text = QStringLiteral("drev3433H0012345");
    // The drawn code is black on transparent: the transparent parts count as
    // white.
    const QImage transparent = QrPictures::picture(text, 240);
    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(QColor(0xd0, 0xd0, 0xc8));
    QPainter(&photo).drawImage(80, 30, transparent);
    QImage blank(240, 240, QImage::Format_RGB32);
    blank.fill(Qt::white);

    struct Case {
        const char *what;
        QImage picture;
        std::optional<QString> read;
    };
    const Case cases[] = {
        {"transparent around", transparent, text},
        {"in a larger grey picture", photo, text},
        {"no code", blank, std::nullopt},
        {"no picture", QImage(), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QRCodeReader::textFromImage(QrPictures::codes(), c.picture), c.read) << c.what;
}

// The scanner reads on the background pool: the first codes may be read and
// drawn on several threads at once, the plugin loaded by one of them.
TEST(QRCodeReaderTest, ReadsOnSeveralThreadsAtOnce)
{
    std::array<std::optional<QString>, 4> read;
    std::array<std::thread, 4> threads;
    for (std::size_t i = 0; i < threads.size(); ++i) {
        threads[i] = std::thread([i, &read] {
            const QString text = QStringLiteral("code %1").arg(i);
            read[i] = QRCodeReader::textFromImage(QrPictures::codes(), QrPictures::picture(text, 200));
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (std::size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i], QStringLiteral("code %1").arg(i));
}

} // namespace

#include "UI/Foundation/BundleImage.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QResource>
#include <QtEndian>

#include <cstring>

namespace {
QString pathOf(const QString &name)
{
    const QString file = QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".png") : name;
    return QStringLiteral(":/images/") + file;
}

// A picture decoded at build time for exactly this size in pixels (see
// tools/bake-picture), or a null image when none was.
QImage bakedPicture(const QString &name, const QSize &size)
{
    const QResource resource(
        QStringLiteral(":/baked/%1@%2x%3").arg(name).arg(size.width()).arg(size.height()));
    constexpr qint64 kHeaderSize = 20;
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression
        || resource.size() < kHeaderSize || std::memcmp(resource.data(), "KPIC", 4) != 0)
        return {};
    const auto field = [&resource](int index) {
        return qFromLittleEndian<quint32>(resource.data() + 4 + 4 * index);
    };
    const quint32 width = field(0);
    const quint32 height = field(1);
    const quint32 format = field(2);
    const quint32 bytesPerLine = field(3);
    if (format == QImage::Format_Invalid || format >= QImage::NImageFormats
        || QImage::toPixelFormat(QImage::Format(format)).bitsPerPixel() != 32 || width == 0 || width > 1 << 14
        || height == 0 || height > 1 << 14 || bytesPerLine < width * 4
        || resource.size() < kHeaderSize + qint64(bytesPerLine) * height)
        return {};
    const uchar *pixels = resource.data() + kHeaderSize;
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    const auto imageFormat = static_cast<QImage::Format>(format);
    // Shown straight from the program's own pages: a copy would fault in a
    // fresh page for every 4 KB, which costs more than the copy itself.
    if (reinterpret_cast<quintptr>(pixels) % alignof(quint32) == 0 && bytesPerLine % alignof(quint32) == 0)
        return QImage(pixels, w, h, bytesPerLine, imageFormat);
    // A picture may only lie on a 32-bit boundary.
    QImage image(w, h, imageFormat);
    for (int y = 0; y < h; ++y, pixels += bytesPerLine)
        std::memcpy(image.scanLine(y), pixels, size_t(width) * 4);
    return image;
}
} // namespace

QPixmap BundleImage::imageNamed(const QString &name)
{
    if (name.isEmpty())
        return {};
    // Read, not QPixmap(path): that keeps every picture once loaded in the
    // process-wide pixmap cache, screens long gone included, up to 10 MB of
    // full-size backgrounds.
    return QPixmap::fromImage(QImageReader(pathOf(name)).read());
}

QImage BundleImage::imageNamedToCover(const QString &name, const QSize &size)
{
    if (name.isEmpty())
        return {};
    const qreal scale = qApp ? qApp->devicePixelRatio() : 1;
    QImage baked = bakedPicture(name, size * scale);
    if (!baked.isNull())
        return baked;
    QImageReader reader(pathOf(name));
    const QSize full = reader.size();
    const QSize needed = full.scaled(size * scale, Qt::KeepAspectRatioByExpanding);
    if (full.isValid() && needed.width() < full.width())
        reader.setScaledSize(needed);
    return reader.read();
}

#include "UI/Foundation/BundleImage.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>

namespace {
QString pathOf(const QString &name)
{
    const QString file = QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".png") : name;
    return QStringLiteral(":/images/") + file;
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
    QImageReader reader(pathOf(name));
    const qreal scale = qApp ? qApp->devicePixelRatio() : 1;
    const QSize full = reader.size();
    const QSize needed = full.scaled(size * scale, Qt::KeepAspectRatioByExpanding);
    if (full.isValid() && needed.width() < full.width())
        reader.setScaledSize(needed);
    return reader.read();
}

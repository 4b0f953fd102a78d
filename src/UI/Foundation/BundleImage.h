#pragma once

#include <QPixmap>
#include <QImage>
#include <QSize>
#include <QString>

// Pictures of the application bundle, under ":/images/"; a name without a
// suffix means a PNG picture. A missing picture is a null pixmap.
class BundleImage
{
public:
    static QPixmap imageNamed(const QString &name);
    // The picture decoded no larger than it must be to cover size (points)
    // on this screen: a large JPEG decodes in a fraction of the time. A
    // picture baked at build time for that many pixels (the launch
    // background) is copied instead of decoded.
    static QImage imageNamedToCover(const QString &name, const QSize &size);
};

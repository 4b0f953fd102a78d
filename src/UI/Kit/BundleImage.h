#pragma once

#include <QPixmap>
#include <QString>

// Pictures of the application bundle, under ":/images/"; a name without a
// suffix means a PNG picture. A missing picture is a null pixmap.
class BundleImage
{
public:
    static QPixmap imageNamed(const QString &name);
};

/*
 * Loads a picture from ":/images/", adding ".png" to a name without a suffix.
 */
#include "UI/Kit/BundleImage.h"

#include <QFileInfo>

QPixmap BundleImage::imageNamed(const QString &name)
{
    if (name.isEmpty())
        return {};
    const QString file = QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".png") : name;
    return QPixmap(QStringLiteral(":/images/") + file);
}

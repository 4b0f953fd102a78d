#pragma once

#include <QColor>
#include <QImage>
#include <QImageIOHandler>
#include <QMarginsF>
#include <QSize>

// The utility kit's picture operations. Point sizes are turned into pixels
// with the main screen's scale.
class ImageUtility
{
public:
    // The image itself when both pixel sides are below the bounds; otherwise
    // scaled to fit them with its aspect ratio kept, as 8-bit RGB without
    // alpha.
    static QImage compressImageWithPixelSize(const QImage &image, int width, int height);
    static QImage compressImageWithPointSize(const QImage &image, qreal width, qreal height);

    // The centre of the image cut to the requested aspect ratio, drawn at the
    // requested point size at the screen's scale.
    static QImage generatePhotoThumbnailWithSize(const QImage &image, qreal width, qreal height);

    // The receiver with the other image drawn over its bounds less the insets
    // (left, top, right, bottom).
    static QImage addImageEdgeInsets(const QImage &image, const QImage &overlay, const QMarginsF &insets);

    // The image turned upright from the orientation it was stored in.
    static QImage fixOrientation(const QImage &image, QImageIOHandler::Transformations orientation);

    // A horizontal gradient from `start` at x = 0 to `end` at x = the screen's
    // width, in a picture of the size.
    static QImage imageWithStartColorEndColorSize(const QColor &start, const QColor &end, const QSize &size);
};

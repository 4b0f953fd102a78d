#pragma once

#include "Platform/Signal.h"

#include <QImage>
#include <QString>

// A picture file the user chose, read off the main thread (on the background
// pool): decoding a photo of some megapixels takes longer than a frame.
class PictureFile
{
public:
    // Sends the picture, turned upright as the file says, or a null picture
    // when the file holds none; then completes. Values come from the pool:
    // work chained with map runs there too.
    static Signal<QImage> rac_read(const QString &path);
};

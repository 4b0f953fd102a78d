#pragma once

#include "Platform/Signal.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <optional>

// The application's own picture helpers: button backgrounds, the avatar for
// upload and the file cache of downloaded pictures.
class ImageMabrel
{
public:
    // A 1 x 1 picture of the colour.
    static QImage mabrel_imageWithColor(const QColor &color);

    // The picture redrawn at exactly that size; the aspect ratio is not kept.
    static QImage mabrel_resizeImagetoSize(const QImage &image, int width, int height);

    // Base64 of the picture encoded as `format` (PNG unless said), or of its
    // JPEG encoding at full quality when that encoding can't be made;
    // nothing when neither can.
    static std::optional<QString> mabrel_base64EncodedString(const QImage &image,
                                                             const QByteArray &format = "PNG");

    // The picture at an http or https address, kept as a file in the
    // application's Documents folder named by a digest of the whole address.
    // A missing file is downloaded, for at most the IMAGE_DOWNLOAD_TIMEOUT_MS
    // setting and at most IMAGE_DOWNLOAD_MAX_BYTES bytes (a larger picture is
    // refused); only bytes that decode as a picture are kept. A null picture
    // when there is none.
    //
    // The calling thread waits for the download, which runs on a thread of
    // its own, and runs nothing else meanwhile. Debug builds assert that the
    // windows' thread does not call it: it would freeze them for up to the
    // time-out.
    static QImage mabrel_imageFromUrl(const QString &url);
    // The same picture, looked up and downloaded on a thread of its own and
    // delivered on the main thread, then completion; never an error. Each
    // subscription loads anew; disposing of it drops the answer, not the
    // download.
    static Signal<QImage> rac_imageFromUrl(const QString &url);

    // The Documents folder of mabrel_imageFromUrl.
    static QString documentsDirectory();

    // A picture of the image's size: the image clipped to the ellipse inset by
    // `inset` on every side, outlined in red 2 points wide.
    static QImage mabrel_circleImageWithParam(const QImage &image, qreal inset);
};

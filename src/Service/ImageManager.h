#pragma once

#include "Platform/Signal.h"

#include <QImage>
#include <QString>

// Loads the pictures that the REST service names by address: looks a picture
// up in the data cache under its address, downloads it on a miss, stores it,
// and hands it over on the main thread.
class ImageManager
{
public:
    static const QString ErrorDomain;
    enum ErrorCode : qint64 { NotAnImage = 1 };

    // One picture, or a null image, then completion; never an error. The
    // cache lookup starts at the call, on the data cache's own queue (the
    // cache finishes it before it goes), and its result is shared by every subscriber; each subscriber that it
    // leaves without a picture downloads one. Delivered on the main thread.
    static Signal<QImage> rac_imageForUrl(const QString &url);

    // The picture at the address, downloaded by the file client. The request
    // starts at the call and its one reply serves every subscriber; each
    // subscriber stores the picture in the data cache (on the main thread,
    // where the reply arrives) before it gets it. Fails with the client's
    // error, or NotAnImage when the reply is no picture. An empty address
    // sends a null image.
    static Signal<QImage> rac_downloadImageForURLStr(const QString &url);

    // rac_downloadImageForURLStr, whose delivery is put off by r x d / 100
    // seconds, r a random whole number from 0 to 99, when d is above 0.
    static Signal<QImage> rac_imageForUrlWithMaxRandomDelay(const QString &url, double maxDelaySeconds);
};

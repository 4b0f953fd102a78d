/*
 * Wraps a single QImageReader read in a Signal subscribed on the background scheduler, so decoding
 * runs off the subscribing thread.
 */
#include "UI/Common/PictureFile.h"

#include <QImageReader>

Signal<QImage> PictureFile::rac_read(const QString &path)
{
    return Signal<QImage>([path](const Subscriber<QImage> &subscriber) {
               QImageReader reader(path);
               // Applies the orientation stored in the file, so a photo taken sideways comes
               // upright.
               reader.setAutoTransform(true);
               // A failed read yields a null QImage, which is sent as a value, not as an error.
               subscriber.sendNext(reader.read());
               subscriber.sendCompleted();
           })
        .subscribeOn(Scheduler::background());
}

/*
 * Fetches images by URL. rac_imageForUrl looks in the data cache first and downloads on a miss,
 * with every result delivered on the main thread. rac_downloadImageForURLStr fetches the bytes
 * through the file client, decodes them and caches every decodable image.
 * rac_imageForUrlWithMaxRandomDelay postpones a download's outcome by a random delay.
 */
#include "Service/ImageManager.h"

#include "Platform/KeyValueCache.h"
#include "Platform/NetworkFailure.h"
#include "Platform/Scheduler.h"
#include "Service/CacheManager.h"
#include "Service/NetworkManager.h"
#include "Utils/CacheEntries/KeyValueCacheEntries.h"

#include <QRandomGenerator>

#include <chrono>

const QString ImageManager::ErrorDomain = QStringLiteral("ImageManager");

Signal<QImage> ImageManager::rac_imageForUrl(const QString &url)
{
    // An empty URL touches neither the cache nor the network and yields a null image.
    if (url.isEmpty())
        return Signal<QImage>::value(QImage()).deliverOn(Scheduler::mainThread());
    // The cache is taken now, and looked up on its own queue, whose work it
    // finishes before it goes: a lookup still waiting when the services are
    // taken down (the application quits at once) neither reaches for a
    // cache nobody installs any more nor reads one that is gone.
    KeyValueCache *cache = CacheManager::sharedManager().dataCache();
    const Signal<QImage> lookup =
        Signal<QImage>([cache, url](const Subscriber<QImage> &subscriber) {
            // Cached data that does not decode comes back as a null image, which the next step
            // treats as a miss and downloads.
            KeyValueCacheEntries::imageForKeyBlock(
                *cache, url, [subscriber](KeyValueCache *, const QString &, const QVariant &object) {
                    // The memory level hands data written as data back as data.
                    subscriber.sendNext(object.metaType() == QMetaType::fromType<QImage>()
                                            ? object.value<QImage>()
                                            : QImage::fromData(object.toByteArray()));
                    subscriber.sendCompleted();
                });
        }).replay();
    return lookup
        .flattenMap([url](const QImage &cached) {
            // Download failures become a null image rather than an error, so this signal reports
            // no error of its own.
            if (!cached.isNull())
                return Signal<QImage>::value(cached);
            return rac_downloadImageForURLStr(url).catchError(
                [](const Error &) { return Signal<QImage>::value(QImage()); });
        })
        .deliverOn(Scheduler::mainThread());
}

Signal<QImage> ImageManager::rac_downloadImageForURLStr(const QString &url)
{
    // Unlike rac_imageForUrl, this null image is not moved to the main thread.
    if (url.isEmpty())
        return Signal<QImage>::value(QImage());
    const Signal<QImage> download = NetworkManager::sharedManager()
                                        .fileClient()
                                        .rac_GETData(url)
                                        .map([](const QByteArray &body) { return QImage::fromData(body); })
                                        .replay();
    return download.flattenMap([url](const QImage &image) {
        // A body that does not decode is reported as NotAnImage with the generic service-error
        // text, and nothing is cached.
        if (image.isNull()) {
            return Signal<QImage>::error(
                Error{ErrorDomain, NotAnImage, NetworkFailure::text(NetworkFailure::Kind::ServiceError)});
        }
        // Stored under the URL, so the next rac_imageForUrl for it is a cache hit.
        KeyValueCacheEntries::setImageForKey(*CacheManager::sharedManager().dataCache(), image, url);
        return Signal<QImage>::value(image);
    });
}

Signal<QImage> ImageManager::rac_imageForUrlWithMaxRandomDelay(const QString &url, double maxDelaySeconds)
{
    const Signal<QImage> download = rac_downloadImageForURLStr(url);
    // A zero or negative maximum returns the plain download with no delay.
    if (maxDelaySeconds <= 0)
        return download;
    // bounded(100) draws 0–99, so the delay ranges up to 99% of the maximum: with a 2 s maximum, a
    // draw of 50 gives 50 × 2 × 10 = 1000 ms.
    const auto delay = std::chrono::milliseconds(
        qint64(QRandomGenerator::global()->bounded(100) * maxDelaySeconds * 10.0));
    return Signal<QImage>([download, delay](const Subscriber<QImage> &subscriber) {
        // The one value is held back with the ending that follows it.
        auto value = std::make_shared<std::optional<QImage>>();
        // Each delayed job is added to the subscriber, so disposing of it cancels a pending
        // delivery.
        const auto later = [subscriber, delay](std::function<void()> job) {
            subscriber.add(Scheduler::mainThread().scheduleAfter(delay, std::move(job)));
        };
        subscriber.add(download.subscribe(
            [value](const QImage &image) { *value = image; },
            [later, subscriber](const Error &error) { later([subscriber, error] { subscriber.sendError(error); }); },
            [later, subscriber, value] {
                later([subscriber, value] {
                    // If the download completed without a value, only the completion is sent.
                    if (*value)
                        subscriber.sendNext(**value);
                    subscriber.sendCompleted();
                });
            }));
    });
}

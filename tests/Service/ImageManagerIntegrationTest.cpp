/*
 * Checks ImageManager's image signals end to end against a local test cloud. A lookup by address
 * reads the data cache's disk and memory levels and falls back to a download. A download stores
 * what it gets under its address. The fixture reaches the shared data cache through CacheManager,
 * serves single-colour PNGs, counts requests per picture path and decodes the same PNG bytes for
 * comparison. Each test records a signal, waits for it to end, then checks the delivered images,
 * completion, the thread of delivery and how many requests reached the cloud.
 */
#include "Service/ImageManager.h"

#include "Platform/DiskCache.h"
#include "Platform/KeyValueCache.h"
#include "Service/CacheManager.h"
#include "Utils/CacheEntries/DiskCacheEntries.h"
#include "Utils/CacheEntries/KeyValueCacheEntries.h"
#include "devcloud/PictureEndpoints.h"
#include "support/CacheFolder.h"
#include "support/CloudTest.h"
#include "support/SignalRecorder.h"

#include <QFile>
#include <QFileInfo>

namespace {
class ImageManagerTest : public CloudTest
{
protected:
    // Tests seed and inspect the same cache instance the manager reads, so a picture stored here
    // is what rac_imageForUrl can find.
    static KeyValueCache &dataCache() { return *CacheManager::sharedManager().dataCache(); }

    // Serves a new picture of one colour; answers its address.
    static QString servePicture(const QString &name, const QColor &colour)
    {
        // The address is returned as text because the manager and the cache both key pictures by
        // that string.
        return cloud().pictures().add(name, devcloud::PictureEndpoints::makePng(colour)).toString();
    }

    // Counts the requests the cloud logged for "pic/" + name, so the result is the number of
    // downloads of that one picture, or 0 when none happened.
    static qsizetype downloadsOf(const QString &name) { return cloud().requestsTo("pic/" + name).size(); }

    static QImage picture(const QColor &colour)
    {
        // Decodes the very bytes the cloud serves, so equality with a delivered image shows the
        // picture came through unchanged.
        return QImage::fromData(devcloud::PictureEndpoints::makePng(colour));
    }
};
} // namespace

TEST_F(ImageManagerTest, ACachedPictureComesWithoutARequestAndStaysInMemory)
{
    // The address is never added to the cloud, so any image delivered for it can only come from
    // the cache.
    const QString url = cloud().pictures().url("cached-only.png").toString(); // not served
    KeyValueCacheEntries::setImageForKey(dataCache(), picture(Qt::blue), url);
    // Dropping the memory level leaves the entry only on disk, so the first lookup has to read and
    // decode it there.
    dataCache().purgeMemory();

    SignalRecorder<QImage> first(ImageManager::rac_imageForUrl(url));
    ASSERT_TRUE(first.waitForEnd());
    ASSERT_EQ(first.values().size(), 1);
    EXPECT_EQ(first.values().first(), picture(Qt::blue));
    EXPECT_TRUE(first.completed());
    EXPECT_TRUE(first.allOnMainThread());
    EXPECT_EQ(downloadsOf("cached-only.png"), 0);
    // The lookup decoded it once; the memory level now holds the picture.
    EXPECT_EQ(dataCache().memoryCache().objectForKey(url).typeId(), QMetaType::QImage);

    // The second lookup is answered from the memory level that the first one filled.
    SignalRecorder<QImage> second(ImageManager::rac_imageForUrl(url));
    ASSERT_TRUE(second.waitForEnd());
    EXPECT_EQ(second.values(), QList<QImage>{picture(Qt::blue)});
    EXPECT_TRUE(second.allOnMainThread());
}

TEST_F(ImageManagerTest, TheLookupRunsAtTheCallAndIsReplayed)
{
    const QString url = cloud().pictures().url("looked-up.png").toString(); // not served
    KeyValueCacheEntries::setImageForKey(dataCache(), picture(Qt::cyan), url);
    dataCache().purgeMemory();

    // The signal is held without a subscriber to show the lookup is eager: it runs at this call.
    const Signal<QImage> signal = ImageManager::rac_imageForUrl(url);
    // Nobody has subscribed, yet the lookup has read the disk level (which
    // fills the memory level).
    ASSERT_TRUE(waitUntil([&url] { return dataCache().memoryCache().objectForKey(url).isValid(); }));
    // Once the entry is removed, a fresh lookup could not find it, so the cyan image each
    // subscriber gets below must be the result captured at the call and replayed.
    dataCache().removeObjectForKey(url);

    // Subscribers get what the lookup found at the call.
    for (int i = 0; i < 2; ++i) {
        SignalRecorder<QImage> recorder(signal);
        ASSERT_TRUE(recorder.waitForEnd());
        EXPECT_EQ(recorder.values(), QList<QImage>{picture(Qt::cyan)});
        EXPECT_TRUE(recorder.allOnMainThread());
    }
    // Zero downloads: neither replay fell back to the network.
    EXPECT_EQ(downloadsOf("looked-up.png"), 0);
}

TEST_F(ImageManagerTest, AMissDownloadsOncePerSubscriberAndStoresThePicture)
{
    const QString url = servePicture("fresh.png", Qt::darkGreen);
    const Signal<QImage> signal = ImageManager::rac_imageForUrl(url);
    // Both recorders subscribe to one signal; the cache lookup is shared, but its miss sends each
    // subscriber into its own download, hence the count of 2 below.
    SignalRecorder<QImage> first(signal);
    SignalRecorder<QImage> second(signal);
    ASSERT_TRUE(first.waitForEnd());
    ASSERT_TRUE(second.waitForEnd());
    for (const SignalRecorder<QImage> *recorder : {&first, &second}) {
        EXPECT_EQ(recorder->values(), QList<QImage>{picture(Qt::darkGreen)});
        EXPECT_TRUE(recorder->completed());
        EXPECT_TRUE(recorder->allOnMainThread());
    }
    // One shared lookup found nothing, so each subscriber downloaded.
    EXPECT_EQ(downloadsOf("fresh.png"), 2);

    // The picture is kept under its address, also for the next launch.
    SignalRecorder<QImage> later(ImageManager::rac_imageForUrl(url));
    ASSERT_TRUE(later.waitForEnd());
    EXPECT_EQ(later.values(), QList<QImage>{picture(Qt::darkGreen)});
    // Still 2: the third lookup was answered by the cache the downloads filled.
    EXPECT_EQ(downloadsOf("fresh.png"), 2);
    // The directory's last segment and its parent rebuild a separate DiskCache on the same folder,
    // as a restarted process would, so the picture must have been written to disk, not only kept
    // in memory.
    const QFileInfo folder(dataCache().diskCache().cacheDirectory());
    DiskCache nextLaunch(folder.fileName(), folder.path());
    EXPECT_EQ(DiskCacheEntries::imageForKey(nextLaunch, url), picture(Qt::darkGreen));
}

TEST_F(ImageManagerTest, FailuresDeliverNothingAndStoreNothing)
{
    // Answers 200 with an image content type but an HTML body, so the request succeeds and only
    // decoding can fail.
    cloud().addRoute("GET", "pic/not-a-picture.png", [](const devcloud::CloudRequest &) {
        return devcloud::CloudReply{200, "image/png", "<html>oops</html>", {}};
    });
    // Three kinds of failure: a picture the cloud does not have, bytes that are no picture, and a
    // port where the connection is refused.
    const QStringList urls = {
        cloud().pictures().url("missing.png").toString(),        // 404
        cloud().pictures().url("not-a-picture.png").toString(),  // bytes that are no picture
        QStringLiteral("http://127.0.0.1:1/refused.png"),         // nobody listens
    };
    for (const QString &url : urls) {
        SignalRecorder<QImage> recorder(ImageManager::rac_imageForUrl(url));
        ASSERT_TRUE(recorder.waitForEnd()) << qPrintable(url);
        ASSERT_EQ(recorder.values().size(), 1) << qPrintable(url);
        // A lookup turns every failure into one null image and a normal completion, never an
        // error.
        EXPECT_TRUE(recorder.values().first().isNull()) << qPrintable(url);
        EXPECT_TRUE(recorder.completed()) << qPrintable(url);
        EXPECT_FALSE(recorder.error()) << qPrintable(url);
        EXPECT_TRUE(recorder.allOnMainThread()) << qPrintable(url);
        // Nothing is written under the address's disk key, so a failure leaves no entry for later
        // lookups.
        EXPECT_FALSE(QFile::exists(dataCache().diskCache().fileUrlForKey(url))) << qPrintable(url);
    }
    // One request each, so a failed download is not retried; the refused address never reaches the
    // cloud and has no count.
    EXPECT_EQ(downloadsOf("missing.png"), 1);
    EXPECT_EQ(downloadsOf("not-a-picture.png"), 1);

    // The download itself reports why.
    SignalRecorder<QImage> download(ImageManager::rac_downloadImageForURLStr(urls[1]));
    ASSERT_TRUE(download.waitForEnd());
    // Unlike the lookup, the download passes its failure on as an error, NotAnImage in
    // ImageManager's domain for the HTML bytes.
    ASSERT_TRUE(download.error());
    EXPECT_EQ(download.error()->domain, ImageManager::ErrorDomain);
    EXPECT_EQ(download.error()->code, ImageManager::NotAnImage);
}

TEST_F(ImageManagerTest, AMissingAddressDeliversNothingWithoutARequest)
{
    // An empty address yields a single null image; the check on every logged request, not just
    // picture paths, shows nothing was sent.
    SignalRecorder<QImage> recorder(ImageManager::rac_imageForUrl(QString()));
    ASSERT_TRUE(recorder.waitForEnd());
    ASSERT_EQ(recorder.values().size(), 1);
    EXPECT_TRUE(recorder.values().first().isNull());
    EXPECT_TRUE(recorder.allOnMainThread());
    EXPECT_TRUE(cloud().requests().isEmpty());
}

TEST_F(ImageManagerTest, TheDownloadStartsAtTheCallAndServesEverySubscriber)
{
    const QString url = servePicture("eager.png", Qt::darkRed);
    const Signal<QImage> download = ImageManager::rac_downloadImageForURLStr(url);
    // The request is logged before anyone subscribes, so the download starts at the call.
    ASSERT_TRUE(waitUntil([] { return downloadsOf("eager.png") == 1; }));
    SignalRecorder<QImage> first(download);
    SignalRecorder<QImage> second(download);
    ASSERT_TRUE(first.waitForEnd());
    ASSERT_TRUE(second.waitForEnd());
    EXPECT_EQ(first.values(), QList<QImage>{picture(Qt::darkRed)});
    EXPECT_EQ(second.values(), QList<QImage>{picture(Qt::darkRed)});
    // Both subscribers were served by that one request.
    EXPECT_EQ(downloadsOf("eager.png"), 1);
    // A finished download also stores the picture in the data cache under its address.
    EXPECT_EQ(KeyValueCacheEntries::imageForKey(dataCache(), url), picture(Qt::darkRed));
}

TEST_F(ImageManagerTest, TheDelayedDownloadSkipsTheCacheAndStillArrives)
{
    const QString url = servePicture("delayed.png", Qt::magenta);
    // Grey is cached under an address the cloud serves as magenta, so receiving magenta proves the
    // cache was skipped.
    KeyValueCacheEntries::setImageForKey(dataCache(), picture(Qt::gray), url);
    // A maximum of 0.0 and one of 0.05 both end in a delivered picture.
    for (const double maxDelay : {0.0, 0.05}) {
        SignalRecorder<QImage> recorder(ImageManager::rac_imageForUrlWithMaxRandomDelay(url, maxDelay));
        ASSERT_TRUE(recorder.waitForEnd()) << maxDelay;
        EXPECT_EQ(recorder.values(), QList<QImage>{picture(Qt::magenta)}) << maxDelay;
        EXPECT_TRUE(recorder.completed());
        EXPECT_TRUE(recorder.allOnMainThread());
    }
    // One download per call: this path never answers from the cache.
    EXPECT_EQ(downloadsOf("delayed.png"), 2);
}

#include "UI/Main/LaunchViewController.h"

#include "Platform/KeyValueCache.h"
#include "Service/CacheManager.h"
#include "Service/NetworkManager.h"
#include "Service/RestReply.h"
#include "Service/RestRequest.h"
#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/BundleImage.h"
#include "Utils/CacheEntries/DiskCacheEntries.h"
#include "Utils/CacheEntries/KeyValueCacheEntries.h"
#include "ui_LaunchViewController.h"

#include <QJsonArray>
#include <QPointer>

const QString LaunchViewController::kLaunchImageKey = QStringLiteral("launchImage");

LaunchViewController::LaunchViewController(CacheManager &cache, NetworkManager &network, ImageLoader loadImage,
                                           QWidget *parent)
    : ViewController(parent)
    , m_cache(cache)
    , m_network(network)
    , m_loadImage(std::move(loadImage))
    , ui(std::make_unique<Ui::LaunchViewController>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("LaunchViewController"));
    // Decoded at the size the window opens at (this screen is not laid out
    // yet): the first frame waits for it, and the full picture is four times
    // the pixels.
    ui->backgroundView->setImage(
        BundleImage::imageNamedToCover(QStringLiteral("launch_bg.jpg"), AppWindow::kDefaultSize));
}

LaunchViewController::~LaunchViewController() = default;

ImageView *LaunchViewController::imageView() const
{
    return ui->imageView;
}

bool LaunchViewController::event(QEvent *event)
{
    if (event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        // Queued behind the rest of this frame: the request sets up the
        // network stack, and a refusal, which comes back at once, reads the
        // kept picture; the launch background shows without either.
        QMetaObject::invokeMethod(this, &LaunchViewController::loadBackGroundView, Qt::QueuedConnection);
    }
    return ViewController::event(event);
}

void LaunchViewController::loadBackGroundView()
{
    const QString address = RestRequest::baseURL().toString() + QStringLiteral("api/app-image/start/get");
    // The service outlives the screen and the load.
    CacheManager *keep = &m_cache;
    const Signal<QImage> picture =
        m_network.fileClient().rac_GET(address).flattenMap([keep, loadImage = m_loadImage](const QJsonObject &reply) {
            const QJsonArray images = reply.value(QStringLiteral("images")).toArray();
            if (RestReply::rc(reply) != 0 || images.isEmpty())
                return Signal<QImage>::error(Error{QString(), 0, QString()});
            // Shown once a launch: kept on disk for the next one, not in
            // the data cache's memory for the rest of this one (a full
            // screen of pixels).
            const QString url = images.first().toString();
            return loadImage(url).doNext([keep, url](const QImage &) {
                if (KeyValueCache *cache = keep->dataCache())
                    cache->memoryCache().removeObjectForKey(url);
            });
        });
    // Not bound to this screen (see below): it checks by hand that the
    // screen is still there.
    QPointer<LaunchViewController> self(this);
    const Disposable load = picture.subscribe(
        [self, keep](const QImage &image) {
            if (!image.isNull()) {
                if (KeyValueCache *cache = keep->dataCache())
                    keepForNextLaunch(*cache, image);
            }
            if (self)
                self->imageView()->setImage(image);
        },
        [self](const Error &) {
            if (self)
                self->showCachedImage();
        });
    // The picture is stored for the next launch even after this screen has
    // gone: the window keeps the load, when there is one.
    if (AppWindow *window = AppWindow::of(this))
        window->keepWhileOpen(load);
    else
        holdSubscription(load);
}

void LaunchViewController::showCachedImage()
{
    KeyValueCache *cache = m_cache.dataCache();
    if (!cache)
        return;
    const Signal<QImage> cached = Signal<QImage>([cache](const Subscriber<QImage> &subscriber) {
        KeyValueCacheEntries::imageForKeyBlock(*cache, kLaunchImageKey,
                                               [subscriber](KeyValueCache *, const QString &, const QVariant &object) {
                                                   subscriber.sendNext(object.metaType() == QMetaType::fromType<QImage>()
                                                                           ? object.value<QImage>()
                                                                           : QImage::fromData(object.toByteArray()));
                                                   subscriber.sendCompleted();
                                               });
    });
    subscribe(cached, [this](const QImage &image) { imageView()->setImage(image); });
}

void LaunchViewController::keepForNextLaunch(KeyValueCache &cache, const QImage &image)
{
    // Encoding a full screen of pixels takes longer than a frame: on the
    // cache's queue, while the window goes on drawing. The cache finishes
    // its queued work before it goes.
    cache.queue().async([&cache, image] {
        KeyValueCacheEntries::setFileDataForKeyBlock(
            cache, DiskCacheEntries::pngData(image), kLaunchImageKey,
            [](KeyValueCache *written, const QString &key, const QVariant &) {
                written->memoryCache().removeObjectForKey(key);
            });
    });
}

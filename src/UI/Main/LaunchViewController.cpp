#include "UI/Main/LaunchViewController.h"

#include "Platform/KeyValueCache.h"
#include "Service/CacheManager.h"
#include "Service/ImageManager.h"
#include "Service/NetworkManager.h"
#include "Service/RestReply.h"
#include "Service/RestRequest.h"
#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/BundleImage.h"
#include "Utils/CacheEntries/KeyValueCacheEntries.h"
#include "ui_LaunchViewController.h"

#include <QJsonArray>
#include <QPointer>

const QString LaunchViewController::kLaunchImageKey = QStringLiteral("launchImage");

LaunchViewController::LaunchViewController(QWidget *parent)
    : ViewController(parent), ui(std::make_unique<Ui::LaunchViewController>())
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

void LaunchViewController::viewDidLoad()
{
    loadBackGroundView();
}

void LaunchViewController::loadBackGroundView()
{
    const QString address = RestRequest::baseURL().toString() + QStringLiteral("api/app-image/start/get");
    const Signal<QImage> picture =
        NetworkManager::sharedManager().fileClient().rac_GET(address).flattenMap([](const QJsonObject &reply) {
            const QJsonArray images = reply.value(QStringLiteral("images")).toArray();
            if (RestReply::rc(reply) != 0 || images.isEmpty())
                return Signal<QImage>::error(Error{QString(), 0, QString()});
            // Shown once a launch: kept on disk for the next one, not in
            // the data cache's memory for the rest of this one (a full
            // screen of pixels).
            const QString url = images.first().toString();
            return ImageManager::rac_imageForUrl(url).doNext([url](const QImage &) {
                if (KeyValueCache *cache = CacheManager::sharedManager().dataCache())
                    cache->memoryCache().removeObjectForKey(url);
            });
        });
    QPointer<LaunchViewController> self(this);
    const Disposable load = picture.subscribe(
        [self](const QImage &image) {
            if (!image.isNull()) {
                if (KeyValueCache *cache = CacheManager::sharedManager().dataCache()) {
                    KeyValueCacheEntries::setImageForKey(*cache, image, kLaunchImageKey);
                    cache->memoryCache().removeObjectForKey(kLaunchImageKey);
                }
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
    KeyValueCache *cache = CacheManager::sharedManager().dataCache();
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
    QPointer<LaunchViewController> self(this);
    holdSubscription(cached.deliverOn(Scheduler::mainThread()).subscribe([self](const QImage &image) {
        if (self)
            self->imageView()->setImage(image);
    }));
}

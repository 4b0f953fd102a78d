#pragma once

#include "UI/Foundation/ViewController.h"
#include "UI/Kit/ImageLoader.h"

#include <memory>

class CacheManager;
class KeyValueCache;
class QImage;
class ImageView;
class NetworkManager;
namespace Ui {
class LaunchViewController;
}

// The window's first screen: a full-screen start picture that the REST
// service chooses, over the bundle's launch background, for at least 2
// seconds and as long as the automatic login takes. The picture shown is
// kept in the data cache ("launchImage") for the next launch; when the
// service has none to give, that kept picture shows instead.
class LaunchViewController : public ViewController
{
    Q_OBJECT
public:
    static const QString kLaunchImageKey;

    // cache: where the picture is kept; network: where it is asked for;
    // loadImage: the picture at the address the service gives.
    LaunchViewController(CacheManager &cache, NetworkManager &network, ImageLoader loadImage, QWidget *parent = nullptr);
    ~LaunchViewController() override;

    ImageView *imageView() const;

    // Stores the picture under kLaunchImageKey for the next launch, encoded
    // and written off the main thread, and not kept in memory.
    static void keepForNextLaunch(KeyValueCache &cache, const QImage &image);

protected:
    bool event(QEvent *event) override;

private:
    // Asks the service for the start picture; runs once, after the screen's
    // first frame. The picture is stored even when it comes after the screen
    // has gone.
    void loadBackGroundView();
    void showCachedImage();

    CacheManager &m_cache;
    NetworkManager &m_network;
    ImageLoader m_loadImage;
    bool m_painted = false;
    std::unique_ptr<Ui::LaunchViewController> ui;
};

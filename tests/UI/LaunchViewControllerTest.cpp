// The launch screen's start picture against the REST stand-in: shown and
// kept on disk for the next launch, the kept one when the service has none, and kept
// even when the picture comes after the screen has gone; asked for only once
// the screen's first frame is drawn.
#include "Platform/KeyValueCache.h"
#include "Service/CacheManager.h"
#include "Service/ImageManager.h"
#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/ImageView.h"
#include "UI/Main/LaunchViewController.h"
#include "Utils/CacheEntries/KeyValueCacheEntries.h"
#include "devcloud/PictureEndpoints.h"
#include "support/CloudTest.h"
#include "support/EventLoop.h"
#include "support/WidgetHelpers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QImageReader>
#include <QNetworkReply>
#include <QResource>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

const QString startPath = QStringLiteral("api/app-image/start/get");

QImage picture(const QColor &colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Notes the launch screen's first paint, and whether the picture was asked
// for by then: a request in flight is a reply of the application's network
// manager.
class LaunchFirstPaint : public QObject
{
public:
    LaunchFirstPaint() { qApp->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == QStringLiteral("LaunchViewController")
            && !painted) {
            painted = true;
            const QList<QNetworkReply *> replies = qApp->findChildren<QNetworkReply *>();
            askedBeforePaint = std::any_of(replies.begin(), replies.end(), [](const QNetworkReply *reply) {
                return reply->url().path().endsWith(startPath);
            });
        }
        return false;
    }
    bool painted = false;
    bool askedBeforePaint = false;
};

class LaunchScreen : public CloudTest
{
protected:
    void TearDown() override
    {
        window.reset();
        processPostedEvents();
        CloudTest::TearDown();
    }

    KeyValueCache &dataCache() { return *services().cache().dataCache(); }

    LaunchViewController *showLaunch()
    {
        window = std::make_unique<AppWindow>();
        auto *launch = new LaunchViewController(services().cache(), services().network(), &ImageManager::rac_imageForUrl);
        window->setRootViewController(launch);
        window->makeKeyAndVisible();
        return launch;
    }

    QImage stored() { return KeyValueCacheEntries::imageForKey(dataCache(), LaunchViewController::kLaunchImageKey); }

    std::unique_ptr<AppWindow> window;
};

TEST_F(LaunchScreen, ShowsTheServicesPictureAndKeepsIt)
{
    LaunchViewController *launch = showLaunch();
    ASSERT_TRUE(waitUntil([&] { return !launch->imageView()->image().isNull(); }));
    EXPECT_EQ(launch->imageView()->image().size(), QSize(640, 1136));
    // Kept on disk only: the memory level holds no copy of its pixels.
    EXPECT_LT(dataCache().memoryCache().totalCost(), 640 * 1136 * 4);
    ASSERT_TRUE(waitUntil([&] { return !stored().isNull(); }));
    EXPECT_EQ(stored().size(), QSize(640, 1136));
    EXPECT_EQ(cloud().requestsTo(startPath).size(), 1);
}

TEST_F(LaunchScreen, ShowsTheKeptPictureWhenTheServiceHasNone)
{
    const QImage kept = picture(Qt::green);
    struct Row
    {
        const char *name;
        devcloud::CloudReply reply;
    };
    const Row rows[] = {
        {"another rc", devcloud::CloudReply::rc(1)},
        {"no images", devcloud::CloudReply::json({{QStringLiteral("rc"), 0}, {QStringLiteral("images"), QJsonArray()}})},
        {"images missing", devcloud::CloudReply::json({{QStringLiteral("rc"), 0}})},
        {"transport failure", {500, "text/plain", "", {}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        KeyValueCacheEntries::setImageForKey(dataCache(), kept, LaunchViewController::kLaunchImageKey);
        cloud().replyWith(startPath, row.reply);
        LaunchViewController *launch = showLaunch();
        ASSERT_TRUE(waitUntil([&] { return !launch->imageView()->image().isNull(); }));
        EXPECT_EQ(launch->imageView()->image().pixelColor(0, 0), QColor(Qt::green));
        window.reset();
    }
}

TEST_F(LaunchScreen, AnUnloadablePictureShowsNothingAndKeepsTheKeptOne)
{
    KeyValueCacheEntries::setImageForKey(dataCache(), picture(Qt::green), LaunchViewController::kLaunchImageKey);
    const QUrl missing = cloud().pictures().url(QStringLiteral("missing.png"));
    cloud().replyWith(startPath, devcloud::CloudReply::json({{QStringLiteral("rc"), 0},
                                                             {QStringLiteral("images"), QJsonArray{missing.toString()}}}));
    LaunchViewController *launch = showLaunch();
    ASSERT_TRUE(waitUntil([&] { return !cloud().requestsTo(QStringLiteral("pic/missing.png")).isEmpty(); }));
    processPostedEvents();
    EXPECT_TRUE(launch->imageView()->image().isNull());
    EXPECT_EQ(stored().pixelColor(0, 0), QColor(Qt::green));
}

TEST_F(LaunchScreen, PictureIsKeptEvenAfterTheRootChanged)
{
    LaunchFirstPaint paint;
    QPointer<LaunchViewController> launch = showLaunch();
    // The picture is asked for once the screen is drawn (a call queued
    // behind the frame); the root changes as soon as the request has gone,
    // before its answer is read, and the screen goes.
    ASSERT_TRUE(waitUntil([&] { return paint.painted; }));
    ASSERT_TRUE(waitUntil([&] { return !cloud().requestsTo(startPath).isEmpty(); }));
    window->setRootViewController(new ViewController);
    processDeferredDeletes();
    ASSERT_TRUE(launch.isNull());
    ASSERT_TRUE(waitUntil([&] { return !stored().isNull(); }));
    EXPECT_EQ(stored().size(), QSize(640, 1136));
}

TEST_F(LaunchScreen, ThePictureIsAskedForAfterTheFirstFrame)
{
    // The request sets up the network stack and, refused, reads the kept
    // picture: the launch background's first frame waits for neither.
    LaunchFirstPaint paint;
    showLaunch();
    ASSERT_TRUE(waitUntil([&] { return paint.painted; }));
    EXPECT_FALSE(paint.askedBeforePaint) << "asked for before the first frame";
    EXPECT_TRUE(waitUntil([&] { return !cloud().requestsTo(startPath).isEmpty(); })) << "never asked for";
}

} // namespace

TEST_F(LaunchScreen, TheBackgroundIsDecodedAtTheWindowsPixels)
{
    LaunchViewController *launch = showLaunch();
    auto *background = launch->findChild<ImageView *>(QStringLiteral("backgroundView"));
    ASSERT_NE(background, nullptr);
    const QImage shown = background->image();
    ASSERT_FALSE(shown.isNull());
    // Covers the window, one side fitting it: not the bundle's 640 x 1136.
    const QSize window = this->window->size() * this->window->devicePixelRatio();
    EXPECT_GE(shown.width(), window.width());
    EXPECT_GE(shown.height(), window.height());
    EXPECT_TRUE(shown.width() == window.width() || shown.height() == window.height())
        << shown.width() << " x " << shown.height();
}

TEST_F(LaunchScreen, TheBackgroundComesBakedForTheOpeningSizeWithTheDecodedPixels)
{
    LaunchViewController *launch = showLaunch();
    ASSERT_EQ(window->devicePixelRatio(), 1.0);
    // The first frame copies it instead of loading the JPEG plugin and
    // decoding: the build bakes it for the size the window opens at.
    EXPECT_TRUE(QResource(QStringLiteral(":/baked/launch_bg.jpg@%1x%2")
                              .arg(AppWindow::kDefaultSize.width())
                              .arg(AppWindow::kDefaultSize.height()))
                    .isValid())
        << "no picture baked for the window's opening size";
    // What the JPEG decodes to at that size, pixel for pixel.
    QImageReader reader(QStringLiteral(":/images/launch_bg.jpg"));
    reader.setScaledSize(reader.size().scaled(AppWindow::kDefaultSize, Qt::KeepAspectRatioByExpanding));
    const QImage decoded = reader.read();
    ASSERT_FALSE(decoded.isNull());
    const QImage shown = launch->findChild<ImageView *>(QStringLiteral("backgroundView"))->image();
    EXPECT_EQ(shown.size(), decoded.size());
    EXPECT_EQ(shown.convertToFormat(decoded.format()), decoded);
}

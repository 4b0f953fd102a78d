// Texts drawn into the bundle's pictures, read where a user reads them: on
// the rendered launch screen and guide pages, each against what the picture
// draws behind it, reaches WCAG AA's 4.5:1.
#include "Service/ImageManager.h"
#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/ImageView.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Guide/GuideViewController.h"
#include "UI/Main/LaunchViewController.h"
#include "UI/Startup/SceneRegistry.h"
#include "devcloud/CloudReply.h"
#include "support/CloudTest.h"
#include "support/EventLoop.h"
#include "support/InstalledScreenServices.h"
#include "support/TextContrast.h"
#include "support/WidgetHelpers.h"

#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace readable_pictures {

// Where the part area of a picture (in its own pixels, pictureSize) lies
// in window, as view draws it.
QRect pictureAreaIn(const QWidget *window, const ImageView *view, const QSize &pictureSize, const QRect &area)
{
    const QRectF drawn = view->imageRect();
    const qreal sx = drawn.width() / pictureSize.width();
    const qreal sy = drawn.height() / pictureSize.height();
    const QRectF inView(drawn.left() + area.left() * sx, drawn.top() + area.top() * sy, area.width() * sx,
                        area.height() * sy);
    const QRect shown = inView.toAlignedRect().intersected(view->rect());
    return QRect(view->mapTo(window, shown.topLeft()), shown.size());
}

// A line of a picture: its name and where it lies in the picture's pixels.
struct Line
{
    const char *name;
    QRect area;
};

void expectReadable(const QImage &shown, const QRect &area)
{
    ASSERT_FALSE(area.isEmpty());
    const TextColours colours = textColoursIn(shown, area);
    EXPECT_GE(colours.contrast(), kReadable)
        << colours.text.name().toStdString() << " on " << colours.background.name().toStdString();
}

class ReadablePictures : public CloudTest
{
protected:
    void TearDown() override
    {
        window.reset();
        processDeferredDeletes();
        CloudTest::TearDown();
    }

    std::unique_ptr<AppWindow> window;
};

// The launch screen's own background, as the very first launch shows it
// (the service has no start picture).
TEST_F(ReadablePictures, TheLaunchScreensWordsRead)
{
    cloud().replyWith(QStringLiteral("api/app-image/start/get"),
                      devcloud::CloudReply::json(QJsonObject{{QStringLiteral("rc"), 1}}));
    window = std::make_unique<AppWindow>();
    auto *launch = new LaunchViewController(services().cache(), services().network(), &ImageManager::rac_imageForUrl);
    window->setRootViewController(launch);
    window->makeKeyAndVisible();
    ASSERT_TRUE(waitUntilInView(window.get()));
    ASSERT_TRUE(waitUntil([&] { return cloud().requestsTo(QStringLiteral("api/app-image/start/get")).size() == 1; }));
    processPostedEvents();
    auto *background = findWidget<ImageView>(launch, QStringLiteral("backgroundView"));
    ASSERT_NE(background, nullptr);
    const QImage shown = screenshot(window.get());
    const Line lines[] = {
        {"name", QRect(180, 740, 280, 90)},
        {"slogan", QRect(200, 846, 240, 44)},
    };
    for (const Line &line : lines) {
        SCOPED_TRACE(line.name);
        expectReadable(shown, pictureAreaIn(window.get(), background, QSize(640, 1136), line.area));
    }
}

// Each guide page's title and subtitle, the page brought into view.
TEST_F(ReadablePictures, TheGuidePagesWordsRead)
{
    window = std::make_unique<AppWindow>();
    auto *guide = static_cast<GuideViewController *>(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("GuideViewController"), QStringLiteral("Guide")));
    window->setRootViewController(new NavigationController(guide));
    window->makeKeyAndVisible();
    ASSERT_TRUE(waitUntilInView(window.get()));
    const Line lines[] = {
        {"title", QRect(140, 736, 360, 64)},
        {"subtitle", QRect(60, 812, 520, 40)},
    };
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        guide->scrollView()->horizontalScrollBar()->setValue(page * guide->pageWidth());
        processPostedEvents();
        auto *view = findWidget<ImageView>(guide, QStringLiteral("page%1").arg(page));
        ASSERT_NE(view, nullptr);
        const QImage shown = screenshot(window.get());
        for (const Line &line : lines) {
            SCOPED_TRACE(line.name);
            expectReadable(shown, pictureAreaIn(window.get(), view, QSize(640, 1136), line.area));
        }
    }
}

} // namespace readable_pictures

// A new user's first start: the launch screen, the guide turned by a swipe
// and by its dots, the login screen, a wrong password, then the demo account
// and the main screen with its live kettle.
#include "Journey/JourneyTest.h"

#include "Service/Kettle.h"
#include "Service/KettleType.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Guide/GuideViewController.h"
#include "UI/Main/IdleStatusView.h"
#include "UI/Kit/PageControl.h"
#include "UI/Kit/StatusRoundView.h"
#include "UI/Main/HasKettlesViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QScrollBar>

namespace {

// The middle of the page's dot (seven points wide, nine apart, centred).
QPoint dotOfPage(const PageControl *dots, int page)
{
    const int pages = dots->numberOfPages();
    const int total = pages * 7 + (pages - 1) * 9;
    return {(dots->width() - total) / 2 + page * 16 + 3, dots->height() / 2};
}

// Whether a pixel can be paint laid over some background: each channel lies
// between the paint over black and the paint over white.
bool isPaintedWith(const QColor &seen, const QColor &paint)
{
    const double alpha = paint.alphaF();
    const auto fits = [alpha](int shown, int painted) {
        const double overBlack = alpha * painted;
        return shown >= overBlack - 2 && shown <= overBlack + (1 - alpha) * 255 + 2;
    };
    return fits(seen.red(), paint.red()) && fits(seen.green(), paint.green()) && fits(seen.blue(), paint.blue());
}

using FirstLaunch = JourneyTest;

TEST_F(FirstLaunch, GuideThenAWrongPasswordThenTheDemoAccountReachesTheLiveKettle)
{
    // The guide follows the launch screen, without a bar.
    passLaunchTime();
    ASSERT_TRUE(waitForScreen(QStringLiteral("GuideViewController")));
    auto *guide = qobject_cast<GuideViewController *>(screenOnTop());
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(shownStack()->isNavigationBarHidden());
    QScrollBar *pages = guide->scrollView()->horizontalScrollBar();
    const int pageWidth = window()->width();
    EXPECT_EQ(guide->pageControl()->currentPage(), 0);
    EXPECT_EQ(pages->value(), 0);

    // A swipe to the left turns to the next page, and it comes to rest there.
    QWidget *viewport = guide->scrollView()->viewport();
    drag(viewport, QPoint(pageWidth - 40, 300), QPoint(40, 300), 20);
    EXPECT_TRUE(waitUntil([&] { return settled() && pages->value() % pageWidth == 0 && pages->value() > 0; }))
        << "the guide rests at " << pages->value();
    const int swipedTo = pages->value() / pageWidth;
    EXPECT_EQ(guide->pageControl()->currentPage(), swipedTo);

    // The first dot turns back to the first page.
    click(guide->pageControl(), dotOfPage(guide->pageControl(), 0));
    EXPECT_TRUE(waitUntil([&] { return settled() && pages->value() == 0; })) << "the guide rests at " << pages->value();
    EXPECT_EQ(guide->pageControl()->currentPage(), 0);
    // The last dot turns to the last page.
    click(guide->pageControl(), dotOfPage(guide->pageControl(), 2));
    EXPECT_TRUE(waitUntil([&] { return settled() && pages->value() == 2 * pageWidth; }))
        << "the guide rests at " << pages->value();
    EXPECT_EQ(guide->pageControl()->currentPage(), 2);

    // 登录: the login screen, with the bar and a usable button.
    click(guide->btnLogin());
    ASSERT_TRUE(waitForScreen(QStringLiteral("LoginViewController")));
    EXPECT_FALSE(shownStack()->isNavigationBarHidden());
    EXPECT_TRUE(isEnabled(QStringLiteral("btnLogin")));
    EXPECT_TRUE(cloud().requestsTo(QStringLiteral("casAuth/loginFromApp")).isEmpty());

    // A wrong password: the service's reason, and the user stays.
    ASSERT_NO_FATAL_FAILURE(retype(shown<QLineEdit>(QStringLiteral("txtAccount")), QString::fromLatin1(demoMobile)));
    ASSERT_NO_FATAL_FAILURE(retype(shown<QLineEdit>(QStringLiteral("txtPassword")), QStringLiteral("wrong-one")));
    click(shown<QAbstractButton>(QStringLiteral("btnLogin")));
    EXPECT_EQ(takeAlert(), "用户名或密码错误");
    EXPECT_EQ(cloud().requestsTo(QStringLiteral("casAuth/loginFromApp")).size(), 1);
    ASSERT_TRUE(waitForScreen(QStringLiteral("LoginViewController")));
    EXPECT_TRUE(isEnabled(QStringLiteral("btnLogin")));
    EXPECT_TRUE(cloud().requestsTo(QStringLiteral("api/device/get")).isEmpty());

    // The demo account: the main screen with the current kettle.
    ASSERT_NO_FATAL_FAILURE(signInOnLoginScreen(QString::fromLatin1(demoMobile), QString::fromLatin1(demoPassword)));
    EXPECT_EQ(cloud().requestsTo(QStringLiteral("casAuth/loginFromApp")).size(), 2);
    EXPECT_EQ(cloud().requestsTo(QStringLiteral("api/device/get")).size(), 1);
    MainViewController *main = mainScreen();
    ASSERT_NE(main, nullptr);
    const KettlePtr kettle = services().kettles().currentKettle();
    ASSERT_TRUE(kettle);
    ASSERT_TRUE(waitUntil([&] { return main->kettle() == kettle && kettle->isConnected(); }));
    EXPECT_EQ(barTitle(), kettle->name().value_or(QString()));
    EXPECT_TRUE(main->arrowImageView()->isVisible()) << "the title offers the other kettles";

    // Live: the panel shows what the kettle on the broker reports.
    HasKettlesViewController *home = main->hasKettlesVC();
    ASSERT_TRUE(home->isVisible());
    ASSERT_TRUE(idlePanel(home)->isVisible());
    devcloud::SimulatedKettle *onBroker = simulated.value(kettle->guid());
    ASSERT_NE(onBroker, nullptr);
    EXPECT_TRUE(waitUntil([&] { return idlePanel(home)->roundView()->temperature() == onBroker->temperature(); }));
    EXPECT_GT(onBroker->requests().size(), 0) << "the kettle was asked for its state";
    // The status panel shows the model's colour from the first main screen on.
    const QWidget *panel = panelArea(home);
    const QImage seen = screenshot(window());
    const QPoint corner = panel->mapTo(window(), QPoint(2, panel->height() - 3));
    EXPECT_TRUE(isPaintedWith(seen.pixelColor(corner), kettle->type()->backColor()))
        << "the panel shows " << seen.pixelColor(corner).name().toStdString() << " for the model's "
        << kettle->type()->backColor().name(QColor::HexArgb).toStdString();
    for (QWidget *button : {static_cast<QWidget *>(idlePanel(home)->btnBoil()),
                            static_cast<QWidget *>(idlePanel(home)->btnKeepWarm()),
                            static_cast<QWidget *>(idlePanel(home)->btnDechl())}) {
        EXPECT_TRUE(canReach(button)) << "the panel's buttons can be clicked";
    }
}

} // namespace

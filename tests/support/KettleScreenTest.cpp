/*
 * Fixture steps for the kettle screen tests. SetUp shows a fresh window over the broker fixture,
 * and TearDown answers leftover alerts and destroys things in order. The helpers sign in, load
 * kettles, open the registry, and drive alerts and sheets.
 */
#include "support/KettleScreenTest.h"

#include "Service/UserManager.h"
#include "UI/Foundation/FormSheetController.h"
#include "UI/Foundation/UIAlertView.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "support/EventLoop.h"
#include "support/WidgetHelpers.h"

#include <algorithm>
#include <QPointer>
#include <QTest>

const QString KettleScreenTest::demoMobile = QStringLiteral("13800138000");
const QString KettleScreenTest::demoEmail = QStringLiteral("demo@example.com");
const QString KettleScreenTest::demoPassword = QStringLiteral("kettle2024");

void KettleScreenTest::SetUp()
{
    // Returns early if the base set-up failed fatally, so no window is made.
    ASSERT_NO_FATAL_FAILURE(BrokerCloudTest::SetUp());
    window = std::make_unique<AppWindow>();
    window->makeKeyAndVisible();
}

void KettleScreenTest::TearDown()
{
    processPostedEvents();
    // Each open alert is answered with its first button; answering may open another, so the loop
    // repeats until none is visible.
    while (UIAlertView *alert = UIAlertViewEx::visibleAlert()) {
        // The QPointer turns null if answering deletes the alert, so the wait below never compares
        // against a dangling pointer.
        const QPointer<UIAlertView> answered(alert);
        answerAlert(alert->buttonTitles().constFirst());
        // An alert that stays could not be answered: the test has failed.
        if (!waitUntil([answered] { return !answered || UIAlertViewEx::visibleAlert() != answered; }, 2000))
            break;
    }
    // The window is destroyed first, then the posted events and deferred deletions it leaves are
    // run before the base fixture tears down.
    window.reset();
    processPostedEvents();
    processDeferredDeletes();
    BrokerCloudTest::TearDown();
}

void KettleScreenTest::signIn(const QString &account)
{
    const auto login = run(UserManager::defaultInstance().rac_loginWithAccountPassword(account, demoPassword));
    ASSERT_FALSE(login.error().has_value());
}

QList<KettlePtr> KettleScreenTest::loadKettles()
{
    const auto list = run(services().kettles().rac_readAllKettle());
    EXPECT_FALSE(list.error().has_value());
    // value(0) gives an empty list when the read produced no value.
    return list.values().value(0);
}

void KettleScreenTest::openRegistry()
{
    services().kettles().start();
    ASSERT_TRUE(waitUntil([this] { return services().kettles().isChannelOpen(); }));
}

NavigationController *KettleScreenTest::showInStack(ViewController *screen)
{
    auto *stack = new NavigationController(screen);
    window->setRootViewController(stack);
    processPostedEvents();
    return stack;
}

QString KettleScreenTest::takeAlert(const QString &button)
{
    UIAlertView *alert = waitForAlert();
    if (!alert)
        return QString();
    const QString message = alert->message();
    answerAlert(button);
    processPostedEvents();
    return message;
}

bool KettleScreenTest::noAlert()
{
    processPostedEvents();
    return UIAlertViewEx::visibleAlert() == nullptr;
}

void KettleScreenTest::clickWhereUnreachable(QWidget *target)
{
    QWidget *window = target->window();
    // The click is sent to the window's native handle at the target's centre, so Qt's hit test
    // picks the receiver rather than the target getting the event directly.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      target->mapTo(window, target->rect().center()));
}

bool KettleScreenTest::sheetsGone() const
{
    return waitUntil([this] {
        const QList<FormSheetController *> sheets = window->findChildren<FormSheetController *>();
        return std::none_of(sheets.cbegin(), sheets.cend(), [](const QWidget *sheet) { return sheet->isVisible(); });
    });
}

/*
 * Gives mode-screen tests a signed-in demo user, a visible window, and helpers that add kettles,
 * look up modes and work the mode selection's tabs and rows. SetUp signs in through the account
 * service before the window exists. simulate brings up a simulated kettle on the broker and opens
 * the registry's device channel, and show puts a navigation stack in the window. TearDown closes
 * the window and runs its queued events before the simulated kettle and the broker go.
 */
#include "support/ModeScreenCloud.h"

#include "Service/KettleManager.h"
#include "Service/UserManager.h"
#include "Service/WorkModeManager.h"
#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Kit/SwipeableCell.h"
#include "UI/Kit/UIScrollTabBar.h"
#include "UI/Mode/SelectModeViewController.h"
#include "devcloud/DeviceEndpoints.h"
#include "devcloud/SimulatedKettle.h"
#include "support/EventLoop.h"
#include "support/SignalRecorder.h"
#include "support/WidgetHelpers.h"

#include <QListWidget>
#include <QPushButton>

const QString ModeScreenCloud::soupKettleGuid = QStringLiteral("drev3433H100000000002");
const QString ModeScreenCloud::kettleGuid = QStringLiteral("drev3461H100000000001");

void ModeScreenCloud::signInDemoUser()
{
    const auto login = CloudTest::run(
        UserManager::defaultInstance().rac_loginWithAccountPassword(QStringLiteral("13800138000"),
                                                                    QStringLiteral("kettle2024")));
    ASSERT_FALSE(login.error().has_value());
}

KettlePtr ModeScreenCloud::addKettle(TestServices &services, const QString &guid)
{
    // The recorder is attached before the kettle is added, so an announcement sent during
    // addKettle or setCurrentKettle is not missed.
    SignalRecorder<QString> loaded(services.modes().sigModeLibraryLoaded().signal());
    auto kettle = std::make_shared<Kettle>();
    kettle->setGuid(guid);
    services.kettles().addKettle(kettle);
    services.kettles().setCurrentKettle(kettle);
    const QString type = kettle->type()->name();
    EXPECT_TRUE(waitUntil([&] { return loaded.values().contains(type); })) << type.toStdString();
    loaded.subscription().dispose();
    return kettle;
}

WorkModePtr ModeScreenCloud::modeOf(const KettlePtr &kettle, qint64 code)
{
    return WorkModeManager::defaultInstance().modeByCodeOfKettleType(code, kettle->type()->name());
}

void ModeScreenCloud::chooseTab(SelectModeViewController *screen, const QString &title)
{
    for (int i = 0; i < screen->scrollBar()->count(); ++i) {
        // Tabs are matched by their shown text, and the first match is clicked.
        if (screen->scrollBar()->itemAt(i)->text() == title) {
            click(screen->scrollBar()->itemAt(i));
            return;
        }
    }
    // Reached only when no tab has that title; the failure does not stop the test.
    ADD_FAILURE() << "no tab " << title.toStdString();
}

SwipeableCell *ModeScreenCloud::cellAt(const SelectModeViewController *screen, int row)
{
    QListWidgetItem *item = screen->tvMode()->item(row);
    // A row past the end, or one whose widget is not a SwipeableCell, gives null.
    return item ? qobject_cast<SwipeableCell *>(screen->tvMode()->itemWidget(item)) : nullptr;
}

void ModeScreenCloud::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(BrokerCloudTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(signInDemoUser());
    window = std::make_unique<AppWindow>();
    window->makeKeyAndVisible();
}

devcloud::SimulatedKettle &ModeScreenCloud::simulate(const KettlePtr &kettle)
{
    sim = std::make_unique<devcloud::SimulatedKettle>(kettle->guid(), kettle->type()->abbrName(),
                                                      devcloud::DeviceEndpoints::demoUser);
    EXPECT_TRUE(sim->start({broker().host(), broker().port(), broker().userName(), broker().password()}));
    EXPECT_TRUE(waitUntil([this] { return sim->isReady(); }));
    // The registry's channel is started only once the simulated kettle is ready; the test then
    // waits for the channel and for the kettle to count as connected.
    services().kettles().start();
    EXPECT_TRUE(waitUntil([this] { return services().kettles().isChannelOpen(); }));
    EXPECT_TRUE(waitUntil([kettle] { return kettle->isConnected(); }));
    return *sim;
}

void ModeScreenCloud::TearDown()
{
    // The window goes first, and its posted events and deferred deletes run before the simulated
    // kettle and the broker are torn down.
    window.reset();
    processPostedEvents();
    processDeferredDeletes();
    sim.reset();
    BrokerCloudTest::TearDown();
}

NavigationController *ModeScreenCloud::show(ViewController *root)
{
    navigation = new NavigationController(root);
    window->setRootViewController(navigation);
    processPostedEvents();
    return navigation;
}

ViewController *ModeScreenCloud::topScreen() const
{
    // A running transition is finished first, so a push or pop the test has just made is already
    // on top.
    navigation->finishTransition();
    return navigation->topViewController();
}

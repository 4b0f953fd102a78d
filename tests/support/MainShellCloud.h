#pragma once

// Header only: start-up (AppDelegate) is the executable's library, which
// only the screen tests and the gallery link.
#include "AppDelegate.h"
#include "Platform/ManualScheduler.h"
#include "Service/KettleType.h"
#include "Service/UserManager.h"
#include "UI/Foundation/AppWindow.h"
#include "UI/Common/MallCell.h"
#include "UI/Foundation/FormSheetController.h"
#include "UI/Foundation/UIActionSheet.h"
#include "UI/Foundation/ImageView.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Kit/PopoverView.h"
#include "UI/Main/AdvertiseView.h"
#include "UI/Main/HasKettlesViewController.h"
#include "UI/Main/IdleStatusView.h"
#include "UI/Main/MainViewController.h"
#include "UI/Main/ModeCollectionView.h"
#include "UI/Main/WorkStatusView.h"
#include "devcloud/DeviceEndpoints.h"
#include "devcloud/SimulatedKettle.h"
#include "support/BrokerCloudTest.h"
#include "support/EventLoop.h"
#include "support/FakeSocialClient.h"
#include "support/SignalRecorder.h"
#include "support/WidgetHelpers.h"

#include <QHash>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <memory>
#include <vector>

// The main shell as the user meets it: a simulated kettle on the broker for
// every kettle of the stand-in, start-up with the device channel open, and
// the main screen as the window's root once the test has signed in and
// read the kettles (or not). The launch screen's timer never runs: the test
// shows the main shell itself.
class MainShellCloud : public BrokerCloudTest
{
protected:
    static constexpr const char *demoMobile = "13800138000";
    static constexpr const char *demoPassword = "kettle2024";

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BrokerCloudTest::SetUp());
        for (const devcloud::DeviceEndpoints::Device &device : cloud().devices().devices()) {
            auto kettle = std::make_unique<devcloud::SimulatedKettle>(
                device.guid, KettleType::kettleTypeByName(device.type)->abbrName(), device.ownerId);
            ASSERT_TRUE(kettle->start({broker().host(), broker().port(), broker().userName(), broker().password()}))
                << "the simulated kettle " << device.guid.toStdString() << " could not start";
            simulated.insert(device.guid, kettle.get());
            owned.push_back(std::move(kettle));
        }
        ASSERT_TRUE(waitUntil([this] {
            return std::all_of(simulated.cbegin(), simulated.cend(),
                               [](devcloud::SimulatedKettle *kettle) { return kettle->isReady(); });
        })) << "the simulated kettles did not all reach the broker";
        loadedModels = std::make_unique<SignalRecorder<QString>>(services().modes().sigModeLibraryLoaded().signal());
        delegate = std::make_unique<AppDelegate>(clock.scheduler());
        delegate->applicationDidFinishLaunchingWithServices(services().services());
        ASSERT_TRUE(waitUntil([this] { return services().kettles().isChannelOpen(); }))
            << "start-up did not open the device channel";
    }

    void TearDown() override
    {
        delegate.reset();
        processPostedEvents();
        loadedModels.reset();
        owned.clear();
        BrokerCloudTest::TearDown();
    }

    std::shared_ptr<User> signIn(const QString &account = QString::fromLatin1(demoMobile))
    {
        const auto login = run(services().users().rac_loginWithAccountPassword(account, QString::fromLatin1(demoPassword)));
        EXPECT_FALSE(login.error().has_value());
        return login.values().value(0);
    }

    // The signed-in user's kettles, the first one current, each polled.
    QList<KettlePtr> readKettles()
    {
        const auto list = run(services().kettles().rac_readAllKettle());
        EXPECT_FALSE(list.error().has_value());
        return list.values().value(0);
    }

    // Waits until the catalogue of the model has been read.
    bool waitForCatalogue(const QString &type)
    {
        return waitUntil([this, type] { return services().modes().publicModesOfKettleType(type).has_value(); });
    }

    // Waits until home's grid shows the kettle's preferred mode and every
    // common mode of the user's for its model. The marks are read after the
    // model's catalogue (a busy machine brings them late); until then the
    // grid holds the preferred mode alone. Fails the test naming what did
    // not come.
    bool waitForCommonModes(const HasKettlesViewController *home, const KettlePtr &kettle)
    {
        const QString type = kettle->type()->name();
        if (!waitUntil([this, type] { return loadedModels->values().contains(type); })) {
            ADD_FAILURE() << "the user's marks of the model " << type.toStdString() << " were not read";
            return false;
        }
        const WorkModeManager &catalogue = services().modes();
        const bool shown = waitUntil([&] {
            return home->commonModes()
                   == HasKettlesViewController::commonModesOf(HasKettlesViewController::preferredModeOf(*kettle, catalogue),
                                                              catalogue.commonModesOfKettleType(type));
        });
        if (!shown)
            ADD_FAILURE() << "the grid does not show the user's common modes of the model " << type.toStdString();
        return shown;
    }

    // The main shell as the window's root, the window active: the desktop
    // gives a started application's window the keyboard (under xcb that
    // takes a round trip), and only an active window shows where the focus
    // is.
    void showMainShell()
    {
        delegate->setupRootVCWithMain();
        processPostedEvents();
        delegate->window()->resize(AppWindow::kDefaultSize);
        delegate->window()->activateWindow();
        EXPECT_TRUE(waitForWindowActive(delegate->window()));
        processPostedEvents();
    }

    MainViewController *mainScreen() const
    {
        NavigationController *navigation = delegate->mainNavVC();
        return navigation ? qobject_cast<MainViewController *>(navigation->viewControllers().value(0)) : nullptr;
    }

    KettlePtr kettleOfGuid(const QString &guid) { return services().kettles().kettleByGuid(guid); }

    // The home screen's parts, found by their names.
    static IdleStatusView *idlePanel(const QWidget *home)
    {
        return findWidget<IdleStatusView>(home, QStringLiteral("idleStatusView"));
    }
    static WorkStatusView *workPanel(const QWidget *home)
    {
        return findWidget<WorkStatusView>(home, QStringLiteral("workStatusView"));
    }
    // The area the two panels share, painted in the model's colour.
    static QWidget *panelArea(const QWidget *home) { return findWidget(home, QStringLiteral("notWorkStatusView")); }
    static ModeCollectionView *modeGrid(const QWidget *home)
    {
        return findWidget<ModeCollectionView>(home, QStringLiteral("modeCollectionView"));
    }
    static AdvertiseView *bannerStrip(const QWidget *home)
    {
        return findWidget<AdvertiseView>(home, QStringLiteral("advertiseView"));
    }

    // The no-kettle screen's parts, found by their names.
    static QPushButton *addKettleButton(const QWidget *none)
    {
        return findWidget<QPushButton>(none, QStringLiteral("btnAddKettle"));
    }
    static QPushButton *addDemoKettleButton(const QWidget *none)
    {
        return findWidget<QPushButton>(none, QStringLiteral("btnAddVirtualKettle"));
    }
    static QListWidget *goodsList(const QWidget *none) { return findWidget<QListWidget>(none, QStringLiteral("tableView")); }
    static MallCell *goodsRow(const QWidget *none, int row)
    {
        QListWidget *list = goodsList(none);
        QListWidgetItem *item = list ? list->item(row) : nullptr;
        return item ? qobject_cast<MallCell *>(list->itemWidget(item)) : nullptr;
    }

    // The bottom sheet on show in the window (the newest, while an earlier
    // one fades out), if any.
    FormSheetController *shownSheet() const
    {
        const QList<FormSheetController *> sheets = delegate->window()->findChildren<FormSheetController *>();
        for (auto sheet = sheets.crbegin(); sheet != sheets.crend(); ++sheet) {
            if ((*sheet)->isVisible())
                return *sheet;
        }
        return nullptr;
    }
    // The action sheet on show, if any.
    UIActionSheet *shownActionSheet() const
    {
        FormSheetController *sheet = shownSheet();
        return sheet ? qobject_cast<UIActionSheet *>(sheet->viewController()) : nullptr;
    }

    // The home panel shows the model's (translucent) colour over the ground
    // behind it, as the window draws it.
    void expectPanelShowsColourOf(const KettlePtr &kettle) const
    {
        const QWidget *panel = panelArea(mainScreen()->hasKettlesVC());
        QWidget *window = panel->window();
        const QPoint at = panel->mapTo(window, QPoint(3, 3));
        // The ground: the main screen's own background, the model's picture
        // (if it has one) over it.
        MainViewController *main = mainScreen();
        QImage ground(main->size(), QImage::Format_ARGB32_Premultiplied);
        ground.fill(Qt::transparent);
        main->render(&ground, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        main->bgImageView()->render(&ground, main->bgImageView()->pos(), QRegion(), {});
        const QColor under = ground.pixelColor(main->mapFrom(window, at));
        const QColor shown = window->grab().toImage().pixelColor(at);
        const QColor back = kettle->type()->backColor();
        const auto over = [&](int colour, int below) {
            return qRound(back.alphaF() * colour + (1 - back.alphaF()) * below);
        };
        EXPECT_NEAR(shown.red(), over(back.red(), under.red()), 3) << shown.name().toStdString();
        EXPECT_NEAR(shown.green(), over(back.green(), under.green()), 3) << shown.name().toStdString();
        EXPECT_NEAR(shown.blue(), over(back.blue(), under.blue()), 3) << shown.name().toStdString();
    }

    // Waits until home shows the panel of a working (or an idle) kettle
    // and the progress overlay of the start or stop that led there has
    // gone, as the user waits before the next click: the kettle's status
    // can tell of the change before the kettle's answer to the command.
    static bool waitForPanel(HasKettlesViewController *home, bool working)
    {
        return waitUntil([=] {
            return (working ? workPanel(home)->isVisible() : idlePanel(home)->isVisible()) && !ProgressHUD::of(home);
        });
    }

    // The bottom sheet once one is on show (it comes through the event
    // loop); fails the test, answering null, when none comes.
    FormSheetController *waitForSheet() const
    {
        FormSheetController *sheet = nullptr;
        if (!waitUntil([this, &sheet] { return (sheet = shownSheet()) != nullptr; }))
            ADD_FAILURE() << "no bottom sheet came";
        return sheet;
    }
    // The action sheet once one is on show, as waitForSheet.
    UIActionSheet *waitForActionSheet() const
    {
        FormSheetController *sheet = waitForSheet();
        auto *actions = sheet ? qobject_cast<UIActionSheet *>(sheet->viewController()) : nullptr;
        if (sheet && !actions)
            ADD_FAILURE() << "the bottom sheet is no action sheet";
        return actions;
    }

    // The kettle popover on screen, if any.
    PopoverView *shownPopover() const
    {
        for (PopoverView *popover : delegate->window()->findChildren<PopoverView *>()) {
            if (popover->isShown())
                return popover;
        }
        return nullptr;
    }

    FakeSocialClient social;
    ManualScheduler clock;
    // The models whose catalogue and marks the catalogue has read.
    std::unique_ptr<SignalRecorder<QString>> loadedModels;
    std::unique_ptr<AppDelegate> delegate;
    QHash<QString, devcloud::SimulatedKettle *> simulated;
    std::vector<std::unique_ptr<devcloud::SimulatedKettle>> owned;
};

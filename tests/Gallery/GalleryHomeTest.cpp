// The gallery's main shell, side menu and home screens.
#include "Gallery/GalleryTest.h"

#include "support/ContrastSweep.h"

#include "UI/Common/MallCell.h"
#include "UI/Foundation/FormSheetController.h"
#include "UI/Foundation/UIActionSheet.h"
#include "UI/Device/AddKettleViewController.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Main/IdleStatusView.h"
#include "UI/Foundation/ImageView.h"
#include "UI/Kit/StatusRoundView.h"
#include "UI/Kit/ViewTag.h"
#include "UI/Main/WorkStatusView.h"
#include "UI/Main/HasKettlesViewController.h"
#include "UI/Main/ModeCell.h"
#include "UI/Main/ModeCollectionView.h"
#include "UI/Main/NoKettlesViewController.h"
#include "UI/Common/TimePickerViewController.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Kit/PickerView.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Mode/ModeInfoViewController.h"
#include "support/FixedCalendar.h"
#include "support/MainShellCloud.h"
#include "support/WidgetHelpers.h"

#include <QAbstractAnimation>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include <gtest/gtest.h>

namespace {

// --- The main shell, its side menu and the home screens, against simulated kettles ---

class HomeGallery : public MainShellCloud
{
protected:
    // Waits until nothing moves in the window any more (sheets, popovers);
    // what turns for ever (a busy spinner) is part of the picture.
    void waitForAnimations()
    {
        waitUntil([this] {
            const auto animations = delegate->window()->findChildren<QAbstractAnimation *>();
            return std::none_of(animations.cbegin(), animations.cend(), [](QAbstractAnimation *animation) {
                return animation->state() == QAbstractAnimation::Running && animation->loopCount() >= 0;
            });
        });
    }

    void shoot(const QString &name)
    {
        processPostedEvents();
        waitForAnimations();
        // Only an active window shows where the keyboard focus is.
        EXPECT_TRUE(delegate->window()->isActiveWindow()) << name.toStdString() << ": the window is not active";
        const QImage picture = screenshot(delegate->window(), 2);
        const QString path = QDir(screensFolder()).filePath(name + QStringLiteral(".png"));
        ASSERT_TRUE(picture.save(path)) << path.toStdString();
        sweepContrast(delegate->window(), name);
    }

    // Shows the kettle, connected, with its grid and banners in.
    HasKettlesViewController *showKettle(const KettlePtr &kettle)
    {
        HasKettlesViewController *home = showKettleAnswering(kettle);
        EXPECT_TRUE(waitUntil([&] { return kettle->isConnected(); }));
        return home;
    }

    // Shows the kettle, connected or not, with its grid and banners in; the
    // panel tells the time by the test's clock.
    HasKettlesViewController *showKettleAnswering(const KettlePtr &kettle)
    {
        services().kettles().setCurrentKettle(kettle);
        HasKettlesViewController *home = mainScreen()->hasKettlesVC();
        workPanel(home)->setCalendar(calendar);
        EXPECT_TRUE(waitUntil([&] { return home->kettle() == kettle; }));
        EXPECT_TRUE(waitForCatalogue(kettle->type()->name()));
        // Every picture of the grid in: a busy machine brings them late, and
        // a picture taken before would differ from one taken after.
        EXPECT_TRUE(waitForCommonModes(home, kettle));
        EXPECT_TRUE(waitUntil([&] {
            for (qsizetype item = 0; item < home->commonModes().size(); ++item) {
                ModeCell *cell = modeGrid(home)->cellForItem(int(item));
                if (cell && cell->pictureView()->image().isNull())
                    return false;
            }
            return true;
        })) << "a picture of the grid did not come";
        // And every banner's picture: the model's banners as the service
        // lists them (only some models have banners).
        const auto listed = run(services().sale().rac_readBannerImagesWithKettleType(kettle->type()->name()));
        const auto addresses = [](const QList<BannerImage> &images) {
            QStringList urls;
            for (const BannerImage &image : images)
                urls.append(image.imageUrl());
            return urls;
        };
        const QStringList expected = addresses(listed.values().value(0).value_or(QList<BannerImage>()));
        AdvertiseView *banners = bannerStrip(home);
        EXPECT_TRUE(waitUntil([&] { return addresses(banners->images()) == expected; }))
            << "the banners of the model did not come";
        EXPECT_TRUE(waitUntil([&] {
            for (int page = 0; page < banners->images().size(); ++page) {
                if (!banners->imageViewAtPage(page))
                    return false;
            }
            return true;
        })) << "a banner's picture did not come";
        return home;
    }

    // The demo user signed in, the main shell shown with the kettle of
    // guid current; null when the user has no such kettle.
    KettlePtr showSignedIn(const QString &guid)
    {
        signIn();
        showMainShell();
        readKettles();
        const KettlePtr kettle = kettleOfGuid(guid);
        if (kettle)
            showKettle(kettle);
        return kettle;
    }

    // The screens tell the time by this clock, never the wall clock's: the
    // times the pictures show and the appointments the tests choose are the
    // same whenever the test runs (an appointment two minutes on, chosen in
    // an hour's last minutes, would wrap to a time already past).
    const QTimeZone zone = QTimeZone::systemTimeZone();
    FixedCalendar calendar{QDateTime(QDate(2026, 3, 10), QTime(10, 30), zone), zone};
};

TEST_F(HomeGallery, EveryModelIdleAndWorking)
{
    signIn();
    showMainShell();
    for (const KettlePtr &kettle : readKettles()) {
        if (kettle->ownerId() != services().users().currentUser()->userId())
            continue;
        const QString model = kettle->type()->name();
        SCOPED_TRACE(model.toStdString());
        HasKettlesViewController *home = showKettle(kettle);
        shoot(QStringLiteral("home-%1-idle").arg(model));
        // The model's boil, or its first mode where it has no panel.
        const QList<int> panel = kettle->type()->panelModeCodes();
        const WorkModePtr mode = panel.isEmpty()
                                     ? services().modes().publicModesOfKettleType(model).value_or(QList<WorkModePtr>()).value(0)
                                     : services().modes().modeByCodeOfKettleType(panel.first(), model);
        ASSERT_TRUE(mode);
        EXPECT_EQ(run(kettle->rac_startWork(mode->partialCopy())).values().value(0), 0);
        simulated.value(kettle->guid())->advance(30);
        ASSERT_TRUE(waitUntil([&] { return workPanel(home)->isVisible(); }));
        EXPECT_TRUE(waitUntil([&] { return kettle->runningPastTime() > 0; })) << "the kettle reports no time worked";
        shoot(QStringLiteral("home-%1-working").arg(model));
        // The grid and the banner below the panel, scrolled to.
        ASSERT_TRUE(scrollIntoView(bannerStrip(home)));
        shoot(QStringLiteral("home-%1-working-scrolled").arg(model));
        ASSERT_TRUE(scrollIntoView(workPanel(home)->btnStop()));
        EXPECT_EQ(run(kettle->rac_stopWork()).values().value(0), 0);
    }
}

TEST_F(HomeGallery, GridInDeleteModeKeepWarmWheelAndKettlePopover)
{
    ASSERT_NE(showSignedIn(QStringLiteral("drev3433H100000000002")), nullptr);
    HasKettlesViewController *home = mainScreen()->hasKettlesVC();
    QWidget *first = modeGrid(home)->cellForItem(0);
    ASSERT_TRUE(scrollIntoView(first));
    pressAndHold(first, std::chrono::milliseconds(ModeCollectionView::kLongPressMs + 100));
    shoot(QStringLiteral("home-grid-delete-mode"));
    QWidget *last = modeGrid(home)->cellForItem(modeGrid(home)->numberOfItems() - 1);
    ASSERT_TRUE(scrollIntoView(last));
    click(last);

    ASSERT_TRUE(scrollIntoView(idlePanel(home)->btnKeepWarm()));
    click(idlePanel(home)->btnKeepWarm());
    FormSheetController *wheel = waitForSheet();
    ASSERT_NE(wheel, nullptr);
    shoot(QStringLiteral("home-keep-warm-wheel"));
    wheel->dismissAnimated(false);
    processPostedEvents();

    click(qobject_cast<QAbstractButton *>(mainScreen()->titleView()));
    shoot(QStringLiteral("main-kettle-popover"));
}

TEST_F(HomeGallery, StartAndStopQuestions)
{
    const KettlePtr kettle = showSignedIn(QStringLiteral("drev3461H100000000001"));
    ASSERT_NE(kettle, nullptr);
    HasKettlesViewController *home = mainScreen()->hasKettlesVC();
    const struct
    {
        QToolButton *button;
        const char *name;
    } starts[] = {
        {idlePanel(home)->btnBoil(), "home-boil-question"},
        {idlePanel(home)->btnDechl(), "home-dechlorinate-question"},
    };
    for (const auto &start : starts) {
        ASSERT_TRUE(scrollIntoView(start.button));
        click(start.button);
        ASSERT_NE(waitForAlert(), nullptr) << start.name;
        shoot(QString::fromLatin1(start.name));
        ASSERT_TRUE(answerAlert(QStringLiteral("取消")));
        processPostedEvents();
    }

    // Started: the stop question over the working panel.
    ASSERT_TRUE(scrollIntoView(idlePanel(home)->btnBoil()));
    click(idlePanel(home)->btnBoil());
    ASSERT_NE(waitForAlert(), nullptr);
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(waitForPanel(home, true));
    processPostedEvents();
    waitForAnimations();
    ASSERT_TRUE(scrollIntoView(workPanel(home)->btnStop()));
    click(workPanel(home)->btnStop());
    ASSERT_NE(waitForAlert(), nullptr);
    shoot(QStringLiteral("home-stop-question"));
    ASSERT_TRUE(answerAlert(QStringLiteral("取消")));
}

TEST_F(HomeGallery, StartsRefusedARunByAppointmentAndAFinishedRun)
{
    // A model whose grid holds a boiling mode, minutes from ready.
    const KettlePtr kettle = showSignedIn(QStringLiteral("drev3433H100000000002"));
    ASSERT_NE(kettle, nullptr);
    HasKettlesViewController *home = mainScreen()->hasKettlesVC();
    devcloud::SimulatedKettle *sim = simulated.value(kettle->guid());
    NavigationController *navigation = delegate->mainNavVC();
    // The hottest mode of the grid (the longest to get ready), opened as the
    // user opens it.
    const QList<WorkModePtr> common = home->commonModes();
    const auto hottest = std::max_element(common.cbegin(), common.cend(), [](const WorkModePtr &a, const WorkModePtr &b) {
        return a->targetTemp().value_or(0) < b->targetTemp().value_or(0);
    });
    ASSERT_NE(hottest, common.cend());
    QWidget *cell = modeGrid(home)->cellForItem(int(hottest - common.cbegin()));
    ASSERT_TRUE(scrollIntoView(cell));
    click(cell);
    navigation->finishTransition();
    auto *info = qobject_cast<ModeInfoViewController *>(navigation->topViewController());
    ASSERT_NE(info, nullptr);
    info->setCalendar(calendar);
    ASSERT_TRUE(waitUntil([info] { return !info->findChild<ImageView *>("imageView")->image().isNull(); }));
    const QString model = kettle->type()->name();
    const auto chooseTime = [&](int component, int rowsLater) {
        click(info->btnOrder());
        auto *sheet = delegate->window()->findChild<FormSheetController *>();
        ASSERT_NE(sheet, nullptr);
        auto *picker = qobject_cast<TimePickerViewController *>(sheet->viewController());
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(waitUntil([picker] { return picker->isOnScreen(); }));
        const QRect wheel = picker->pickerView()->componentRect(component);
        click(picker->pickerView(), wheel.center() + QPoint(0, rowsLater * PickerView::kRowHeight));
        click(picker->btnOK());
    };

    // Ready within two minutes (10:32): the kettle needs longer and refuses (9).
    chooseTime(TimePickerViewController::MinuteComponent, 2);
    ASSERT_NE(waitForAlert(), nullptr);
    shoot(QStringLiteral("mode-info-%1-start-refused-9").arg(model));
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(waitUntil([&] {
        processDeferredDeletes();
        return delegate->window()->findChild<FormSheetController *>() == nullptr;
    }));
    // The other refusals a kettle answers a start with.
    for (const int code : devcloud::SimulatedKettle::returnCodes()) {
        if (code == devcloud::SimulatedKettle::AppointmentTooSoon)
            continue;
        sim->forceReturnCode(55, code);
        click(info->btnStart());
        ASSERT_NE(waitForAlert(), nullptr) << code;
        shoot(QStringLiteral("mode-info-%1-start-refused-%2").arg(model).arg(code));
        ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
    }
    sim->clearScript();

    // A start the kettle has not answered yet: the screen waits, busy. No
    // answer comes; once the wait for it runs out the screen says so.
    sim->dropReplies(55, 1);
    click(info->btnStart());
    ASSERT_TRUE(waitUntil([info] { return ProgressHUD::of(info) != nullptr; })) << "no sign of the wait";
    shoot(QStringLiteral("mode-info-%1-start-waiting").arg(model));
    EXPECT_NE(ProgressHUD::of(info), nullptr) << "the picture came after the wait";
    ASSERT_TRUE(waitUntil([info] { return ProgressHUD::of(info) == nullptr; }, 60000)) << "the wait never ended";
    ASSERT_NE(waitForAlert(), nullptr);
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));

    // Ready an hour from now (11:30): taken, the home screen shows the
    // appointment.
    chooseTime(TimePickerViewController::HourComponent, 1);
    ASSERT_TRUE(waitUntil([&] {
        navigation->finishTransition();
        return navigation->viewControllers().size() == 1 && workPanel(home)->isVisible();
    }));
    ASSERT_TRUE(waitUntil([&] { return kettle->runningState() == sim->runState(); }));
    shoot(QStringLiteral("home-run-by-appointment"));
    EXPECT_EQ(run(kettle->rac_stopWork()).values().value(0), 0);
    ASSERT_TRUE(waitUntil([&] { return idlePanel(home)->isVisible(); }));

    // Boiled and keeping warm: the run has finished its work.
    const WorkModePtr warm = services().modes().modeByCodeOfKettleType(kettle->type()->panelModeCodes().value(0),
                                                                        kettle->type()->name());
    ASSERT_TRUE(warm);
    const WorkModePtr start = warm->partialCopy();
    start->setIsKeepWarm(true);
    start->setKeepWarmTime(60);
    EXPECT_EQ(run(kettle->rac_startWork(start)).values().value(0), 0);
    sim->advance(1000);
    ASSERT_TRUE(waitUntil([&] { return kettle->isRunningFinish() && workPanel(home)->isVisible(); }));
    shoot(QStringLiteral("home-run-finished"));
    EXPECT_EQ(run(kettle->rac_stopWork()).values().value(0), 0);
}

// A kettle that does not answer (switched off, out of reach): the home
// screen of a kettle not connected.
TEST_F(HomeGallery, AKettleNotConnected)
{
    const QString guid = QStringLiteral("drev3448H100000000003");
    ASSERT_TRUE(simulated.contains(guid));
    simulated.value(guid)->setSilent(true);
    signIn();
    showMainShell();
    readKettles();
    const KettlePtr kettle = kettleOfGuid(guid);
    ASSERT_NE(kettle, nullptr);
    HasKettlesViewController *home = showKettleAnswering(kettle);
    ASSERT_TRUE(waitUntil([&] { return idlePanel(home)->roundView()->statusText() == QStringLiteral("未连接"); }));
    EXPECT_FALSE(kettle->isConnected());
    shoot(QStringLiteral("home-not-connected"));
}

TEST_F(HomeGallery, NoKettleSideMenuAndDemoSheet)
{
    signIn();
    showMainShell();
    NoKettlesViewController *none = mainScreen()->noKettlesVC();
    ASSERT_TRUE(waitUntil([&] { return goodsList(none)->count() > 0; }));
    EXPECT_TRUE(waitUntil([&] { return !qobject_cast<ImageView *>(ViewTag::viewWithTag(goodsRow(none, 0), 10))->image().isNull(); }))
        << "the goods picture did not come";
    shoot(QStringLiteral("main-no-kettle"));

    const auto closeSheet = [&] {
        UIActionSheet *sheet = waitForActionSheet();
        ASSERT_NE(sheet, nullptr);
        click(sheet->buttonAtIndex(sheet->numberOfButtons() - 1));
        ASSERT_TRUE(waitUntil([this] {
            processDeferredDeletes();
            return delegate->window()->findChildren<FormSheetController *>().isEmpty();
        }));
    };
    click(addDemoKettleButton(none));
    ASSERT_NE(waitForActionSheet(), nullptr);
    shoot(QStringLiteral("main-no-kettle-demo-sheet"));
    ASSERT_NO_FATAL_FAILURE(closeSheet());
    click(addKettleButton(none));
    ASSERT_NE(waitForActionSheet(), nullptr);
    shoot(QStringLiteral("main-no-kettle-add-sheet"));
    ASSERT_NO_FATAL_FAILURE(closeSheet());

    click(mainScreen()->navigationItem()->leftBarButtonItem());
    delegate->rootMenu()->finishTransition();
    shoot(QStringLiteral("main-side-menu"));
}

TEST_F(HomeGallery, AlarmsOnTheDial)
{
    const KettlePtr kettle = showSignedIn(QStringLiteral("drev3461H100000000001"));
    ASSERT_NE(kettle, nullptr);
    HasKettlesViewController *home = mainScreen()->hasKettlesVC();
    devcloud::SimulatedKettle *sim = simulated.value(kettle->guid());

    // Lifted off its base while idle.
    sim->sendAlarm(14);
    ASSERT_TRUE(waitUntil([&] { return idlePanel(home)->roundView()->statusText() == QStringLiteral("壶座分离"); }));
    shoot(QStringLiteral("home-alarm-idle"));

    // Cold water poured in while it works.
    sim->sendAlarm(0);
    ASSERT_TRUE(waitUntil([&] { return kettle->alarmState() == 0; }));
    const WorkModePtr boil = services().modes().modeByCodeOfKettleType(kettle->type()->panelModeCodes().value(0),
                                                                        kettle->type()->name());
    ASSERT_TRUE(boil);
    EXPECT_EQ(run(kettle->rac_startWork(boil->partialCopy())).values().value(0), 0);
    sim->advance(30);
    ASSERT_TRUE(waitUntil([&] { return workPanel(home)->isVisible(); }));
    sim->sendAlarm(17);
    ASSERT_TRUE(waitUntil([&] { return workPanel(home)->roundView()->statusText() == QStringLiteral("冷水注入"); }));
    shoot(QStringLiteral("home-alarm-working"));
    EXPECT_EQ(run(kettle->rac_stopWork()).values().value(0), 0);
}

TEST_F(HomeGallery, DemoKettleAdded)
{
    signIn();
    showMainShell();
    NoKettlesViewController *none = mainScreen()->noKettlesVC();
    click(addDemoKettleButton(none));
    UIActionSheet *sheet = waitForActionSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(waitUntil([sheet] { return sheet->isOnScreen(); }));
    QAbstractButton *soup = nullptr;
    for (int index = 0; index < sheet->numberOfButtons(); ++index) {
        if (sheet->buttonAtIndex(index)->text() == QStringLiteral("Tirro养生壶"))
            soup = sheet->buttonAtIndex(index);
    }
    ASSERT_NE(soup, nullptr);
    click(soup);
    NavigationController *navigation = delegate->mainNavVC();
    ASSERT_TRUE(waitUntil([&] {
        processDeferredDeletes();
        navigation->finishTransition();
        return delegate->window()->findChild<FormSheetController *>() == nullptr &&
               qobject_cast<AddKettleViewController *>(navigation->topViewController());
    }));
    auto *add = qobject_cast<AddKettleViewController *>(navigation->topViewController());
    shoot(QStringLiteral("kettles-add-kettle-demo"));

    click(add->btnAddKettle());
    ASSERT_TRUE(waitUntil([&] {
        navigation->finishTransition();
        return navigation->viewControllers().size() == 1;
    }));
    const KettlePtr demo = services().kettles().currentKettle();
    ASSERT_NE(demo, nullptr);
    showKettle(demo);
    shoot(QStringLiteral("home-demo-kettle-added"));
}

} // namespace

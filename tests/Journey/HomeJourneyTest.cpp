// The kettle home screen as a returning user works it: boil after the
// question, the working panel, stop; a mode's detail, started at a time of
// day, and back home with the bar and the layout as they were.
#include "Journey/JourneyTest.h"

#include "Service/Kettle.h"
#include "UI/Foundation/FormSheetController.h"
#include "UI/Common/TimePickerViewController.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Main/AdvertiseView.h"
#include "UI/Main/IdleStatusView.h"
#include "UI/Kit/PickerView.h"
#include "UI/Main/WorkStatusView.h"
#include "UI/Main/HasKettlesViewController.h"
#include "UI/Main/ModeCell.h"
#include "UI/Main/ModeCollectionView.h"
#include "UI/Mode/ModeInfoViewController.h"
#include "support/FixedCalendar.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

class Home : public JourneyTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(JourneyTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(startSignedIn());
        home = mainScreen()->hasKettlesVC();
        kettle = mainScreen()->kettle();
        onBroker = simulated.value(kettle->guid());
        ASSERT_NE(onBroker, nullptr);
        ASSERT_TRUE(waitUntil([this] { return !home->commonModes().isEmpty(); })) << "the grid is filled";
    }

    // Where the widget lies in the window.
    QRect placeOf(const QWidget *widget) const { return QRect(widget->mapTo(window(), QPoint(0, 0)), widget->size()); }

    // Every part of the home screen is whole in the window once the user
    // has scrolled to it: the panel, the grid and the banner keep their
    // sizes, and the screen scrolls where they are together taller.
    void expectWholeHomeInSight()
    {
        for (QWidget *part : {panelArea(home), static_cast<QWidget *>(modeGrid(home)),
                              static_cast<QWidget *>(bannerStrip(home))}) {
            ASSERT_NO_FATAL_FAILURE(scrollIntoView(part));
            EXPECT_TRUE(window()->rect().contains(placeOf(part))) << part->objectName().toStdString() << " lies outside";
        }
        ASSERT_NO_FATAL_FAILURE(scrollIntoView(panelArea(home)));
    }

    HasKettlesViewController *home = nullptr;
    KettlePtr kettle;
    devcloud::SimulatedKettle *onBroker = nullptr;
};

TEST_F(Home, BoilAfterTheQuestionThenStop)
{
    expectWholeHomeInSight();
    click(idlePanel(home)->btnBoil());
    EXPECT_EQ(takeAlert(QStringLiteral("取消")), "确定开始烧水?");
    EXPECT_EQ(onBroker->requestCount(55), 0) << "cancelled: nothing sent";

    click(idlePanel(home)->btnBoil());
    EXPECT_EQ(takeAlert(), "确定开始烧水?");
    ASSERT_TRUE(waitUntil([&] { return onBroker->requestCount(55) == 1; }));
    EXPECT_EQ(lastCommand(onBroker, 55).value(2).toLongLong(), 11) << "the boil mode";
    ASSERT_TRUE(waitForPanel(home, true)) << "the working panel";
    EXPECT_FALSE(idlePanel(home)->isVisible());
    EXPECT_FALSE(workPanel(home)->lblMode()->text().isEmpty());
    EXPECT_TRUE(canReach(workPanel(home)->btnStop()));
    // While the kettle works, the grid stays in sight.
    expectWholeHomeInSight();

    click(workPanel(home)->btnStop());
    EXPECT_EQ(takeAlert(), "确定停止烧水?");
    ASSERT_TRUE(waitUntil([&] { return onBroker->requestCount(56) == 1; }));
    ASSERT_TRUE(waitForPanel(home, false)) << "idle again";
    EXPECT_FALSE(workPanel(home)->isVisible());
}

TEST_F(Home, AModeStartedAtATimeOfDayLeadsBackHomeAsItWas)
{
    NavigationBar *bar = shownStack()->navigationBar();
    const bool barTranslucent = bar->isTranslucent();
    const QRect gridBefore = placeOf(modeGrid(home));
    const QRect homeBefore = placeOf(home);
    const QString title = barTitle();

    // A mode of the grid: its detail.
    ModeCollectionView *grid = modeGrid(home);
    const WorkModePtr mode = home->commonModes().value(0);
    ASSERT_TRUE(mode);
    ASSERT_NO_FATAL_FAILURE(clickGridItem(grid, 0));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ModeInfoViewController")));
    auto *detail = qobject_cast<ModeInfoViewController *>(screenOnTop());
    EXPECT_EQ(detail->workMode()->code(), mode->code());
    EXPECT_EQ(barTitle(), mode->name().value_or(QString()));
    EXPECT_TRUE(detail->btnStart()->isEnabled());
    EXPECT_TRUE(detail->btnOrder()->isEnabled());

    // Back: home as before.
    ASSERT_NO_FATAL_FAILURE(goBack(QStringLiteral("MainViewController")));
    EXPECT_EQ(bar->isTranslucent(), barTranslucent) << "the bar after leaving the detail";
    EXPECT_EQ(placeOf(modeGrid(home)), gridBefore) << "the grid moved";
    EXPECT_EQ(barTitle(), title);

    // Again, now started at a time of day: two hours on the hour wheel.
    ASSERT_NO_FATAL_FAILURE(clickGridItem(grid, 0));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ModeInfoViewController")));
    detail = qobject_cast<ModeInfoViewController *>(screenOnTop());
    // Not the user's act: the detail tells the time by a clock the test
    // holds, so the hours the wheel shows are the same whenever it runs.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const FixedCalendar calendar(QDateTime(QDate(2026, 3, 10), QTime(10, 30), zone), zone);
    detail->setCalendar(calendar);
    click(detail->btnOrder());
    FormSheetController *sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        sheet = window()->findChild<FormSheetController *>();
        return sheet && sheet->isVisible() && settled();
    }));
    auto *picker = qobject_cast<TimePickerViewController *>(sheet->viewController());
    ASSERT_NE(picker, nullptr);
    auto *wheels = picker->findChild<PickerView *>();
    ASSERT_NE(wheels, nullptr);
    const QRect hours = wheels->componentRect(TimePickerViewController::HourComponent);
    turnWheel(wheels, -2, hours.center());
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    const int hour = wheels->titleForRowForComponent(
                                 wheels->selectedRowInComponent(TimePickerViewController::HourComponent),
                                 TimePickerViewController::HourComponent)
                         .toInt();
    const int minute = wheels->titleForRowForComponent(
                                   wheels->selectedRowInComponent(TimePickerViewController::MinuteComponent),
                                   TimePickerViewController::MinuteComponent)
                           .toInt();
    EXPECT_EQ(hour, 12) << "the wheel turned two hours on from 10:30";
    EXPECT_EQ(minute, 30);
    click(picker->btnOK());

    // Started: home again, the kettle has the appointment, the bar and the
    // grid as before.
    ASSERT_TRUE(waitForScreen(QStringLiteral("MainViewController")));
    ASSERT_TRUE(waitUntil([&] { return onBroker->requestCount(55) == 1; }));
    const QVariantList start = lastCommand(onBroker, 55);
    EXPECT_EQ(start.value(2).toLongLong(), mode->code().value_or(0));
    EXPECT_EQ(start.value(17).toInt(), hour);
    EXPECT_EQ(start.value(18).toInt(), minute);
    EXPECT_DOUBLE_EQ(start.value(19).toDouble(), 120) << "two hours from the test's 10:30";
    EXPECT_EQ(bar->isTranslucent(), barTranslucent) << "the bar after a start";
    // The panel now shows the appointment and may take more room from the
    // grid; the screen itself stays where it was under the bar.
    EXPECT_EQ(placeOf(home), homeBefore) << "the home screen moved";
    EXPECT_EQ(barTitle(), title);
    // The grid's tabs take clicks where they are drawn.
    ModeCell *firstCell = grid->cellForItem(0);
    EXPECT_TRUE(canReach(grid, firstCell->mapTo(grid, firstCell->rect().center())));
}

} // namespace

// The working panel against the mode catalogue read from the REST stand-in:
// a real kettle's progress, dial, mode line and time line; a finished work;
// a mode the catalogue does not know; a demo kettle's run.
#include "Platform/ManualScheduler.h"
#include "Service/KettleLink.h"
#include "Service/VirtualKettle.h"
#include "UI/Kit/ProgressView.h"
#include "UI/Kit/StatusRoundView.h"
#include "UI/Main/WorkStatusView.h"
#include "UI/Main/WorkStatusViewDelegate.h"
#include "support/EventLoop.h"
#include "support/FixedCalendar.h"
#include "support/ModeCatalogueCloud.h"
#include "support/WidgetHelpers.h"

#include <QLabel>
#include <QPushButton>

#include <thread>

namespace {

// Counts each stopWorkMode call, so the stop test can check that one click on the stop button
// reaches the delegate exactly once.
class RecordingWorkDelegate : public QObject, public WorkStatusViewDelegate
{
public:
    void stopWorkMode() override { ++stops; }
    int stops = 0;
};

class WorkPanel : public ModeCatalogueCloud
{
protected:
    void SetUp() override
    {
        // An ASSERT inside the base SetUp returns only from that call, so this wrapper is what
        // stops this SetUp when the base one has already failed.
        ASSERT_NO_FATAL_FAILURE(ModeCatalogueCloud::SetUp());
        // Both models must be announced before the panel is made, so the catalogue it is given
        // already holds their modes.
        start({QStringLiteral("3448H"), QStringLiteral("3461H")});
        ASSERT_TRUE(waitForAnnouncement(QStringLiteral("3448H")));
        ASSERT_TRUE(waitForAnnouncement(QStringLiteral("3461H")));
        panel = std::make_unique<WorkStatusView>();
        // The catalogue and the calendar are set before any updateData, because the mode line and
        // the time line are read from them.
        panel->setModeCatalogue(catalogue());
        panel->setCalendar(calendar);
        panel->resize(320, 360);
    }

    void TearDown() override
    {
        // The panel goes first, while the catalogue and the calendar it was handed still exist.
        panel.reset();
        ModeCatalogueCloud::TearDown();
    }

    // A 3448H kettle 150 s into a 600 s boil (mode 21), as its status reply
    // leaves it.
    static std::shared_ptr<Kettle> workingKettle()
    {
        auto kettle = std::make_shared<Kettle>();
        kettle->setGuid(QStringLiteral("drev3448H201400000001"));
        kettle->setIsConnected(true);
        kettle->setCurrentTemp(88);
        kettle->setRunningState(11);
        kettle->setRunningModeCode(21);
        kettle->setRunningTotalTime(600);
        // 150 s past of 600 leaves 450 s. From the calendar's 10:30 that ends at 10:37:30, which
        // the time line shows as 10:37.
        kettle->setRunningPastTime(150);
        return kettle;
    }

    // The panel tells the time by this clock, never the wall clock's: the
    // time it shows is the test's, whenever the test runs.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // The panel reads the time only from this calendar, so tests move the time with setNow and
    // every expected end time is fixed.
    FixedCalendar calendar{QDateTime(QDate(2026, 3, 10), QTime(10, 30), zone), zone};
    std::unique_ptr<WorkStatusView> panel;
};

TEST_F(WorkPanel, ShowsARealKettlesWork)
{
    EXPECT_EQ(panel->progressView()->property("tag").toInt(), 10);
    EXPECT_EQ(panel->roundView()->property("tag").toInt(), 20);
    EXPECT_EQ(panel->lblMode()->property("tag").toInt(), 30);
    EXPECT_EQ(panel->lblTime()->property("tag").toInt(), 40);
    EXPECT_EQ(panel->btnStop()->property("tag").toInt(), 50);

    const std::shared_ptr<Kettle> kettle = workingKettle();
    panel->updateData(kettle);
    EXPECT_FALSE(panel->progressView()->isHidden());
    // This is the same colour that barColorForKettleType gives 3448H in the colour test below.
    EXPECT_EQ(panel->progressView()->color(), QColor(87, 197, 212));
    EXPECT_EQ(panel->progressView()->totalTime(), 600u);
    EXPECT_EQ(panel->progressView()->pastTime(), 150u);
    EXPECT_EQ(panel->roundView()->temperature(), 88);
    // The dial's text is compared with the kettle's own description, so the test does not fix its
    // wording.
    EXPECT_EQ(panel->roundView()->statusText(), kettle->runningStateDescription());
    EXPECT_EQ(panel->lblMode()->text(), QStringLiteral("烧水 100°C"));
    EXPECT_EQ(panel->lblTime()->text(), QStringLiteral("工作中,预计将在10:37左右完成"));

    // Dechlorination names its minutes, other modes their temperature.
    kettle->setRunningModeCode(23);
    panel->updateData(kettle);
    EXPECT_EQ(panel->lblMode()->text(), QStringLiteral("除氯 3分钟"));
    kettle->setRunningModeCode(24);
    panel->updateData(kettle);
    EXPECT_EQ(panel->lblMode()->text(), QStringLiteral("温奶 45°C"));

    // A finished work hides the bar.
    kettle->setIsRunningFinish(true);
    // Once the work is finished, the time line switches from the estimate to keeping warm until
    // the same end time, 10:37.
    panel->updateData(kettle);
    EXPECT_TRUE(panel->progressView()->isHidden());
    EXPECT_EQ(panel->lblTime()->text(), QStringLiteral("已完成,将为您持续保温到10:37"));
}

// The 450 s left of a work end today or, late in the day, tomorrow: the
// panel counts from its calendar's now, also in an hour's or a day's last
// minutes.
TEST_F(WorkPanel, TellsWhenTheWorkEndsAcrossTheHourAndTheDay)
{
    // Each case keeps 450 s left. 10:58:30 gives 11:06:00. 23:58:30 gives 00:06:00 on the next
    // day, marked 明日. 23:59 gives 00:06:30, shown as 00:06.
    const struct
    {
        const char *name;
        QTime now;
        bool finished;
        const char *shown;
    } cases[] = {
        {"in the hour's last minutes", QTime(10, 58, 30), false, "工作中,预计将在11:06左右完成"},
        {"in the day's last minutes", QTime(23, 58, 30), false, "工作中,预计将在明日00:06左右完成"},
        {"at the day's last minute, finished", QTime(23, 59), true, "已完成,将为您持续保温到明日00:06"},
    };
    const std::shared_ptr<Kettle> kettle = workingKettle();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the calendar's now and the finished flag change from case to case. The kettle's 600
        // s and 150 s stay as workingKettle set them.
        calendar.setNow(QDateTime(QDate(2026, 3, 10), c.now, zone));
        kettle->setIsRunningFinish(c.finished);
        panel->updateData(kettle);
        EXPECT_EQ(panel->lblTime()->text(), QString::fromUtf8(c.shown));
    }
}

TEST_F(WorkPanel, BarColourFollowsTheModel)
{
    // A null type falls back to the same grey as 3461H.
    const QList<std::pair<QString, QColor>> cases{
        {"3448H", QColor(87, 197, 212)},
        {"3433H", QColor(201, 175, 138)},
        {"3461H", QColor(177, 179, 181)},
        {QString(), QColor(177, 179, 181)},
    };
    for (const auto &[type, color] : cases)
        EXPECT_EQ(WorkStatusView::barColorForKettleType(type), color) << type.toStdString();
}

TEST_F(WorkPanel, AModeTheCatalogueDoesNotKnowReadsWorkMode)
{
    const std::shared_ptr<Kettle> kettle = workingKettle();
    // The cases are an unknown code, a null QVariant and a code that belongs to another model. All
    // three give the generic mode name.
    for (const QVariant &code : {QVariant(9999), QVariant(), QVariant(101)}) { // 101: another model's mode
        kettle->setRunningModeCode(code);
        panel->updateData(kettle);
        EXPECT_EQ(panel->lblMode()->text(), QStringLiteral("工作模式")) << code.toString().toStdString();
    }
}

TEST_F(WorkPanel, ADemoKettleRunsWithoutABar)
{
    // Time on this scheduler moves only when advanceBy is called, so the demo run advances exactly
    // 15 s.
    ManualScheduler clock;
    KettleLink::Environment environment;
    environment.scheduler = clock.scheduler();
    // Every send reports NotWritten, so the demo kettle runs with no packet written through the
    // link.
    auto link = std::make_shared<KettleLink>([] { return std::optional<QString>(QStringLiteral("app-7")); },
                                             [](Packet &, Channel::ReplyCallback) {
                                                 return Channel::SendResult::NotWritten;
                                             }, environment);
    auto kettle = std::make_shared<VirtualKettle>();
    kettle->setLink(link);
    kettle->setGuid(QStringLiteral("drev3448H201400000000"));
    const WorkModePtr boil = catalogue().modeByCodeOfKettleType(21, QStringLiteral("3448H"));
    ASSERT_TRUE(boil);
    (void)kettle->rac_startWork(boil->partialCopy()).subscribe([](const qint64 &) {});
    // The 15 s must pass before updateData, so the demo's run has started and has state to show.
    clock.advanceBy(std::chrono::seconds(15));

    panel->updateData(kettle);
    // A demo kettle hides the bar even while it runs. Its time line is taken from
    // runningDescription with the panel's own calendar.
    EXPECT_TRUE(panel->progressView()->isHidden());
    EXPECT_EQ(panel->roundView()->temperature(), 35);
    EXPECT_EQ(panel->lblMode()->text(), QStringLiteral("烧水 100°C"));
    EXPECT_EQ(panel->lblTime()->text(), kettle->runningDescription(calendar));
}

TEST_F(WorkPanel, StopReachesTheDelegateAndOtherThreadsHandOver)
{
    panel->show();
    RecordingWorkDelegate delegate;
    panel->setDelegate(&delegate);
    click(panel->btnStop());
    EXPECT_EQ(delegate.stops, 1);

    const std::shared_ptr<Kettle> kettle = workingKettle();
    // The thread is joined before any check, so updateData has already returned on the other
    // thread.
    std::thread([this, kettle] { panel->updateData(kettle); }).join();
    // The label is still empty after the join, so the update was not applied on the calling
    // thread. The wait below then sees it arrive later.
    EXPECT_TRUE(panel->lblMode()->text().isEmpty()) << "nothing is read off the main thread";
    ASSERT_TRUE(waitUntil([this] { return !panel->lblMode()->text().isEmpty(); }));
    EXPECT_EQ(panel->lblMode()->text(), QStringLiteral("烧水 100°C"));
}

} // namespace

// The kettle home screen: its rules on their own, then the screen against
// the stand-in and simulated kettles (start, stop, keep warm, the mode
// grid, banners, and what a kettle switch leaves behind).
#include "Communication/MqttChannel.h"
#include "Service/KettleManager.h"
#include "Service/VirtualKettle.h"
#include "Service/WorkModeManager.h"
#include "UI/Common/FormSheetController.h"
#include "UI/Common/TextPickerViewController.h"
#include "UI/Common/UIAlertView.h"
#include "UI/Common/UIAlertViewEx.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Kit/AdvertiseView.h"
#include "UI/Kit/IdleStatusView.h"
#include "UI/Kit/WorkStatusView.h"
#include "UI/Main/HasKettlesViewController.h"
#include "UI/Main/ModeCell.h"
#include "UI/Main/ModeCollectionView.h"
#include "UI/Mode/ModeInfoViewController.h"
#include "UI/Mode/SelectModeViewController.h"
#include "support/MainShellCloud.h"
#include "support/WidgetHelpers.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

WorkModePtr modeOfCode(qint64 code)
{
    WorkModePtr mode = WorkMode::create();
    mode->setCode(code);
    mode->setName(QStringLiteral("模式%1").arg(code));
    return mode;
}

QList<std::optional<qint64>> codesOf(const QList<WorkModePtr> &modes)
{
    QList<std::optional<qint64>> codes;
    for (const WorkModePtr &mode : modes)
        codes.append(mode->code());
    return codes;
}

// --- the rules ---

TEST(HomeRules, IdleUnlessConnectedWithARunningMode)
{
    const struct
    {
        bool connected;
        QVariant runningMode;
        bool working;
    } cases[] = {
        {true, QVariant(qint64(12)), true},
        {true, QVariant(qint64(4294967297)), true},
        {false, QVariant(qint64(12)), false},
        {true, QVariant(qint64(0)), false},
        {true, QVariant(qint64(10)), false},
        {true, QVariant(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.runningMode.toString().toStdString());
        Kettle kettle;
        kettle.setIsConnected(c.connected);
        kettle.setRunningModeCode(c.runningMode);
        // The device may report a running state whatever the mode code says.
        kettle.setRunningState(1);
        EXPECT_EQ(HasKettlesViewController::isKettleWorking(&kettle), c.working);
    }
    EXPECT_FALSE(HasKettlesViewController::isKettleWorking(nullptr));
}

TEST(HomeRules, PreferredFirstWithoutDuplicateAndAtMostFive)
{
    const WorkModePtr preferred = modeOfCode(14);
    QList<WorkModePtr> many;
    for (qint64 code : {11, 14, 12, 13, 15, 16, 17})
        many.append(modeOfCode(code));
    const struct
    {
        const char *name;
        WorkModePtr preferred;
        QList<WorkModePtr> common;
        QList<std::optional<qint64>> shown;
    } cases[] = {
        {"preferred first, its common twin left out, five in all", preferred, many, {14, 11, 12, 13, 15}},
        {"no preferred mode: the first common mode leads", nullptr, many, {11, 14, 12, 13, 15}},
        {"only the preferred mode", preferred, {}, {14}},
        {"nothing at all", nullptr, {}, {}},
        {"a copy of the preferred mode is the same mode", preferred, {modeOfCode(14), modeOfCode(21)}, {14, 21}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<WorkModePtr> shown = HasKettlesViewController::commonModesOf(c.preferred, c.common);
        EXPECT_EQ(codesOf(shown), c.shown);
        if (c.preferred) {
            EXPECT_EQ(shown.value(0), c.preferred) << "the catalogue's own object";
        }
    }
}

TEST(HomeRules, ThePreferredModeFallsBackToTheModelsDefault)
{
    WorkModeManager catalogue({});
    Kettle kettle;
    kettle.setGuid(QStringLiteral("drev3461H1"));
    kettle.setDefaultModeCode(qint64(999));
    // Nothing read: neither the kettle's nor the model's mode is known.
    EXPECT_EQ(HasKettlesViewController::preferredModeOf(kettle, catalogue), nullptr);
}

TEST(HomeRules, StartAndStopResultTexts)
{
    const struct
    {
        qint64 code;
        qint64 needSeconds;
        std::optional<QString> start;
    } cases[] = {
        {0, 1799, std::nullopt},
        {9, 1799, QStringLiteral("预约时间不足,预计需要29分钟")},
        {9, 60, QStringLiteral("预约时间不足,预计需要1分钟")},
        {9, 59, QStringLiteral("预约时间不足,预计需要0分钟")},
        {2, 0, QStringLiteral("模式正在运行中")},
        {8, 0, QStringLiteral("水壶不在位")},
        {77, 0, QStringLiteral("操作失败(返回码77)")},
        {Kettle::failureCodeOf(Kettle::NoReply), 0, Kettle::errorDescription(Kettle::NoReply)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(HasKettlesViewController::startResultText(c.code, c.needSeconds), c.start);
    }
    EXPECT_EQ(HasKettlesViewController::stopResultText(0), std::nullopt);
    EXPECT_EQ(HasKettlesViewController::stopResultText(3), QStringLiteral("当前未烧水"));
    EXPECT_EQ(HasKettlesViewController::stopResultText(9), QStringLiteral("预约时间不足")) << "only a start names minutes";
}

TEST(HomeRules, TheKeepWarmWheelShowsWhatItSends)
{
    const QStringList rows = HasKettlesViewController::keepWarmRows();
    ASSERT_EQ(rows.size(), 61);
    EXPECT_EQ(rows.first(), "35°C");
    EXPECT_EQ(rows.last(), "95°C");
    const struct
    {
        WorkMode::Number target;
        const char *preset;
    } cases[] = {{60.0, "60°C"}, {35.0, "35°C"}, {95.0, "95°C"}, {30.0, "35°C"}, {100.0, "95°C"}, {std::nullopt, "35°C"}};
    for (const auto &c : cases) {
        const QString preset = HasKettlesViewController::keepWarmPresetText(c.target);
        EXPECT_EQ(preset, QString::fromUtf8(c.preset));
        EXPECT_TRUE(rows.contains(preset)) << "the wheel opens on a row of its own";
    }
    EXPECT_EQ(HasKettlesViewController::keepWarmTempOfText(QStringLiteral("72°C")), 72);
    EXPECT_EQ(HasKettlesViewController::keepWarmTempOfText(QStringLiteral("72")), std::nullopt);
    EXPECT_EQ(HasKettlesViewController::keepWarmTempOfText(QString()), std::nullopt);
}

// --- the screen ---

const QString classicGuid = QStringLiteral("drev3461H100000000001");
const QString oldModelGuid = QStringLiteral("drev3402H100000000005");
const QString healthGuid = QStringLiteral("drev3433H100000000002");

class HomeScreen : public MainShellCloud
{
protected:
    void SetUp() override
    {
        MainShellCloud::SetUp();
        signIn();
        showMainShell();
    }

    // Shows the kettle of guid, connected, with its model's catalogue read.
    HasKettlesViewController *show(const QString &guid)
    {
        if (services().kettles().getAllKettles().isEmpty())
            readKettles();
        const KettlePtr kettle = kettleOfGuid(guid);
        EXPECT_TRUE(kettle);
        // Read again as the kettle becomes current: the reply shows here.
        kettle->setFirmVersion(QString());
        services().kettles().setCurrentKettle(kettle);
        EXPECT_TRUE(waitUntil([&] { return mainScreen()->kettle() == kettle; }));
        // Connected, and the device information read (it sets the catalogue's
        // keep-warm target to the kettle's own).
        EXPECT_TRUE(waitUntil([&] { return kettle->isConnected() && !kettle->firmVersion().isEmpty(); }));
        EXPECT_TRUE(waitForCatalogue(kettle->type()->name()));
        HasKettlesViewController *home = mainScreen()->hasKettlesVC();
        EXPECT_TRUE(waitUntil([&] { return !home->commonModes().isEmpty(); }));
        return home;
    }

    // The message of the alert shown now, answered with its last button.
    static QString takeAlert(const QString &answer = QStringLiteral("确定"))
    {
        UIAlertView *alert = waitForAlert();
        if (!alert)
            return QString();
        const QString message = alert->message();
        EXPECT_TRUE(answerAlert(answer));
        return message;
    }

    devcloud::SimulatedKettle *sim(const QString &guid) { return simulated.value(guid); }
};

TEST_F(HomeScreen, BoilAsksThenStartsACopyAndShowsTheKettlesAnswer)
{
    HasKettlesViewController *home = show(classicGuid);
    EXPECT_TRUE(home->idleStatusView()->isVisible());
    EXPECT_FALSE(home->workStatusView()->isVisible());
    const WorkModePtr boil = services().modes().modeByCodeOfKettleType(11, QStringLiteral("3461H"));
    ASSERT_TRUE(boil);

    // Cancelled: nothing is sent.
    click(home->idleStatusView()->btnBoil());
    UIAlertView *alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), boil->name().value_or(QString()));
    EXPECT_EQ(alert->message(), "确定开始烧水?");
    ASSERT_TRUE(answerAlert(QStringLiteral("取消")));
    processPostedEvents();
    EXPECT_EQ(sim(classicGuid)->requestCount(55), 0);

    // Refused by the kettle: its text.
    sim(classicGuid)->forceReturnCode(55, 2);
    click(home->idleStatusView()->btnBoil());
    EXPECT_EQ(takeAlert(), "确定开始烧水?");
    EXPECT_EQ(takeAlert(), "模式正在运行中");
    sim(classicGuid)->clearScript();

    // Taken: no message, and the working panel follows the kettle.
    click(home->idleStatusView()->btnBoil());
    EXPECT_EQ(takeAlert(), "确定开始烧水?");
    ASSERT_TRUE(waitUntil([&] { return sim(classicGuid)->requestCount(55) == 2; }));
    EXPECT_EQ(sim(classicGuid)->requests().last().values.value(2).toLongLong(), 11);
    ASSERT_TRUE(waitUntil([&] { return home->workStatusView()->isVisible(); }));
    EXPECT_FALSE(home->idleStatusView()->isVisible());
    EXPECT_EQ(UIAlertViewEx::visibleAlert(), nullptr);

    // Stop: asked first, then sent; a refusal shows its text.
    sim(classicGuid)->forceReturnCode(56, 3);
    click(home->workStatusView()->btnStop());
    EXPECT_EQ(takeAlert(), "确定停止烧水?");
    EXPECT_EQ(takeAlert(), "当前未烧水");
    sim(classicGuid)->clearScript();
    click(home->workStatusView()->btnStop());
    EXPECT_EQ(takeAlert(), "确定停止烧水?");
    ASSERT_TRUE(waitUntil([&] { return home->idleStatusView()->isVisible(); }));
}

TEST_F(HomeScreen, ACommandWithoutReplyIsShown)
{
    HasKettlesViewController *home = show(classicGuid);
    services().kettles().channel()->setReplyTimeout(std::chrono::milliseconds(300));
    sim(classicGuid)->setSilent(true);
    click(home->idleStatusView()->btnDechl());
    EXPECT_EQ(takeAlert(), "确定开始烧水?");
    // The channel gives up waiting; the screen says so.
    EXPECT_EQ(takeAlert(), Kettle::errorDescription(Kettle::NoReply));
}

TEST_F(HomeScreen, KeepWarmSendsTheShownTemperatureAndLeavesTheCatalogueAlone)
{
    HasKettlesViewController *home = show(classicGuid);
    const WorkModePtr keepWarm = services().modes().modeByCodeOfKettleType(12, QStringLiteral("3461H"));
    ASSERT_TRUE(keepWarm);
    const struct
    {
        double target;
        const char *shown;
        qint64 sent;
    } cases[] = {{60, "60°C", 60}, {30, "35°C", 35}, {100, "95°C", 95}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target);
        sim(classicGuid)->clearScript();
        if (home->workStatusView()->isVisible()) {
            click(home->workStatusView()->btnStop());
            takeAlert();
            ASSERT_TRUE(waitUntil([&] { return home->idleStatusView()->isVisible(); }));
        }
        keepWarm->setTargetTemp(c.target);
        const int before = sim(classicGuid)->requestCount(55);
        click(home->idleStatusView()->btnKeepWarm());
        ASSERT_TRUE(home->keepWarmSheet());
        auto *picker = qobject_cast<TextPickerViewController *>(home->keepWarmSheet()->viewController());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->dataSource(), HasKettlesViewController::keepWarmRows());
        EXPECT_EQ(picker->selectText(), QString::fromUtf8(c.shown));
        click(picker->btnOK());
        ASSERT_TRUE(waitUntil([&] { return sim(classicGuid)->requestCount(55) == before + 1; }));
        const QVariantList sent = sim(classicGuid)->requests().last().values;
        EXPECT_EQ(sent.value(2).toLongLong(), 12);
        EXPECT_EQ(sent.value(15).toLongLong(), c.sent) << "what the wheel showed";
        EXPECT_EQ(keepWarm->targetTemp(), c.target) << "the catalogue's mode is not changed";
        ASSERT_TRUE(waitUntil([&] { return home->workStatusView()->isVisible(); }));
    }

    // Cancel sends nothing.
    click(home->workStatusView()->btnStop());
    takeAlert();
    ASSERT_TRUE(waitUntil([&] { return home->idleStatusView()->isVisible(); }));
    const int before = sim(classicGuid)->requestCount(55);
    click(home->idleStatusView()->btnKeepWarm());
    auto *picker = qobject_cast<TextPickerViewController *>(home->keepWarmSheet()->viewController());
    click(picker->btnCancel());
    processPostedEvents();
    EXPECT_EQ(sim(classicGuid)->requestCount(55), before);
}

TEST_F(HomeScreen, AMissingModeIsNeverStartedAndTheUserLearnsWhy)
{
    // The old model has no panel modes.
    readKettles();
    HasKettlesViewController *home = mainScreen()->hasKettlesVC();
    const KettlePtr old = kettleOfGuid(oldModelGuid);
    services().kettles().setCurrentKettle(old);
    ASSERT_TRUE(waitUntil([&] { return home->kettle() == old; }));
    for (QAbstractButton *button : {home->idleStatusView()->btnBoil(), home->idleStatusView()->btnKeepWarm(),
                                    home->idleStatusView()->btnDechl()}) {
        click(button);
        EXPECT_EQ(takeAlert(), "该型号的水壶没有此功能");
        EXPECT_EQ(home->keepWarmSheet(), nullptr);
    }
    EXPECT_EQ(sim(oldModelGuid)->requestCount(55), 0);

    // A banner naming a mode the catalogue does not know opens nothing.
    BannerImage banner;
    banner.setType(2);
    banner.setKettleType(QStringLiteral("3433H"));
    banner.setContent(QStringLiteral("1001"));
    home->advertiseViewSelectBannerImage(home->advertiseView(), banner);
    EXPECT_EQ(takeAlert(), "未找到该模式");
    // A banner page that is not a web address opens nothing either.
    banner.setType(BannerImage::WebPage);
    banner.setContent(QStringLiteral("file:///etc/passwd"));
    home->advertiseViewSelectBannerImage(home->advertiseView(), banner);
    EXPECT_EQ(takeAlert(), "无法打开这个网页");
    EXPECT_EQ(delegate->mainNavVC()->topViewController(), mainScreen());

    // A banner of a web page opens it.
    banner.setContent(QStringLiteral("http://127.0.0.1/advert/3433H.html"));
    home->advertiseViewSelectBannerImage(home->advertiseView(), banner);
    delegate->mainNavVC()->finishTransition();
    EXPECT_EQ(delegate->mainNavVC()->topViewController()->objectName(), "WebViewController");
}

TEST_F(HomeScreen, TheCatalogueNotReadYetStartsNothing)
{
    // Every model's catalogue is still being read.
    for (int model = 0; model < 5; ++model)
        cloud().stall(QStringLiteral("api/mode/public/get"));
    readKettles();
    const KettlePtr kettle = kettleOfGuid(healthGuid);
    services().kettles().setCurrentKettle(kettle);
    HasKettlesViewController *home = mainScreen()->hasKettlesVC();
    ASSERT_TRUE(waitUntil([&] { return home->kettle() == kettle; }));
    EXPECT_TRUE(home->commonModes().isEmpty());
    click(home->idleStatusView()->btnBoil());
    EXPECT_EQ(takeAlert(), "模式尚未加载，请稍后再试");
    EXPECT_EQ(sim(healthGuid)->requestCount(55), 0);
}

TEST_F(HomeScreen, TheGridOffersPreferredAndCommonModesAndRemovesCommonOnes)
{
    HasKettlesViewController *home = show(healthGuid);
    WorkModeManager &catalogue = services().modes();
    const QString type = QStringLiteral("3433H");
    const KettlePtr kettle = kettleOfGuid(healthGuid);
    const WorkModePtr preferred = HasKettlesViewController::preferredModeOf(*kettle, catalogue);
    ASSERT_TRUE(preferred);
    const QList<WorkModePtr> expected = HasKettlesViewController::commonModesOf(preferred, catalogue.commonModesOfKettleType(type));
    ASSERT_GE(expected.size(), 2) << "the demo user has common modes of this model";
    EXPECT_EQ(home->commonModes(), expected);

    ModeCollectionView *grid = home->modeCollectionView();
    ASSERT_EQ(grid->numberOfItems(), expected.size() + 1);
    EXPECT_EQ(grid->cellForItem(0)->objectName(), "ModeCell");
    EXPECT_TRUE(grid->cellForItem(0)->preferredMark()->isVisible());
    EXPECT_FALSE(grid->cellForItem(1)->preferredMark()->isVisible());
    EXPECT_EQ(grid->cellForItem(1)->lblName()->text(), expected.value(1)->name().value_or(QString()));
    ModeCell *more = grid->cellForItem(grid->numberOfItems() - 1);
    EXPECT_EQ(more->objectName(), "MoreCell");
    EXPECT_EQ(more->lblName()->text(), "更多");

    // Long press: delete mode, marks on all but the preferred mode.
    home->modeCollectionViewLongPressed(0);
    EXPECT_TRUE(home->isDeleteMode());
    EXPECT_FALSE(grid->cellForItem(0)->removalMark()->isVisible());
    EXPECT_TRUE(grid->cellForItem(1)->removalMark()->isVisible());
    EXPECT_EQ(grid->cellForItem(grid->numberOfItems() - 1)->lblName()->text(), "取消删除");

    // Item 0 opens its details instead of going.
    home->modeCollectionViewPressed(0);
    delegate->mainNavVC()->finishTransition();
    auto *info = qobject_cast<ModeInfoViewController *>(delegate->mainNavVC()->topViewController());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->workMode(), preferred);
    delegate->mainNavVC()->popViewControllerAnimated(false);
    processDeferredDeletes();

    // Another item leaves the common modes, on the service too.
    const WorkModePtr removed = expected.value(1);
    home->modeCollectionViewPressed(1);
    ASSERT_TRUE(waitUntil([&] { return !home->commonModes().contains(removed); }));
    EXPECT_FALSE(removed->isCommon());
    const auto removals = cloud().requestsTo(QStringLiteral("api/mode/common-use/delete"));
    ASSERT_EQ(removals.size(), 1);
    EXPECT_EQ(removals.first().json().value("modeCode").toInteger(), removed->code().value_or(0));

    // The more cell leaves delete mode, then opens the catalogue.
    home->modeCollectionViewPressed(grid->numberOfItems() - 1);
    EXPECT_FALSE(home->isDeleteMode());
    EXPECT_FALSE(grid->cellForItem(1)->removalMark()->isVisible());
    home->modeCollectionViewPressed(grid->numberOfItems() - 1);
    delegate->mainNavVC()->finishTransition();
    auto *select = qobject_cast<SelectModeViewController *>(delegate->mainNavVC()->topViewController());
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->kettle(), kettle);
    EXPECT_EQ(select->selectModeType(), SelectModeViewController::Browse);
}

TEST_F(HomeScreen, AfterASwitchTheOldKettleNoLongerDrivesThePanels)
{
    HasKettlesViewController *home = show(classicGuid);
    const KettlePtr old = kettleOfGuid(classicGuid);
    show(healthGuid);
    ASSERT_TRUE(home->idleStatusView()->isVisible());
    // The kettle shown before starts working and reports it.
    old->setRunningModeCode(qint64(12));
    old->sigStatus().sendNext(true);
    processPostedEvents();
    EXPECT_TRUE(home->idleStatusView()->isVisible());
    EXPECT_FALSE(home->workStatusView()->isVisible());

    // Only the shown model's catalogue reloads the grid.
    WorkModeManager &catalogue = services().modes();
    const QList<WorkModePtr> shown = home->commonModes();
    const QList<WorkModePtr> library = catalogue.publicModesOfKettleType(QStringLiteral("3433H")).value_or(QList<WorkModePtr>());
    const auto newcomer = std::find_if(library.cbegin(), library.cend(),
                                       [&](const WorkModePtr &mode) { return !shown.contains(mode); });
    ASSERT_NE(newcomer, library.cend());
    (*newcomer)->setIsCommon(true);
    catalogue.sigModeLibraryLoaded().sendNext(QStringLiteral("3461H"));
    processPostedEvents();
    EXPECT_EQ(home->commonModes(), shown) << "another model's catalogue";
    catalogue.sigModeLibraryLoaded().sendNext(QStringLiteral("3433H"));
    processPostedEvents();
    ASSERT_LT(shown.size(), HasKettlesViewController::kMaxCommonModes) << "room for one more";
    EXPECT_TRUE(home->commonModes().contains(*newcomer));
}

TEST_F(HomeScreen, ThePreferredModeIsTheKettlesOwnOrElseTheModels)
{
    show(healthGuid);
    const KettlePtr kettle = kettleOfGuid(healthGuid);
    const WorkModeManager &catalogue = services().modes();
    const QString type = QStringLiteral("3433H");
    const struct
    {
        QVariant own;
        qint64 preferred;
    } cases[] = {{qint64(31), 31}, {qint64(999999), 34}, {QVariant(), 34}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.own.toString().toStdString());
        kettle->setDefaultModeCode(c.own);
        const WorkModePtr preferred = HasKettlesViewController::preferredModeOf(*kettle, catalogue);
        ASSERT_TRUE(preferred);
        EXPECT_EQ(preferred->code(), c.preferred);
        EXPECT_EQ(preferred, catalogue.modeByCodeOfKettleType(c.preferred, type));
    }
}

} // namespace

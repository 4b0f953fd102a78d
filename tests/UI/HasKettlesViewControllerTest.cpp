// The kettle home screen: its rules on their own, then the screen against
// the stand-in and simulated kettles (start, stop, keep warm, the mode
// grid, banners, and what a kettle switch leaves behind).
#include "Communication/MqttChannel.h"
#include "Service/KettleManager.h"
#include "Service/VirtualKettle.h"
#include "Service/WorkModeManager.h"
#include "UI/Foundation/FormSheetController.h"
#include "UI/Common/TextPickerViewController.h"
#include "UI/Foundation/UIAlertView.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Main/AdvertiseView.h"
#include "UI/Main/IdleStatusView.h"
#include "UI/Foundation/ImageView.h"
#include "UI/Main/WorkStatusView.h"
#include "UI/Main/HasKettlesViewController.h"
#include "UI/Main/ModeCell.h"
#include "UI/Main/ModeCollectionView.h"
#include "UI/Mode/ModeInfoViewController.h"
#include "UI/Mode/SelectModeViewController.h"
#include "UI/Common/WebViewController.h"
#include "UI/Common/WorkAnswerText.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Kit/PageControl.h"
#include "UI/Kit/PickerView.h"
#include "UI/Kit/PopoverTableViewCell.h"
#include "UI/Kit/StatusRoundView.h"
#include "devcloud/CloudReply.h"
#include "devcloud/PictureEndpoints.h"
#include "support/FakeDeviceFacts.h"
#include "support/MainShellCloud.h"
#include "support/WidgetHelpers.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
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
        EXPECT_EQ(WorkAnswerText::startResultText(c.code, c.needSeconds), c.start);
    }
    EXPECT_EQ(WorkAnswerText::stopResultText(0), std::nullopt);
    EXPECT_EQ(WorkAnswerText::stopResultText(3), QStringLiteral("当前未烧水"));
    EXPECT_EQ(WorkAnswerText::stopResultText(9), QStringLiteral("预约时间不足")) << "only a start names minutes";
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
        ASSERT_NO_FATAL_FAILURE(MainShellCloud::SetUp());
        ASSERT_NE(signIn(), nullptr) << "the demo user could not sign in";
        showMainShell();
    }

    // Shows the kettle of guid, connected, with its model's catalogue read.
    HasKettlesViewController *show(const QString &guid)
    {
        if (services().kettles().getAllKettles().isEmpty())
            readKettles();
        const KettlePtr kettle = kettleOfGuid(guid);
        if (!kettle) {
            ADD_FAILURE() << "the user has no kettle " << guid.toStdString();
            return nullptr;
        }
        // Read again as the kettle becomes current: the reply shows here.
        kettle->setFirmVersion(QString());
        services().kettles().setCurrentKettle(kettle);
        EXPECT_TRUE(waitUntil([&] { return mainScreen()->kettle() == kettle; }));
        // Connected, and the device information read (it sets the catalogue's
        // keep-warm target to the kettle's own).
        EXPECT_TRUE(waitUntil([&] { return kettle->isConnected() && !kettle->firmVersion().isEmpty(); }));
        EXPECT_TRUE(waitForCatalogue(kettle->type()->name()));
        HasKettlesViewController *home = mainScreen()->hasKettlesVC();
        EXPECT_TRUE(waitForCommonModes(home, kettle));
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

    // What the last start (command 55) the kettle got said: the status
    // polls go on meanwhile.
    QVariantList lastStart(const QString &guid)
    {
        const QList<devcloud::SimulatedKettle::Request> requests = sim(guid)->requests();
        const auto start = std::find_if(requests.crbegin(), requests.crend(), [](const auto &r) { return r.cmd == 55; });
        return start == requests.crend() ? QVariantList() : start->values;
    }

    NavigationController *navigation() const { return delegate->mainNavVC(); }

    ViewController *topScreen() const
    {
        navigation()->finishTransition();
        processPostedEvents();
        return navigation()->topViewController();
    }

    // The bar's back button, as the user clicks it.
    void goBack()
    {
        navigation()->finishTransition();
        click(backButton(navigation()));
        navigation()->finishTransition();
        processPostedEvents();
        processDeferredDeletes();
    }

    // The middle of the grid's item: the cells let the grid take the mouse.
    static QPoint itemPoint(const ModeCollectionView *grid, int item)
    {
        const ModeCell *cell = grid->cellForItem(item);
        return cell ? cell->geometry().center() : QPoint(-1, -1);
    }

    // An advert with the stand-in's banner picture: type 2 names a mode by
    // its code, type 1 a web page.
    static QJsonObject advert(int type, const QString &content)
    {
        return QJsonObject{{QStringLiteral("url"), cloud().pictures().url(QStringLiteral("banner-1.png")).toString()},
                           {QStringLiteral("content"), content},
                           {QStringLiteral("type"), type}};
    }

    // Waits for the banners of the list shown, with their pictures.
    static bool waitForBanners(AdvertiseView *banners, int count)
    {
        return waitUntil([=] {
            if (banners->images().size() != count)
                return false;
            for (int page = 0; page < count; ++page) {
                if (!banners->imageViewAtPage(page))
                    return false;
            }
            return true;
        });
    }

    // Clicks the page's dot, then the banner shown.
    static void clickBanner(AdvertiseView *banners, int page)
    {
        // Below the grid: the user scrolls down to it first.
        ASSERT_TRUE(scrollIntoView(banners));
        PageControl *dots = banners->pageControl();
        for (int x = 0; x < dots->width(); ++x) {
            if (PageControl::pageAtPosition(x, dots->width(), dots->numberOfPages()) == page) {
                click(dots, QPoint(x + 2, dots->height() / 2));
                break;
            }
        }
        ASSERT_EQ(dots->currentPage(), page);
        // The pictures slide to the page; the user clicks the one that came.
        ASSERT_TRUE(waitUntil([&] {
            return banners->scrollView()->horizontalScrollBar()->value() == page * banners->pageWidth();
        }));
        click(banners, QPoint(banners->width() / 2, banners->height() / 3));
    }
};

TEST_F(HomeScreen, BoilAsksThenStartsACopyAndShowsTheKettlesAnswer)
{
    HasKettlesViewController *home = show(classicGuid);
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(idlePanel(home)->isVisible());
    EXPECT_FALSE(workPanel(home)->isVisible());
    const WorkModePtr boil = services().modes().modeByCodeOfKettleType(11, QStringLiteral("3461H"));
    ASSERT_TRUE(boil);

    // Cancelled: nothing is sent.
    click(idlePanel(home)->btnBoil());
    UIAlertView *alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), boil->name().value_or(QString()));
    EXPECT_EQ(alert->message(), "确定开始烧水?");
    ASSERT_TRUE(answerAlert(QStringLiteral("取消")));
    processPostedEvents();
    EXPECT_EQ(sim(classicGuid)->requestCount(55), 0);

    // Refused by the kettle: its text.
    sim(classicGuid)->forceReturnCode(55, 2);
    click(idlePanel(home)->btnBoil());
    EXPECT_EQ(takeAlert(), "确定开始烧水?");
    EXPECT_EQ(takeAlert(), "模式正在运行中");
    sim(classicGuid)->clearScript();

    // Taken: no message, and the working panel follows the kettle.
    click(idlePanel(home)->btnBoil());
    EXPECT_EQ(takeAlert(), "确定开始烧水?");
    ASSERT_TRUE(waitUntil([&] { return sim(classicGuid)->requestCount(55) == 2; }));
    EXPECT_EQ(lastStart(classicGuid).value(2).toLongLong(), 11);
    ASSERT_TRUE(waitForPanel(home, true));
    EXPECT_FALSE(idlePanel(home)->isVisible());
    EXPECT_EQ(UIAlertViewEx::visibleAlert(), nullptr);

    // Stop: asked first, then sent; a refusal shows its text.
    sim(classicGuid)->forceReturnCode(56, 3);
    click(workPanel(home)->btnStop());
    EXPECT_EQ(takeAlert(), "确定停止烧水?");
    EXPECT_EQ(takeAlert(), "当前未烧水");
    sim(classicGuid)->clearScript();
    click(workPanel(home)->btnStop());
    EXPECT_EQ(takeAlert(), "确定停止烧水?");
    ASSERT_TRUE(waitForPanel(home, false));
}

TEST_F(HomeScreen, AnOwnSoakingModeRunsUnderTheTemperatureItWasMadeAt)
{
    HasKettlesViewController *home = show(healthGuid);
    // Made in the soak-and-stew editor: steeped at 80 °C, not kept warm, so
    // its keep-warm target stays 0.
    const WorkModePtr tea = WorkMode::create();
    tea->setName(QStringLiteral("八十度茶"));
    tea->setBelongKettleType(QStringLiteral("3433H"));
    tea->setType(WorkMode::customType);
    tea->setSoakTemp(80);
    tea->setSoakTime(10);
    tea->setTargetTemp(0);
    tea->setKeepWarmTime(0);
    tea->setIsKeepWarm(false);
    ASSERT_EQ(run(services().modes().rac_addPrivateMode(tea)).values(), QList<bool>{true});
    ASSERT_TRUE(tea->code().has_value());
    const WorkModePtr listed = services().modes().modeByCodeOfKettleType(tea->code(), QStringLiteral("3433H"));
    ASSERT_TRUE(listed);

    // Started (from another phone, say): the home panel names it.
    ASSERT_EQ(run(kettleOfGuid(healthGuid)->rac_startWork(listed->partialCopy())).values(), QList<qint64>{0});
    ASSERT_TRUE(waitForPanel(home, true));
    ASSERT_TRUE(waitUntil([&] { return workPanel(home)->lblMode()->text() != "工作模式"; }));
    EXPECT_EQ(workPanel(home)->lblMode()->text(), "八十度茶 80°C");
}

// The kettle shown changes while a question is up (the list read again,
// another screen choosing a kettle): the answer still goes to the kettle the
// user was asked about.
TEST_F(HomeScreen, AnAnswerActsOnTheKettleAskedAbout)
{
    HasKettlesViewController *home = show(classicGuid);
    const KettlePtr asked = kettleOfGuid(classicGuid);
    const KettlePtr other = kettleOfGuid(healthGuid);
    ASSERT_TRUE(other);

    click(idlePanel(home)->btnBoil());
    UIAlertView *question = waitForAlert();
    ASSERT_NE(question, nullptr);
    services().kettles().setCurrentKettle(other);
    ASSERT_TRUE(waitUntil([&] { return mainScreen()->kettle() == other; }));
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(waitUntil([&] { return sim(classicGuid)->requestCount(55) == 1; }));
    EXPECT_EQ(sim(healthGuid)->requestCount(55), 0);
    ASSERT_TRUE(waitUntil([&] { return HasKettlesViewController::isKettleWorking(asked.get()); }));

    // Back on the working kettle: stop is asked, and answered after a switch.
    services().kettles().setCurrentKettle(asked);
    ASSERT_TRUE(waitForPanel(home, true));
    click(workPanel(home)->btnStop());
    question = waitForAlert();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->message(), "确定停止烧水?");
    services().kettles().setCurrentKettle(other);
    ASSERT_TRUE(waitUntil([&] { return mainScreen()->kettle() == other; }));
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(waitUntil([&] { return sim(classicGuid)->requestCount(56) == 1; }));
    EXPECT_EQ(sim(healthGuid)->requestCount(56), 0);
}

// A start or a stop the kettle does not answer: the progress overlay shows
// over the home while the channel waits, then goes, and the screen says the
// kettle did not answer.
TEST_F(HomeScreen, WhileAKettleIsAskedTheOverlayShowsThenWhatCameOfIt)
{
    HasKettlesViewController *home = show(classicGuid);
    ASSERT_NE(home, nullptr);
    services().kettles().channel()->setReplyTimeout(std::chrono::milliseconds(1500));
    const auto overlayCoversThePanel = [&](QWidget *button) {
        ProgressHUD *overlay = ProgressHUD::of(home);
        if (!overlay || !overlay->isVisible())
            return false;
        QWidget *window = home->window();
        const QWidget *under = window->childAt(button->mapTo(window, button->rect().center()));
        return under && (under == overlay || overlay->isAncestorOf(under));
    };
    const auto unanswered = [&](QWidget *button, const char *question) {
        sim(classicGuid)->setSilent(true);
        click(button);
        EXPECT_EQ(takeAlert(), question);
        EXPECT_TRUE(waitUntil([&] { return overlayCoversThePanel(button); })) << "no overlay while the kettle is asked";
        // The channel gives up waiting; the overlay goes and the screen says so.
        UIAlertView *alert = waitForAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(ProgressHUD::of(home), nullptr);
        EXPECT_EQ(alert->message(), Kettle::errorDescription(Kettle::NoReply));
        EXPECT_TRUE(answerAlert(QStringLiteral("确定")));
        sim(classicGuid)->setSilent(false);
    };
    {
        SCOPED_TRACE("start");
        unanswered(idlePanel(home)->btnDechl(), "确定开始烧水?");
    }

    click(idlePanel(home)->btnBoil());
    EXPECT_EQ(takeAlert(), "确定开始烧水?");
    ASSERT_TRUE(waitForPanel(home, true));
    {
        SCOPED_TRACE("stop");
        unanswered(workPanel(home)->btnStop(), "确定停止烧水?");
    }
}

// The keep-warm wheel sends what it shows, and what OK sends becomes the
// keep-warm mode's own: the working panel names it, and the wheel opens on
// it next time.
TEST_F(HomeScreen, KeepWarmSendsTheShownTemperatureAndKeepsIt)
{
    HasKettlesViewController *home = show(classicGuid);
    ASSERT_NE(home, nullptr);
    const WorkModePtr keepWarm = services().modes().modeByCodeOfKettleType(12, QStringLiteral("3461H"));
    ASSERT_TRUE(keepWarm);
    const auto stopWork = [&] {
        // The wheel's sheet slides away first.
        ASSERT_TRUE(waitUntil([&] { return shownSheet() == nullptr; }));
        if (!workPanel(home)->isVisible())
            return;
        click(workPanel(home)->btnStop());
        takeAlert();
        ASSERT_TRUE(waitForPanel(home, false));
    };
    // The wheel, once its sheet has slid up.
    const auto openWheel = [&]() -> TextPickerViewController * {
        click(idlePanel(home)->btnKeepWarm());
        FormSheetController *sheet = waitForSheet();
        auto *picker = sheet ? qobject_cast<TextPickerViewController *>(sheet->viewController()) : nullptr;
        EXPECT_NE(picker, nullptr);
        if (picker) {
            EXPECT_TRUE(waitUntil([&] { return picker->isOnScreen(); }));
        }
        return picker;
    };
    const auto sentAndShown = [&](int before, qint64 sent) {
        ASSERT_TRUE(waitUntil([&] { return sim(classicGuid)->requestCount(55) == before + 1; }));
        const QVariantList values = lastStart(classicGuid);
        EXPECT_EQ(values.value(2).toLongLong(), 12);
        EXPECT_EQ(values.value(15).toLongLong(), sent) << "what the wheel showed";
        EXPECT_EQ(keepWarm->targetTemp(), double(sent)) << "the catalogue's mode keeps it";
        ASSERT_TRUE(waitForPanel(home, true));
        EXPECT_TRUE(waitUntil([&] { return workPanel(home)->lblMode()->text() == QStringLiteral("保温 %1°C").arg(sent); }))
            << workPanel(home)->lblMode()->text().toStdString();
    };

    // Targets outside the wheel's rows open it on the nearest row, and that
    // is what goes out.
    const struct
    {
        double target;
        const char *shown;
        qint64 sent;
    } cases[] = {{60, "60°C", 60}, {30, "35°C", 35}, {100, "95°C", 95}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target);
        ASSERT_NO_FATAL_FAILURE(stopWork());
        keepWarm->setTargetTemp(c.target);
        const int before = sim(classicGuid)->requestCount(55);
        TextPickerViewController *picker = openWheel();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->dataSource(), HasKettlesViewController::keepWarmRows());
        EXPECT_EQ(picker->selectText(), QString::fromUtf8(c.shown));
        click(picker->btnOK());
        ASSERT_NO_FATAL_FAILURE(sentAndShown(before, c.sent));
    }

    // Turned from 50 to 60: the panel reads 60, and so does the wheel next time.
    ASSERT_NO_FATAL_FAILURE(stopWork());
    keepWarm->setTargetTemp(50);
    int before = sim(classicGuid)->requestCount(55);
    TextPickerViewController *picker = openWheel();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selectText(), "50°C");
    turnWheel(picker->pickerView(), -10);
    ASSERT_TRUE(waitUntil([&] { return picker->selectText() == QStringLiteral("60°C"); }))
        << picker->selectText().value_or(QString()).toStdString();
    click(picker->btnOK());
    ASSERT_NO_FATAL_FAILURE(sentAndShown(before, 60));
    ASSERT_NO_FATAL_FAILURE(stopWork());
    picker = openWheel();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selectText(), "60°C");

    // Cancel sends nothing and keeps the mode's target.
    before = sim(classicGuid)->requestCount(55);
    click(picker->btnCancel());
    processPostedEvents();
    EXPECT_EQ(sim(classicGuid)->requestCount(55), before);
    EXPECT_EQ(keepWarm->targetTemp(), 60.0);
}

TEST_F(HomeScreen, AMissingModeIsNeverStartedAndTheUserLearnsWhy)
{
    readKettles();
    HasKettlesViewController *home = mainScreen()->hasKettlesVC();
    // The first kettle's adverts have been asked for; the old model's
    // adverts: a mode the catalogue does not know, a page that is no web
    // address, and a web page.
    const QString adverts = QStringLiteral("api/app-image/advert/get");
    ASSERT_TRUE(waitUntil([&] { return cloud().requestsTo(adverts).size() == 1; }));
    cloud().replyWith(adverts, devcloud::CloudReply::json(
                                   {{QStringLiteral("rc"), 0},
                                    {QStringLiteral("images"),
                                     QJsonArray{advert(2, QStringLiteral("1001")),
                                                advert(1, QStringLiteral("file:///etc/passwd")),
                                                advert(1, QStringLiteral("http://127.0.0.1/advert/old.html"))}}}));

    const auto panelButtons = [&] {
        return QList<QAbstractButton *>{idlePanel(home)->btnBoil(), idlePanel(home)->btnKeepWarm(),
                                        idlePanel(home)->btnDechl()};
    };
    for (QAbstractButton *button : panelButtons())
        EXPECT_TRUE(button->isEnabled()) << "the first kettle's model has every panel mode";

    // The old model has no panel modes: its buttons are not offered, and
    // their tip says why.
    const KettlePtr old = kettleOfGuid(oldModelGuid);
    services().kettles().setCurrentKettle(old);
    ASSERT_TRUE(waitUntil([&] { return home->kettle() == old; }));
    for (QAbstractButton *button : panelButtons()) {
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_TRUE(button->isVisible());
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(button->toolTip(), "该型号的水壶没有此功能");
    }
    EXPECT_EQ(sim(oldModelGuid)->requestCount(55), 0);

    ASSERT_TRUE(waitForBanners(bannerStrip(home), 3));
    clickBanner(bannerStrip(home), 0);
    EXPECT_EQ(takeAlert(), "未找到该模式");
    clickBanner(bannerStrip(home), 1);
    EXPECT_EQ(takeAlert(), "无法打开这个网页");
    EXPECT_EQ(topScreen(), mainScreen());

    clickBanner(bannerStrip(home), 2);
    auto *page = waitForTopScreen<WebViewController>(navigation());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->urlString(), "http://127.0.0.1/advert/old.html");
}

TEST_F(HomeScreen, ABannerNamingAKnownModeOpensItsDetail)
{
    readKettles();
    HasKettlesViewController *home = mainScreen()->hasKettlesVC();
    const QString adverts = QStringLiteral("api/app-image/advert/get");
    ASSERT_TRUE(waitUntil([&] { return cloud().requestsTo(adverts).size() == 1; }));
    // Another model than the first kettle's, whose adverts come next: one
    // names a mode of its catalogue.
    const KettlePtr kettle =
        kettleOfGuid(services().kettles().currentKettle()->guid() == healthGuid ? classicGuid : healthGuid);
    const QString model = kettle->type()->name();
    ASSERT_TRUE(waitForCatalogue(model));
    const WorkModePtr mode = services().modes().publicModesOfKettleType(model).value_or(QList<WorkModePtr>()).value(1);
    ASSERT_NE(mode, nullptr);
    cloud().replyWith(adverts, devcloud::CloudReply::json(
                                   {{QStringLiteral("rc"), 0},
                                    {QStringLiteral("images"),
                                     QJsonArray{advert(2, QString::number(*mode->code())),
                                                advert(1, QStringLiteral("http://127.0.0.1/advert/new.html"))}}}));
    services().kettles().setCurrentKettle(kettle);
    ASSERT_TRUE(waitUntil([&] { return home->kettle() == kettle; }));

    ASSERT_TRUE(waitForBanners(bannerStrip(home), 2));
    clickBanner(bannerStrip(home), 0);
    auto *info = qobject_cast<ModeInfoViewController *>(topScreen());
    ASSERT_NE(info, nullptr) << "no mode detail";
    EXPECT_EQ(info->workMode(), mode);
    EXPECT_EQ(UIAlertViewEx::visibleAlert(), nullptr);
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
    click(idlePanel(home)->btnBoil());
    EXPECT_EQ(takeAlert(), "模式尚未加载，请稍后再试");
    EXPECT_EQ(sim(healthGuid)->requestCount(55), 0);
}

TEST_F(HomeScreen, TheGridOffersPreferredAndCommonModesAndRemovesCommonOnes)
{
    HasKettlesViewController *home = show(healthGuid);
    ASSERT_NE(home, nullptr);
    WorkModeManager &catalogue = services().modes();
    const QString type = QStringLiteral("3433H");
    const KettlePtr kettle = kettleOfGuid(healthGuid);
    const WorkModePtr preferred = HasKettlesViewController::preferredModeOf(*kettle, catalogue);
    ASSERT_TRUE(preferred);
    // The user's common modes are read apart from the catalogue, and may
    // come after it.
    QList<WorkModePtr> expected;
    ASSERT_TRUE(waitUntil([&] {
        expected = HasKettlesViewController::commonModesOf(preferred, catalogue.commonModesOfKettleType(type));
        return expected.size() >= 2;
    })) << "the demo user's common modes of this model were not read";
    EXPECT_TRUE(waitUntil([&] { return home->commonModes() == expected; })) << "the grid does not show them";

    ModeCollectionView *grid = modeGrid(home);
    ASSERT_EQ(grid->numberOfItems(), expected.size() + 1);
    EXPECT_EQ(grid->cellForItem(0)->objectName(), "ModeCell");
    EXPECT_TRUE(grid->cellForItem(0)->preferredMark()->isVisible());
    EXPECT_FALSE(grid->cellForItem(1)->preferredMark()->isVisible());
    EXPECT_EQ(grid->cellForItem(1)->lblName()->text(), expected.value(1)->name().value_or(QString()));
    ModeCell *more = grid->cellForItem(grid->numberOfItems() - 1);
    EXPECT_EQ(more->objectName(), "MoreCell");
    EXPECT_EQ(more->lblName()->text(), "更多");

    // Long press: delete mode, marks on all but the preferred mode.
    pressAndHold(grid, std::chrono::milliseconds(ModeCollectionView::kLongPressMs + 200), itemPoint(grid, 0));
    EXPECT_TRUE(home->isDeleteMode());
    EXPECT_FALSE(grid->cellForItem(0)->removalMark()->isVisible());
    EXPECT_TRUE(grid->cellForItem(1)->removalMark()->isVisible());
    EXPECT_EQ(grid->cellForItem(grid->numberOfItems() - 1)->lblName()->text(), "取消删除");
    EXPECT_EQ(topScreen(), mainScreen()) << "the long press opened nothing";

    // Item 0 opens its details instead of going.
    click(grid, itemPoint(grid, 0));
    auto *info = waitForTopScreen<ModeInfoViewController>(navigation());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->workMode(), preferred);
    goBack();

    // The service refusing, or failing, the mode stays and the user is told.
    const WorkModePtr removed = expected.value(1);
    const std::pair<devcloud::CloudReply, QString> refusals[] = {
        {devcloud::CloudReply::rc(1), QStringLiteral("删除常用模式失败")},
        {devcloud::CloudReply{500, "text/plain", "", {}}, QStringLiteral("服务暂时不可用，请稍后再试")},
    };
    for (const auto &[reply, shown] : refusals) {
        SCOPED_TRACE(shown.toStdString());
        cloud().replyWith(QStringLiteral("api/mode/common-use/delete"), reply);
        click(grid, itemPoint(grid, 1));
        EXPECT_EQ(takeAlert(), shown);
        EXPECT_TRUE(home->commonModes().contains(removed));
    }
    cloud().clearRequests();

    // Another item leaves the common modes, on the service too.
    click(grid, itemPoint(grid, 1));
    ASSERT_TRUE(waitUntil([&] { return !home->commonModes().contains(removed); }));
    EXPECT_FALSE(removed->isCommon());
    const auto removals = cloud().requestsTo(QStringLiteral("api/mode/common-use/delete"));
    ASSERT_EQ(removals.size(), 1);
    EXPECT_EQ(removals.first().json().value("modeCode").toInteger(), removed->code().value_or(0));

    // The more cell leaves delete mode, then opens the catalogue.
    click(grid, itemPoint(grid, grid->numberOfItems() - 1));
    EXPECT_FALSE(home->isDeleteMode());
    EXPECT_FALSE(grid->cellForItem(1)->removalMark()->isVisible());
    click(grid, itemPoint(grid, grid->numberOfItems() - 1));
    auto *select = waitForTopScreen<SelectModeViewController>(navigation());
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->kettle(), kettle);
    EXPECT_EQ(select->selectModeType(), SelectModeViewController::Browse);
}

TEST_F(HomeScreen, AfterASwitchTheOldKettleNoLongerDrivesThePanels)
{
    HasKettlesViewController *home = show(classicGuid);
    ASSERT_NE(home, nullptr);
    const KettlePtr old = kettleOfGuid(classicGuid);
    show(healthGuid);
    ASSERT_TRUE(idlePanel(home)->isVisible());
    // The kettle shown before starts working (from another phone, say) and
    // reports it.
    const WorkModePtr keepWarm = services().modes().modeByCodeOfKettleType(12, QStringLiteral("3461H"));
    ASSERT_TRUE(keepWarm);
    run(old->rac_startWork(keepWarm->partialCopy()));
    ASSERT_TRUE(waitUntil([&] { return HasKettlesViewController::isKettleWorking(old.get()); }));
    processPostedEvents();
    EXPECT_TRUE(idlePanel(home)->isVisible());
    EXPECT_FALSE(workPanel(home)->isVisible());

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

// Switching to a kettle of another model through the title's popover: the
// banners of the kettle shown before go at once, not when (or if) the new
// model's adverts come.
TEST_F(HomeScreen, ANewKettleShowsNoBannerOfTheKettleBefore)
{
    HasKettlesViewController *home = show(healthGuid);
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(waitForBanners(bannerStrip(home), 2));
    const QString adverts = QStringLiteral("api/app-image/advert/get");
    const auto choose = [&](const QString &guid) {
        const QList<KettlePtr> listed = services().kettles().getNoDeleteKettles();
        const qsizetype row = listed.indexOf(kettleOfGuid(guid));
        ASSERT_GE(row, 0);
        click(qobject_cast<QAbstractButton *>(mainScreen()->titleView()));
        ASSERT_TRUE(waitUntil([&] { return shownPopover() != nullptr; }));
        click(shownPopover()->cellForRow(int(row)));
        ASSERT_TRUE(waitUntil([&] { return shownPopover() == nullptr; }));
        ASSERT_TRUE(waitUntil([&] { return mainScreen()->kettle() == kettleOfGuid(guid); }));
    };

    // A model whose adverts have not been read yet.
    const QString youthGuid = QStringLiteral("drev3448H100000000003");
    const qsizetype asked = cloud().requestsTo(adverts).size();
    cloud().hold(adverts);
    ASSERT_NO_FATAL_FAILURE(choose(youthGuid));
    ASSERT_TRUE(waitUntil([&] { return cloud().requestsTo(adverts).size() == asked + 1; }))
        << "the new model's adverts asked";
    processPostedEvents();
    EXPECT_TRUE(bannerStrip(home)->images().isEmpty());
    EXPECT_EQ(bannerStrip(home)->imageViewAtPage(0), nullptr);
    EXPECT_EQ(bannerStrip(home)->pageControl()->numberOfPages(), 0);
    cloud().release(adverts);

    // Back to the model read before: its banners come at once.
    ASSERT_NO_FATAL_FAILURE(choose(healthGuid));
    EXPECT_EQ(bannerStrip(home)->images().size(), 2);
    EXPECT_TRUE(waitForBanners(bannerStrip(home), 2));
}

// Counts the paint events a widget gets.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
    int count = 0;
};

TEST_F(HomeScreen, TheDialIsDrawnForANewStatusOnlyAndNeverUnseen)
{
    HasKettlesViewController *home = show(classicGuid);
    ASSERT_NE(home, nullptr);
    const KettlePtr kettle = kettleOfGuid(classicGuid);
    StatusRoundView *dial = idlePanel(home)->roundView();
    int statuses = 0;
    const ScopedDisposable counting =
        kettle->sigStatus().signal().deliverOn(Scheduler::mainThread()).subscribe([&](bool) { ++statuses; });
    const auto waitForStatuses = [&](int more) {
        const int until = statuses + more;
        const bool came = waitUntil([&] { return statuses >= until; });
        processPostedEvents();
        return came;
    };
    ASSERT_TRUE(waitForStatuses(1));
    PaintCount paints(dial);

    // The poll's answers say the same every second: nothing is drawn.
    ASSERT_TRUE(waitForStatuses(3));
    EXPECT_EQ(paints.count, 0);

    // A new state is.
    sim(classicGuid)->sendAlarm(14);
    ASSERT_TRUE(waitUntil([&] { return dial->statusText() == QStringLiteral("壶座分离"); }));
    ASSERT_TRUE(waitUntil([&] { return paints.count > 0; }));

    // While the window is out of sight the kettle's status goes on, and
    // nothing is drawn; it is shown as soon as the window is back.
    const struct
    {
        const char *name;
        void (QWidget::*away)();
        void (QWidget::*back)();
        int alarm;
        const char *text;
    } cases[] = {
        {"minimised", &QWidget::showMinimized, &QWidget::showNormal, 15, "死水提醒"},
        {"hidden", &QWidget::hide, &QWidget::show, 17, "冷水注入"},
    };
    QWidget *window = delegate->window();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        (window->*c.away)();
        processPostedEvents();
        paints.count = 0;
        sim(classicGuid)->sendAlarm(c.alarm);
        ASSERT_TRUE(waitUntil([&] { return kettle->alarmState() == c.alarm; }));
        ASSERT_TRUE(waitForStatuses(2));
        EXPECT_EQ(kettle->runningStateDescription(), QString::fromUtf8(c.text));
        EXPECT_EQ(paints.count, 0);
        (window->*c.back)();
        EXPECT_EQ(dial->statusText(), QString::fromUtf8(c.text)) << "at once";
        EXPECT_TRUE(waitUntil([&] { return paints.count > 0; }));
    }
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

// Where a widget starts in its window, from the top.
int windowTop(const QWidget *widget)
{
    return widget->mapTo(widget->window(), QPoint(0, 0)).y();
}

// What of the home screen scrolls: its view.
QWidget *scrolled(const QWidget *home)
{
    auto *scroll = findWidget<QScrollArea>(home, QStringLiteral("scrollView"));
    return scroll ? scroll->viewport() : nullptr;
}

int homeScroll(const QWidget *home)
{
    return findWidget<QScrollArea>(home, QStringLiteral("scrollView"))->verticalScrollBar()->value();
}

// The home screen starts at the window's top under the bar, idle and
// working, and what scrolls starts below the bar; the panel's
// buttons, every item of the grid at a size to read and click, and the
// whole banner are reached by the mouse, the lower part scrolled into view
// where the parts are together taller than the window.
TEST_F(HomeScreen, EverythingIsReachableUnderTheBarIdleAndWorking)
{
    HasKettlesViewController *home = show(healthGuid);
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(waitForBanners(bannerStrip(home), 2));
    ModeCollectionView *grid = modeGrid(home);
    const auto allInView = [&](QWidget *panelButton) {
        const QWidget *window = home->window();
        EXPECT_EQ(window->size(), AppWindow::kDefaultSize);
        EXPECT_EQ(windowTop(home), 0) << "the home starts at the window's top, behind the bar";
        EXPECT_EQ(windowTop(scrolled(home)), NavigationBar::kHeight) << "what scrolls starts below the bar";
        ASSERT_TRUE(scrollIntoView(panelButton));
        EXPECT_TRUE(canReach(panelButton));
        for (int item = 0; item < grid->numberOfItems(); ++item) {
            ASSERT_TRUE(scrollIntoView(grid->cellForItem(item)));
            EXPECT_TRUE(canReach(grid, itemPoint(grid, item))) << "grid item " << item;
            EXPECT_GE(grid->cellForItem(item)->height(), 48) << "grid item " << item;
        }
        ASSERT_TRUE(scrollIntoView(bannerStrip(home)));
        const QRect banner(bannerStrip(home)->mapTo(window, QPoint(0, 0)), bannerStrip(home)->size());
        EXPECT_TRUE(window->rect().contains(banner)) << "the whole banner is in view";
        EXPECT_GE(banner.height(), 40);
        EXPECT_TRUE(canReach(bannerStrip(home)));
    };
    {
        SCOPED_TRACE("idle");
        allInView(idlePanel(home)->btnBoil());
    }

    ASSERT_TRUE(scrollIntoView(idlePanel(home)->btnBoil()));
    click(idlePanel(home)->btnBoil());
    EXPECT_EQ(takeAlert(), "确定开始烧水?");
    ASSERT_TRUE(waitForPanel(home, true));
    {
        SCOPED_TRACE("working");
        allInView(workPanel(home)->btnStop());
    }
    // While the kettle works the grid still opens a mode.
    ASSERT_TRUE(scrollIntoView(grid->cellForItem(1)));
    click(grid, itemPoint(grid, 1));
    auto *info = waitForTopScreen<ModeInfoViewController>(navigation());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->workMode(), home->commonModes().value(1));
}

// The home screen lays out as the phone's from version 7 on, whatever
// version text the desktop system reports: the dial below the bar, the
// panel's buttons and the bar's own buttons each reached where they are
// drawn.
class HomeScreenOnAnySystem : public HomeScreen, public testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        DeviceFacts::setSystemVersion(QString::fromLatin1(GetParam()));
        HomeScreen::SetUp();
    }

    FakeDeviceFacts facts;
};

TEST_P(HomeScreenOnAnySystem, TheDialSitsBelowTheBar)
{
    HasKettlesViewController *home = show(classicGuid);
    ASSERT_NE(home, nullptr);
    const NavigationBar *bar = navigation()->navigationBar();
    ASSERT_TRUE(bar->isVisible());
    const int barBottom = windowTop(bar) + bar->height();
    EXPECT_EQ(windowTop(home), 0) << "the home starts at the window's top, behind the bar";
    EXPECT_EQ(windowTop(scrolled(home)), barBottom) << "what scrolls starts below the bar";
    EXPECT_GE(windowTop(idlePanel(home)->roundView()), barBottom);
    EXPECT_TRUE(canReach(idlePanel(home)->btnBoil()));
    for (const QAbstractButton *button : bar->findChildren<QAbstractButton *>()) {
        if (button->isVisible()) {
            EXPECT_TRUE(canReach(button)) << button->objectName().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, HomeScreenOnAnySystem, testing::Values("12", "unknown", "3.19"));

// An upright turn of the wheel over the banner scrolls the home screen;
// a sideways one, or an upright one with Shift held, is the banner's (its
// pages turning is the banner's own test, on a clock of the test's).
TEST_F(HomeScreen, AnUprightWheelOverTheBannerScrollsTheHome)
{
    HasKettlesViewController *home = show(healthGuid);
    ASSERT_NE(home, nullptr);
    AdvertiseView *banners = bannerStrip(home);
    ASSERT_TRUE(waitForBanners(banners, 2));
    // Working, the home is taller than the window.
    click(idlePanel(home)->btnBoil());
    EXPECT_EQ(takeAlert(), "确定开始烧水?");
    ASSERT_TRUE(waitForPanel(home, true));
    ASSERT_TRUE(scrollIntoView(banners));
    const int bottom = homeScroll(home);
    ASSERT_GT(bottom, 0);
    QWidget *strip = banners->scrollView()->viewport();
    const QPoint nearTop(strip->width() / 2, 10);

    turnWheelBy(strip, QPoint(-120, 0), Qt::NoModifier, nearTop);
    EXPECT_EQ(homeScroll(home), bottom) << "sideways";
    turnWheelBy(strip, QPoint(0, 120), Qt::ShiftModifier, nearTop);
    EXPECT_EQ(homeScroll(home), bottom) << "upright with Shift";
    turnWheel(strip, 1, nearTop);
    EXPECT_LT(homeScroll(home), bottom) << "upright: the home scrolls up";
}

// Back from a mode's detail the home shows its top, the dial whole, even
// when the user had scrolled down to the grid.
TEST_F(HomeScreen, BackFromAModesDetailTheHomeShowsItsTop)
{
    HasKettlesViewController *home = show(classicGuid);
    ASSERT_NE(home, nullptr);
    click(idlePanel(home)->btnBoil());
    EXPECT_EQ(takeAlert(), "确定开始烧水?");
    ASSERT_TRUE(waitForPanel(home, true));
    ModeCollectionView *grid = modeGrid(home);
    const int last = grid->numberOfItems() - 2;
    ASSERT_TRUE(scrollIntoView(bannerStrip(home)));
    ASSERT_TRUE(scrollIntoView(grid->cellForItem(last)));
    ASSERT_GT(homeScroll(home), 0);
    click(grid, itemPoint(grid, last));
    ASSERT_NE(waitForTopScreen<ModeInfoViewController>(navigation()), nullptr);
    goBack();
    EXPECT_EQ(topScreen(), mainScreen());
    EXPECT_EQ(homeScroll(home), 0);
    const StatusRoundView *dial = workPanel(home)->roundView();
    EXPECT_GE(windowTop(dial), windowTop(scrolled(home)));
}

// Back from a mode's detail, or started from it (which returns to the
// root): the home screen is as it was, under the see-through bar, its grid
// where it was (below the working panel once the kettle works) and
// clickable.
TEST_F(HomeScreen, LeavingAModesDetailLeavesTheHomeAsItWas)
{
    HasKettlesViewController *home = show(classicGuid);
    ASSERT_NE(home, nullptr);
    ModeCollectionView *grid = modeGrid(home);
    const NavigationBar *bar = navigation()->navigationBar();
    ASSERT_TRUE(bar->isTranslucent());
    const int gridTop = windowTop(grid);
    const auto asItWas = [&](int expectedGridTop) {
        EXPECT_EQ(topScreen(), mainScreen());
        EXPECT_TRUE(bar->isTranslucent()) << "the white title needs the see-through bar";
        EXPECT_EQ(windowTop(home), 0);
        EXPECT_EQ(windowTop(grid), expectedGridTop);
    };

    click(grid, itemPoint(grid, 0));
    ASSERT_NE(waitForTopScreen<ModeInfoViewController>(navigation()), nullptr);
    goBack();
    {
        SCOPED_TRACE("back");
        asItWas(gridTop);
    }

    click(grid, itemPoint(grid, 0));
    auto *info = waitForTopScreen<ModeInfoViewController>(navigation());
    ASSERT_NE(info, nullptr);
    click(info->btnStart());
    ASSERT_TRUE(waitUntil([&] { return navigation()->viewControllers().size() == 1; }));
    {
        SCOPED_TRACE("started");
        // The kettle works: the grid lies below the taller working panel,
        // shown from its top.
        ASSERT_TRUE(waitForPanel(home, true));
        asItWas(windowTop(scrolled(home)) + panelArea(home)->height());
    }
    // A click on the grid lands on its items: the more cell opens the catalogue.
    ASSERT_TRUE(scrollIntoView(grid->cellForItem(grid->numberOfItems() - 1)));
    click(grid, itemPoint(grid, grid->numberOfItems() - 1));
    EXPECT_NE(waitForTopScreen<SelectModeViewController>(navigation()), nullptr);
}

// The main screen as start-up builds it after a login, the current kettle
// known before the screen is made: the panel shows its model's colour over
// the background picture, not the style sheet's plain ground.
class FirstHomeScreen : public MainShellCloud
{
};

TEST_F(FirstHomeScreen, ThePanelShowsTheModelsColour)
{
    signIn();
    readKettles();
    const KettlePtr kettle = services().kettles().currentKettle();
    ASSERT_TRUE(kettle && kettle->type());
    showMainShell();
    HasKettlesViewController *home = mainScreen()->hasKettlesVC();
    ASSERT_TRUE(waitUntil([&] { return home->isVisible() && home->kettle() == kettle; }));

    expectPanelShowsColourOf(kettle);
}

} // namespace

// The mode detail against the stand-in and a simulated kettle: the marks and
// the common-mode limit, the favourite button by model, starting and what
// each answer of the kettle shows, and a description that may neither run
// nor fetch anything.
#include "Platform/HttpClient.h"
#include "Service/KettleManager.h"
#include "Service/RestRequest.h"
#include "Service/WorkModeManager.h"
#include "UI/Foundation/FormSheetController.h"
#include "UI/Foundation/ImageView.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Common/TimePickerViewController.h"
#include "UI/Common/WebViewController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/UIAlertView.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/PlaceholderViewController.h"
#include "UI/Startup/SceneRegistry.h"
#include "support/InstalledScreenServices.h"
#include "UI/Kit/PickerView.h"
#include "UI/Mode/ModeDescriptionView.h"
#include "UI/Mode/ModeInfoViewController.h"
#include "devcloud/CloudReply.h"
#include "devcloud/PageEndpoints.h"
#include "devcloud/PictureEndpoints.h"
#include "devcloud/SimulatedKettle.h"
#include "support/EventLoop.h"
#include "support/FixedCalendar.h"
#include "support/TextContrast.h"
#include "support/ModeScreenCloud.h"
#include "support/WidgetHelpers.h"

#include <QJsonArray>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTextDocument>
#include <QTimeZone>
#include <QToolButton>

namespace {

class ModeInfo : public ModeScreenCloud
{
protected:
    ModeInfoViewController *open(const WorkModePtr &mode)
    {
        show(new PlaceholderViewController(QStringLiteral("首页")));
        auto *screen = static_cast<ModeInfoViewController *>(
            installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
                QStringLiteral("ModeInfoViewController"), QStringLiteral("Mode")));
        screen->setWorkMode(mode);
        navigation->pushViewController(screen, false);
        processPostedEvents();
        return screen;
    }

    // The time picker that the screen's "预约" opens.
    TimePickerViewController *openTimePicker(ModeInfoViewController *screen)
    {
        click(screen->btnOrder());
        auto *sheet = window->findChild<FormSheetController *>();
        auto *picker = sheet ? qobject_cast<TimePickerViewController *>(sheet->viewController()) : nullptr;
        // The sheet slides up; the user turns its wheels once it is there.
        if (picker) {
            EXPECT_TRUE(waitUntil([picker] { return picker->isOnScreen(); }));
        }
        return picker;
    }

    // Marks exactly these codes of the model common, in memory only.
    static void setCommonModes(const KettlePtr &kettle, const QList<qint64> &codes)
    {
        const QString type = kettle->type()->name();
        const WorkModeManager &catalogue = WorkModeManager::defaultInstance();
        QList<WorkModePtr> modes = catalogue.publicModesOfKettleType(type).value_or(QList<WorkModePtr>());
        modes += catalogue.privateModesOfKettleType(type).value_or(QList<WorkModePtr>());
        for (const WorkModePtr &mode : modes)
            mode->setIsCommon(codes.contains(mode->code().value_or(-1)));
    }
};

// At most four common modes besides the default one; unmarking is always
// allowed. The default is the kettle's preferred mode, else the model's (34).
TEST_F(ModeInfo, CommonModeLimitCountsEveryCommonModeButTheDefault)
{
    const KettlePtr kettle = addKettle(services(), soupKettleGuid);
    struct Case
    {
        const char *name;
        QList<qint64> common;
        QVariant kettleDefault;
        qint64 shown;
        bool allowed;
    };
    const Case cases[] = {
        {"three besides the default", {31, 301, 302}, QVariant(), 304, true},
        {"four besides the default", {31, 301, 302, 303}, QVariant(), 304, false},
        {"the model's default among five", {34, 31, 301, 302, 303}, QVariant(), 304, false},
        {"the model's default among four", {34, 31, 301, 302}, QVariant(), 304, true},
        {"unmarking one of four", {31, 301, 302, 303}, QVariant(), 31, true},
        {"the kettle's preferred mode among five", {34, 31, 301, 302, 303}, QVariant(31), 304, false},
        {"the kettle's preferred mode among four", {31, 301, 302, 303}, QVariant(31), 304, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setCommonModes(kettle, c.common);
        kettle->setDefaultModeCode(c.kettleDefault.isValid() ? c.kettleDefault : QVariant(0));
        const WorkModePtr mode = modeOf(kettle, c.shown);
        const bool wasCommon = mode->isCommon();
        const QString path =
            wasCommon ? QStringLiteral("api/mode/common-use/delete") : QStringLiteral("api/mode/common-use/add");
        const qsizetype requests = cloud().requestsTo(path).size();
        auto *screen = open(mode);
        QToolButton *common = findWidget<QToolButton>(screen, "btnCommon");
        ASSERT_EQ(ModeInfoViewController::isSelected(common), wasCommon);
        click(common);
        if (c.allowed) {
            ASSERT_TRUE(waitUntil([&] { return ModeInfoViewController::isSelected(common) != wasCommon; }));
            EXPECT_EQ(cloud().requestsTo(path).size(), requests + 1);
            EXPECT_EQ(mode->isCommon(), !wasCommon) << "the catalogue's mode changes with it";
        } else {
            UIAlertView *alert = waitForAlert();
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->message(), QStringLiteral("已有足够数目常用模式，不允许添加"));
            ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
            processPostedEvents();
            EXPECT_EQ(cloud().requestsTo(path).size(), requests) << "nothing sent";
            EXPECT_FALSE(ModeInfoViewController::isSelected(common));
        }
    }
}

TEST_F(ModeInfo, FavouriteFlipsWhenAcceptedAndShowsOnlyForModelsWithFavourites)
{
    const KettlePtr plain = addKettle(services(), kettleGuid);
    auto *screen = open(modeOf(plain, 101));
    EXPECT_TRUE(screen->btnFavorite()->isHidden()) << "3461H has no favourites";
    EXPECT_EQ(findWidget(screen, "markPanel")->maximumWidth(), 72);

    const KettlePtr soup = addKettle(services(), soupKettleGuid);
    const WorkModePtr mode = modeOf(soup, 303);
    ASSERT_FALSE(mode->isFavorite());
    screen = open(mode);
    EXPECT_FALSE(screen->btnFavorite()->isHidden());
    EXPECT_EQ(findWidget(screen, "markPanel")->maximumWidth(), 145);
    click(screen->btnFavorite());
    ASSERT_TRUE(waitUntil([&] { return ModeInfoViewController::isSelected(screen->btnFavorite()); }));
    EXPECT_TRUE(mode->isFavorite());
    EXPECT_EQ(cloud().requestsTo(QStringLiteral("api/mode/collect/add")).size(), 1);
}

// The kettle takes an appointment as the time its work is done: the button
// and the picker say so, as the kettle's answers do.
TEST_F(ModeInfo, TheAppointmentIsTheTimeTheWorkIsDone)
{
    const KettlePtr soup = addKettle(services(), soupKettleGuid);
    auto *screen = open(modeOf(soup, 303));
    EXPECT_EQ(screen->btnOrder()->text(), QStringLiteral("预约完成"));
    TimePickerViewController *picker = openTimePicker(screen);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(findWidget<QLabel>(picker, "lblTitle")->text(), QStringLiteral("完成时间"));
    click(picker->btnCancel());
}

// A mark the service refuses, or a request that fails, leaves the button as
// it was and says why.
TEST_F(ModeInfo, AMarkThatIsNotSetSaysWhy)
{
    const KettlePtr soup = addKettle(services(), soupKettleGuid);
    setCommonModes(soup, {});
    auto *screen = open(modeOf(soup, 303));
    QToolButton *common = findWidget<QToolButton>(screen, "btnCommon");
    const struct
    {
        QToolButton *button;
        QString path;
        devcloud::CloudReply reply;
        QString shown;
    } cases[] = {
        {screen->btnFavorite(), QStringLiteral("api/mode/collect/add"), devcloud::CloudReply::json({{"rc", 1}}),
         QStringLiteral("收藏模式失败")},
        {common, QStringLiteral("api/mode/common-use/add"), devcloud::CloudReply::json({{"rc", 1}}),
         QStringLiteral("设为常用模式失败")},
        {screen->btnFavorite(), QStringLiteral("api/mode/collect/add"), devcloud::CloudReply{500, "text/plain", "", {}},
         QStringLiteral("服务暂时不可用，请稍后再试")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        cloud().replyWith(c.path, c.reply);
        click(c.button);
        UIAlertView *alert = waitForAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->message(), c.shown);
        ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
        EXPECT_FALSE(ModeInfoViewController::isSelected(c.button));
    }
}

// Two quick clicks on a mark, both sent before the first answer comes: the
// button ends as the service keeps the mark, marking and unmarking alike.
TEST_F(ModeInfo, TwoQuickClicksLeaveTheMarkAsTheServiceKeepsIt)
{
    const KettlePtr soup = addKettle(services(), soupKettleGuid);
    setCommonModes(soup, {});
    const WorkModePtr mode = modeOf(soup, 303);
    ASSERT_FALSE(mode->isFavorite());
    ASSERT_FALSE(mode->isCommon());
    auto *screen = open(mode);

    // Counts the mark requests that have come back to the application.
    int answered = 0;
    const QMetaObject::Connection counting = QObject::connect(
        &HttpClient::networkAccessManager(), &QNetworkAccessManager::finished, [&answered](QNetworkReply *reply) {
            if (reply->url().path().contains(QStringLiteral("/api/mode/collect/"))
                || reply->url().path().contains(QStringLiteral("/api/mode/common-use/")))
                ++answered;
        });
    // Whether the service keeps the mode under the mark, as it answers.
    const auto kept = [&](const QString &markPath) {
        const auto reply = run(RestRequest::client().rac_GET(
            markPath + QStringLiteral("get"),
            {{QStringLiteral("userId"), 1000}, {QStringLiteral("deviceType"), QStringLiteral("3433H")}}));
        EXPECT_FALSE(reply.error().has_value());
        return reply.values().value(0).value(QStringLiteral("modes")).toArray().contains(303);
    };

    struct Case
    {
        const char *mark;
        QToolButton *button;
        QString path;
        bool marking;
    };
    const Case cases[] = {
        {"favourite", screen->btnFavorite(), QStringLiteral("api/mode/collect/"), true},
        {"favourite", screen->btnFavorite(), QStringLiteral("api/mode/collect/"), false},
        {"common", findWidget<QToolButton>(screen, "btnCommon"), QStringLiteral("api/mode/common-use/"), true},
        {"common", findWidget<QToolButton>(screen, "btnCommon"), QStringLiteral("api/mode/common-use/"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mark) + (c.marking ? " marked" : " unmarked"));
        const QString path = c.path + (c.marking ? QStringLiteral("add") : QStringLiteral("delete"));
        ASSERT_EQ(ModeInfoViewController::isSelected(c.button), !c.marking);
        const qsizetype sent = cloud().requestsTo(path).size();
        cloud().hold(path);
        cloud().hold(path);
        click(c.button);
        click(c.button);
        ASSERT_TRUE(waitUntil([&] { return cloud().requestsTo(path).size() == sent + 2; }));
        EXPECT_EQ(ModeInfoViewController::isSelected(c.button), !c.marking) << "nothing accepted yet";
        answered = 0;
        cloud().release(path);
        ASSERT_TRUE(waitUntil([&] { return answered == 2; }));
        processPostedEvents();
        EXPECT_EQ(kept(c.path), c.marking);
        EXPECT_EQ(ModeInfoViewController::isSelected(c.button), c.marking);
    }
    QObject::disconnect(counting);
    EXPECT_FALSE(mode->isFavorite());
    EXPECT_FALSE(mode->isCommon());
}

// The description shows its web pictures, through the image loader and
// scaled down to the view; nothing else is fetched or run.
TEST_F(ModeInfo, TheDescriptionShowsWebPicturesAndNeitherRunsNorLoadsAnythingElse)
{
    const KettlePtr kettle = addKettle(services(), soupKettleGuid);
    const QString base = cloud().baseUrl().toString();
    const QString picturePath = QStringLiteral("pic/stew-wide.png");
    const QUrl picture = cloud().pictures().add(QStringLiteral("stew-wide.png"),
                                                devcloud::PictureEndpoints::makePng(Qt::darkGreen, 2000, 100));
    // The text shows before the picture has come.
    cloud().hold(picturePath);
    const WorkModePtr mode = modeOf(kettle, 301)->partialCopy();
    mode->setDetailComments(
        QStringLiteral("<p>慢炖两小时</p>"
                       "<script>document.title='ran'; new Image().src='%1api/script-ran';</script>"
                       "<img src=\"%2\"><img src=\"file:///etc/hostname\">"
                       "<a href=\"%1api/link-followed\">购买</a>")
            .arg(base, picture.toString()));
    auto *screen = open(mode);
    ModeDescriptionView *view = findWidget<ModeDescriptionView>(screen, "webView");
    processPostedEvents();
    const QString text = view->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("慢炖两小时")));
    EXPECT_FALSE(text.contains(QStringLiteral("document.title"))) << "the script is not even shown";
    const auto shown = [&] { return view->document()->resource(QTextDocument::ImageResource, picture).value<QImage>(); };
    ASSERT_TRUE(waitUntil([&] { return !cloud().requestsTo(picturePath).isEmpty(); }));
    EXPECT_TRUE(shown().isNull());
    cloud().release(picturePath);
    ASSERT_TRUE(waitUntil([&] { return !shown().isNull(); }));
    EXPECT_LE(shown().width(), view->viewport()->width()) << "scaled down to the view";
    EXPECT_EQ(shown().pixelColor(shown().width() / 2, shown().height() / 2), QColor(Qt::darkGreen));
    EXPECT_EQ(cloud().requestsTo(picturePath).size(), 1);
    screenshot(window.get());
    EXPECT_FALSE(view->refusedResources().contains(picture));
    EXPECT_TRUE(view->refusedResources().contains(QUrl(QStringLiteral("file:///etc/hostname"))));
    // A click on the link opens nothing by itself.
    const QPoint link = view->cursorRect(view->document()->find(QStringLiteral("购买"))).center();
    click(view->viewport(), link);
    processPostedEvents();
    for (const char *path : {"api/script-ran", "api/link-followed"})
        EXPECT_TRUE(cloud().requestsTo(QString::fromLatin1(path)).isEmpty()) << path;
    EXPECT_EQ(view->toPlainText(), text) << "nothing navigated away";
}

// The bar lies over the mode's picture: its white title reads over the
// lightest one, a white picture.
TEST_F(ModeInfo, TheBarTitleReadsOverALightPicture)
{
    const KettlePtr kettle = addKettle(services(), soupKettleGuid);
    const QUrl picture = cloud().pictures().add(QStringLiteral("white-bowl.png"),
                                                devcloud::PictureEndpoints::makePng(Qt::white, 640, 400));
    const WorkModePtr mode = modeOf(kettle, 301)->partialCopy();
    mode->setLargeIconUrl(picture.toString());
    auto *screen = open(mode);
    auto *view = findWidget<ImageView>(screen, QStringLiteral("imageView"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !view->image().isNull(); }));
    processPostedEvents();
    const QLabel *title = navigation->navigationBar()->titleLabel();
    ASSERT_FALSE(title->text().isEmpty());
    const TextColours colours = textColoursIn(screenshot(window.get()), labelTextIn(window.get(), title));
    EXPECT_GE(colours.contrast(), kReadable)
        << colours.text.name().toStdString() << " on " << colours.background.name().toStdString();
}

// Started: back to the root; too soon for the appointment: how long it
// needs, the fraction of a minute dropped; anything else: the kettle's word
// for it. The progress overlay ends with every answer.
TEST_F(ModeInfo, StartAnswersShowTheirOutcome)
{
    const KettlePtr kettle = addKettle(services(), soupKettleGuid);
    devcloud::SimulatedKettle &kettleSim = simulate(kettle);

    // Not in place.
    kettleSim.forceReturnCode(55, 8);
    auto *screen = open(modeOf(kettle, 303));
    click(screen->btnStart());
    EXPECT_FALSE(screen->btnStart()->isEnabled()) << "busy until the kettle answers";
    UIAlertView *alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), QStringLiteral("水壶不在位"));
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
    EXPECT_TRUE(screen->btnStart()->isEnabled());
    EXPECT_EQ(ProgressHUD::of(screen), nullptr);
    kettleSim.clearScript();

    // 74 °C from 25 (294 s) and a 25-minute stew: 1794 s, 29.9 minutes,
    // against an appointment one minute ahead.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const FixedCalendar calendar(QDateTime(QDate(2026, 3, 10), QTime(10, 30), zone), zone);
    const WorkModePtr slow = WorkMode::create();
    slow->setCode(70001);
    slow->setTargetTemp(74);
    slow->setStewTime(25);
    auto *slowScreen = open(slow);
    slowScreen->setCalendar(calendar);
    TimePickerViewController *picker = openTimePicker(slowScreen);
    ASSERT_NE(picker, nullptr);
    // A click on the row below the band: one minute later.
    const QRect minutes = picker->pickerView()->componentRect(TimePickerViewController::MinuteComponent);
    click(picker->pickerView(), minutes.center() + QPoint(0, PickerView::kRowHeight));
    EXPECT_EQ(picker->selectDate().time(), QTime(10, 31));
    click(picker->btnOK());
    alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(kettle->runningNeedTime(), 1794);
    EXPECT_EQ(alert->message(), QStringLiteral("预约时间不足,预计需要29分钟"));
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
    EXPECT_EQ(topScreen(), slowScreen) << "a refused start stays";
    ASSERT_TRUE(waitUntil([&] {
        processDeferredDeletes();
        return window->findChild<FormSheetController *>() == nullptr;
    })) << "the sheet goes";

    screen = open(modeOf(kettle, 303));
    click(screen->btnStart());
    ASSERT_TRUE(waitUntil([&] { return navigation->viewControllers().size() == 1; }));
    EXPECT_EQ(kettleSim.runMode(), 303);
}

// A mode whose code the kettle's protocol cannot carry is never sent; the
// screen says so in words of its own, not that the kettle is not connected.
TEST_F(ModeInfo, AModeTheKettleCannotReceiveSaysSo)
{
    const KettlePtr kettle = addKettle(services(), soupKettleGuid);
    simulate(kettle);
    const WorkModePtr own = modeOf(kettle, 303)->partialCopy();
    own->setCode(qint64(0x100000001));
    auto *screen = open(own);
    click(screen->btnStart());
    UIAlertView *alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), QStringLiteral("水壶无法接受此指令的参数"));
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
    EXPECT_EQ(topScreen(), screen);
    EXPECT_TRUE(screen->btnStart()->isEnabled());
    EXPECT_EQ(ProgressHUD::of(screen), nullptr);
}

TEST_F(ModeInfo, WithoutACurrentKettleNothingIsStartedOrCounted)
{
    const KettlePtr kettle = addKettle(services(), soupKettleGuid);
    services().kettles().setCurrentKettle(nullptr);
    setCommonModes(kettle, {31, 301, 302, 303});
    auto *screen = open(modeOf(kettle, 304));
    EXPECT_TRUE(screen->btnFavorite()->isHidden()) << "no kettle, no model with favourites";
    click(screen->btnStart());
    processPostedEvents();
    EXPECT_TRUE(screen->btnStart()->isEnabled());
    EXPECT_EQ(topScreen(), screen);
    // The limit follows the mode's own model.
    click(findWidget<QToolButton>(screen, "btnCommon"));
    UIAlertView *alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), QStringLiteral("已有足够数目常用模式，不允许添加"));
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
}

// A time of day already past today starts the mode by appointment for the
// same time tomorrow.
TEST_F(ModeInfo, AnAppointmentForATimeAlreadyPastIsTomorrow)
{
    const KettlePtr kettle = addKettle(services(), soupKettleGuid);
    devcloud::SimulatedKettle &kettleSim = simulate(kettle);
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const FixedCalendar calendar(QDateTime(QDate(2026, 3, 10), QTime(10, 30), zone), zone);
    auto *screen = open(modeOf(kettle, 303));
    screen->setCalendar(calendar);
    TimePickerViewController *picker = openTimePicker(screen);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selectDate(), calendar.now()) << "opens on now";
    // Thirty notches of the mouse wheel over the minutes: 10:00.
    const QRect minutes = picker->pickerView()->componentRect(TimePickerViewController::MinuteComponent);
    turnWheel(picker->pickerView(), 30, minutes.center());
    EXPECT_EQ(picker->selectDate(), QDateTime(QDate(2026, 3, 10), QTime(10, 0), zone));
    click(picker->btnOK());
    ASSERT_TRUE(waitUntil([&] { return navigation->viewControllers().size() == 1; })) << "started";
    const QList<devcloud::SimulatedKettle::Request> requests = kettleSim.requests();
    const auto start = std::find_if(requests.crbegin(), requests.crend(), [](const auto &r) { return r.cmd == 55; });
    ASSERT_NE(start, requests.crend());
    EXPECT_EQ(start->values.value(17).toInt(), 10);
    EXPECT_EQ(start->values.value(18).toInt(), 0);
    EXPECT_DOUBLE_EQ(start->values.value(19).toDouble(), 23.5 * 60) << "tomorrow at 10:00";
}

// An appointment chosen in an hour's or a day's last minutes. Each wheel
// turns alone (the minutes past 59 start again at 00 in the same hour), a
// time of day then already past is tomorrow's, and the hour after 23 is
// tomorrow early. The kettle is sent that time of day and the minutes until
// it, counted from the screen's calendar, whenever the test runs.
TEST_F(ModeInfo, AnAppointmentChosenAtTheEndOfAnHourOrADay)
{
    const KettlePtr kettle = addKettle(services(), soupKettleGuid);
    devcloud::SimulatedKettle &kettleSim = simulate(kettle);
    // Every start is refused: what matters is the appointment sent.
    kettleSim.forceReturnCode(55, devcloud::SimulatedKettle::ModeRunning);
    const QTimeZone zone = QTimeZone::systemTimeZone();
    FixedCalendar calendar(QDateTime(QDate(2026, 3, 10), QTime(10, 30), zone), zone);
    const struct
    {
        const char *name;
        QTime now;
        int wheel;
        int rowsLater;
        QTime sent;
        double minutesUntil;
    } cases[] = {
        {"two minutes on, within the hour", QTime(10, 30), TimePickerViewController::MinuteComponent, 2,
         QTime(10, 32), 2},
        {"two minutes on, in the hour's last two minutes", QTime(22, 58, 30),
         TimePickerViewController::MinuteComponent, 2, QTime(22, 0), 23 * 60 + 1.5},
        {"a minute on, in the day's last minute", QTime(23, 59, 30), TimePickerViewController::MinuteComponent, 1,
         QTime(23, 0), 23 * 60 + 0.5},
        {"an hour on, in the day's last minute", QTime(23, 59), TimePickerViewController::HourComponent, 1,
         QTime(0, 59), 60},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        calendar.setNow(QDateTime(QDate(2026, 3, 10), c.now, zone));
        auto *screen = open(modeOf(kettle, 303));
        screen->setCalendar(calendar);
        TimePickerViewController *picker = openTimePicker(screen);
        ASSERT_NE(picker, nullptr);
        const QRect wheel = picker->pickerView()->componentRect(c.wheel);
        const int sent = kettleSim.requestCount(55);
        click(picker->pickerView(), wheel.center() + QPoint(0, c.rowsLater * PickerView::kRowHeight));
        EXPECT_EQ(picker->selectDate().time(), c.sent);
        click(picker->btnOK());
        ASSERT_TRUE(waitUntil([&] { return kettleSim.requestCount(55) == sent + 1; })) << "no start sent";
        const QList<devcloud::SimulatedKettle::Request> requests = kettleSim.requests();
        const auto start = std::find_if(requests.crbegin(), requests.crend(), [](const auto &r) { return r.cmd == 55; });
        ASSERT_NE(start, requests.crend());
        EXPECT_EQ(start->values.value(17).toInt(), c.sent.hour());
        EXPECT_EQ(start->values.value(18).toInt(), c.sent.minute());
        EXPECT_DOUBLE_EQ(start->values.value(19).toDouble(), c.minutesUntil);
        ASSERT_NE(waitForAlert(), nullptr);
        ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
        ASSERT_TRUE(waitUntil([&] {
            processDeferredDeletes();
            return window->findChild<FormSheetController *>() == nullptr;
        })) << "the sheet goes";
    }
}

// Only an http or https purchase address gets the buy button, and it opens
// that page.
TEST_F(ModeInfo, TheBuyButtonOnlyForAWebAddress)
{
    const KettlePtr kettle = addKettle(services(), soupKettleGuid);
    struct Case
    {
        const char *name;
        std::optional<QString> buyUrl;
        bool button;
    };
    const Case cases[] = {
        {"none", std::nullopt, false},
        {"empty", QString(), false},
        {"http", QStringLiteral("http://127.0.0.1/shop/yiner"), true},
        {"https", QStringLiteral("https://127.0.0.1/shop/yiner"), true},
        {"a script", QStringLiteral("javascript:alert(1)"), false},
        {"a file", QStringLiteral("file:///etc/passwd"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const WorkModePtr mode = modeOf(kettle, 303)->partialCopy();
        mode->setBuyUrl(c.buyUrl);
        auto *screen = open(mode);
        EXPECT_EQ(screen->navigationItem()->rightBarButtonItem() != nullptr, c.button);
    }

    // The stand-in's own mode with a purchase page.
    auto *screen = open(modeOf(kettle, 301));
    QAbstractButton *buy = screen->navigationItem()->rightBarButtonItem();
    ASSERT_NE(buy, nullptr);
    click(buy);
    auto *page = qobject_cast<WebViewController *>(topScreen());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->urlString(), cloud().pages().url(QStringLiteral("shop/yiner.html")).toString());
    EXPECT_EQ(page->navigationItem()->title(), QStringLiteral("银耳莲子羹"));
}

} // namespace

// The status panels' pieces: the time format, the progress bar's geometry and
// drawing, the temperature dial's geometry and drawing, and the idle panel
// with a real and a demo kettle.
#include "Platform/ManualScheduler.h"
#include "Service/KettleLink.h"
#include "Service/VirtualKettle.h"
#include "Service/WorkMode.h"
#include "UI/Main/IdleStatusView.h"
#include "UI/Main/IdleStatusViewDelegate.h"
#include "UI/Kit/ProgressView.h"
#include "UI/Kit/StatusRoundView.h"
#include "support/EventLoop.h"
#include "support/WidgetHelpers.h"

#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>

namespace {

// A shorthand for π, used for the dial's expected sweeps and for the ring points in the drawing
// test.
constexpr qreal pi = std::numbers::pi;

TEST(ProgressViewFormat, MinutesBelowAnHourHoursFromAnHour)
{
    // Below 3600 seconds the text is two-digit minutes and seconds; from 3600 on, hours come first
    // without padding, so 3661 is 1 hour, 1 minute and 1 second, "1:01:01", and 36000 is
    // "10:00:00".
    const QList<std::pair<quint64, QString>> cases{
        {0, "00:00"},     {59, "00:59"},      {60, "01:00"},       {3599, "59:59"},
        {3600, "1:00:00"}, {3661, "1:01:01"}, {36000, "10:00:00"}, {86399, "23:59:59"},
    };
    // The seconds are streamed into each failure, so a wrong row names its input.
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(ProgressView::formatTime(seconds), text) << seconds;
}

TEST(ProgressViewLayout, ElapsedPartMarkAndPastLabel)
{
    // A bar 300 x 60, a mark 10 x 13, an elapsed time 30 x 14 wide: the
    // line at 30, the track from 6 to 294.
    const QSizeF size(300, 60);
    const QSizeF mark(10, 13);
    const QSizeF label(30, 14);
    struct Case
    {
        quint64 total;
        quint64 past;
        qreal elapsedX;
        bool endDotWhite;
        std::optional<qreal> labelX; // none: no elapsed time shown
    };
    // The track runs from 6 to 294, which is 288 long, so 95 of 100 ends the elapsed part at 6 +
    // 0.95 × 288 = 279.6. The label would sit 7 further right, at 286.6, but 286.6 + 30 = 316.6
    // passes 300, so it moves to 279.6 − 7 − 30 = 242.6.
    const QList<Case> cases{
        {100, 0, 6, false, 13},             // mark at 1, label right of it
        {100, 50, 150, false, 157},         // half way
        {100, 95, 279.6, false, 242.6},     // 286.6 + 30 passes 300: left of the mark
        {100, 100, 294, true, std::nullopt}, // done: white end, no elapsed time
        {100, 250, 294, true, std::nullopt}, // past the total: held at the end
    };
    for (const Case &c : cases) {
        const ProgressView::Layout layout = ProgressView::layoutFor(size, c.total, c.past, mark, label);
        // Tags every failure inside this iteration with its past and total.
        SCOPED_TRACE(testing::Message() << c.past << " of " << c.total);
        // The line, the track and the end dot are the same for every time: half of 60, inset 6
        // from each side, and the dot 2 past the track's end.
        EXPECT_DOUBLE_EQ(layout.lineY, 30);
        EXPECT_EQ(layout.trackStart, QPointF(6, 30));
        EXPECT_EQ(layout.trackEnd, QPointF(294, 30));
        EXPECT_NEAR(layout.elapsedEnd.x(), c.elapsedX, 1e-9);
        EXPECT_EQ(layout.endDotWhite, c.endDotWhite);
        EXPECT_EQ(layout.endDot, QPointF(296, 30));
        // The mark is centred on the elapsed end, so its origin is half of its width 10 to the
        // left.
        EXPECT_NEAR(layout.markOrigin.x(), c.elapsedX - 5, 1e-9);
        EXPECT_DOUBLE_EQ(layout.markOrigin.y(), 30 - 13 - 6);
        // An assert, so a case with a missing label stops before the optional is dereferenced.
        ASSERT_EQ(layout.pastLabelOrigin.has_value(), c.labelX.has_value());
        if (c.labelX) {
            EXPECT_NEAR(layout.pastLabelOrigin->x(), *c.labelX, 1e-9);
            EXPECT_DOUBLE_EQ(layout.pastLabelOrigin->y(), 30 - 14 - 6);
        }
    }
    // A total of 0 is expected to give a ratio of 0 rather than a division by zero.
    EXPECT_EQ(ProgressView::ratio(0, 10), 0);
}

// The colour of a pixel without its alpha.
QRgb rgbAt(const QImage &image, int x, int y)
{
    // Masking off the alpha byte lets the result be compared with plain 0xFFFFFF and with
    // bar.rgb() alone.
    return image.pixelColor(x, y).rgb() & 0xFFFFFF;
}

QImage onBlack(QWidget *widget)
{
    // The image starts fully black, so any pixel that is not black was drawn by the view.
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    // Only what the view draws, not the window's background.
    widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

TEST(ProgressViewDrawing, ElapsedPartIsWhiteTheRestInTheBarsColour)
{
    ProgressView view;
    view.resize(300, 60);
    // A black image of the same size and format, so a single drawn pixel makes the images differ.
    EXPECT_EQ(onBlack(&view), [&] {
        QImage black(view.size(), QImage::Format_ARGB32_Premultiplied);
        black.fill(Qt::black);
        return black;
    }()) << "nothing is drawn while the total is 0";

    const QColor bar(71, 192, 208);
    // With 50 of 100, the elapsed part ends at x 150 by the layout above, so x 100 lies in it and
    // x 200 past it.
    view.setColorTotalTimeAndPastTime(bar, 100, 50);
    const QImage half = onBlack(&view);
    EXPECT_EQ(rgbAt(half, 100, 30), 0xFFFFFFu) << "elapsed";
    EXPECT_EQ(rgbAt(half, 200, 30), bar.rgb() & 0xFFFFFF) << "still to come";

    // A past time beyond the total stops at the end: the mark stays on the
    // bar (its top 13 + 6 points above the line), not to its right.
    view.setColorTotalTimeAndPastTime(bar, 100, 250);
    const QImage over = onBlack(&view);
    EXPECT_EQ(rgbAt(over, 200, 30), 0xFFFFFFu);
    // The end is at 294, so the mark spans x 289 to 299 and y 11 to 24, and (294, 16) falls inside
    // it.
    EXPECT_NE(rgbAt(over, 294, 16), 0u) << "the mark above the end";
}

TEST(StatusRoundViewDial, NumberMarkerAndSweep)
{
    struct Case
    {
        std::optional<int> temperature;
        qreal sweep;
        std::optional<QPointF> marker;
        QString number;
    };
    // One degree is 1/100 of a turn: the sweep is t/100 × 2π, and the marker sits on a radius-90
    // ring around (94, 94), starting at the bottom and turning clockwise. For example, 25 gives
    // π/2, which puts the marker at (94 − 90, 94) = (4, 94). A reading of 0 still gets a marker
    // but shows "--", and 125 lands where 25 does.
    const QList<Case> cases{
        {std::nullopt, 0, std::nullopt, "--"},   // not connected: no arc, no marker
        {0, 0, QPointF(94, 184), "--"},           // a reading of 0: marker at the bottom
        {25, pi / 2, QPointF(4, 94), "25"},       // a quarter: clockwise to the left
        {50, pi, QPointF(94, 4), "50"},           // half: the top
        {100, 2 * pi, QPointF(94, 184), "100"},   // the full circle
        {125, 2.5 * pi, QPointF(4, 94), "125"},   // past the full circle: wraps
    };
    for (const Case &c : cases) {
        const StatusRoundView::Dial dial = StatusRoundView::dialFor(c.temperature);
        SCOPED_TRACE(c.number.toStdString());
        EXPECT_NEAR(dial.sweep, c.sweep, 1e-9);
        ASSERT_EQ(dial.marker.has_value(), c.marker.has_value());
        if (c.marker) {
            EXPECT_NEAR(dial.marker->x(), c.marker->x(), 1e-9);
            EXPECT_NEAR(dial.marker->y(), c.marker->y(), 1e-9);
        }
        EXPECT_EQ(dial.number, c.number);
    }
}

bool isArcGreen(const QImage &image, QPointF point)
{
    // The pixel whose centre lies nearest the point.
    const QColor color = image.pixelColor(int(std::floor(point.x())), int(std::floor(point.y())));
    // A mid-red, strong-green, low-blue colour passes; the white ring fails on red above 220 and
    // the black background fails on green.
    return color.green() > 200 && color.red() > 150 && color.red() < 220 && color.blue() < 90;
}

TEST(StatusRoundViewDrawing, ArcGrowsClockwiseFromTheBottom)
{
    StatusRoundView view;
    // A 188 square puts the centre at 94, which matches the ring of radius 90 in the dial cases.
    view.resize(188, 188);
    // 45 degrees either side of the bottom of the ring.
    const QPointF lowerLeft(94 - 90 * std::sin(pi / 4), 94 + 90 * std::cos(pi / 4));
    const QPointF lowerRight(94 + 90 * std::sin(pi / 4), 94 + 90 * std::cos(pi / 4));

    view.setTemperatureAndStatus(25, QString());
    QImage image = onBlack(&view);
    EXPECT_TRUE(isArcGreen(image, lowerLeft));
    EXPECT_FALSE(isArcGreen(image, lowerRight)) << "only the white ring";
    EXPECT_TRUE(isArcGreen(image, QPointF(4, 94))) << "the marker";

    view.setTemperatureAndStatus(100, QString());
    image = onBlack(&view);
    EXPECT_TRUE(isArcGreen(image, lowerRight));
    // The right end of the ring, 3π/2 from the bottom, is green only once the sweep is full.
    EXPECT_TRUE(isArcGreen(image, QPointF(184, 94)));

    view.setTemperatureAndStatus(std::nullopt, QStringLiteral("未连接"));
    image = onBlack(&view);
    EXPECT_FALSE(isArcGreen(image, QPointF(94, 184))) << "no marker without a reading";
    EXPECT_FALSE(isArcGreen(image, lowerLeft));
    EXPECT_GT(image.pixelColor(94, 184).lightness(), 100) << "the white ring is there";
}

class RecordingIdleDelegate : public QObject, public IdleStatusViewDelegate
{
public:
    // Each call is recorded by name in order, so the test can check both which buttons reached it
    // and their sequence.
    void startBoil() override { calls.append(QStringLiteral("boil")); }
    void startKeepWarm() override { calls.append(QStringLiteral("keepWarm")); }
    void startDechl() override { calls.append(QStringLiteral("dechl")); }
    QStringList calls;
};

class IdlePanel : public ::testing::Test
{
protected:
    IdlePanel()
    {
        // The link's scheduler is the manual clock, so the demo kettle's time moves only through
        // advanceBy. Each send reports NotWritten, so nothing is delivered.
        KettleLink::Environment environment;
        environment.scheduler = clock.scheduler();
        link = std::make_shared<KettleLink>([] { return std::optional<QString>(QStringLiteral("app-7")); },
                                            [](Packet &, Channel::ReplyCallback) {
                                                return Channel::SendResult::NotWritten;
                                            }, environment);
        panel.resize(320, 240);
    }

    // Members are destroyed in reverse order, so the panel goes first and the clock outlives the
    // link that was given its scheduler.
    ManualScheduler clock;
    std::shared_ptr<KettleLink> link;
    IdleStatusView panel;
};

TEST_F(IdlePanel, ShowsARealKettlesTemperatureAndState)
{
    // Each piece of the panel is expected to carry a fixed tag.
    EXPECT_EQ(panel.roundView()->property("tag").toInt(), 10);
    EXPECT_EQ(panel.btnBoil()->property("tag").toInt(), 20);
    EXPECT_EQ(panel.btnKeepWarm()->property("tag").toInt(), 30);
    EXPECT_EQ(panel.btnDechl()->property("tag").toInt(), 40);

    auto kettle = std::make_shared<Kettle>();
    kettle->setGuid(QStringLiteral("drev3448H201400000001"));
    // An empty QVariant means no reading; with the kettle not yet connected, the dial is expected
    // to show none and the status to show the not-connected text.
    kettle->setCurrentTemp(QVariant());
    panel.updateData(kettle);
    EXPECT_EQ(panel.roundView()->temperature(), std::nullopt);
    EXPECT_EQ(panel.roundView()->statusText(), QStringLiteral("未连接"));

    kettle->setIsConnected(true);
    kettle->setCurrentTemp(56);
    panel.updateData(kettle);
    EXPECT_EQ(panel.roundView()->temperature(), 56);
    EXPECT_EQ(panel.roundView()->statusText(), QString());

    // An alarm state replaces the empty status text of a connected kettle.
    kettle->setAlarmState(12);
    panel.updateData(kettle);
    EXPECT_EQ(panel.roundView()->statusText(), QStringLiteral("干烧预警"));
    EXPECT_FALSE(panel.roundView()->statusText().isEmpty());
}

TEST_F(IdlePanel, ShowsADemoKettleAsItsProgrammeHeatsIt)
{
    auto kettle = std::make_shared<VirtualKettle>();
    kettle->setLink(link);
    kettle->setGuid(VirtualKettle::demoGuids().first());
    (void)kettle->rac_readCurrentStatus().subscribe([](const Unit &) {});
    panel.updateData(kettle);
    EXPECT_EQ(panel.roundView()->temperature(), 20);
    // Idle, as a real kettle says it is.
    EXPECT_EQ(panel.roundView()->statusText(), QStringLiteral("空闲中..."));

    WorkModePtr boil = WorkMode::create();
    boil->setCode(11);
    boil->setIsBoil(true);
    boil->setTargetTemp(100);
    (void)kettle->rac_startWork(boil).subscribe([](const qint64 &) {});
    // Ten seconds of the boil programme on the manual clock are expected to take the demo kettle
    // from 20 to 30.
    clock.advanceBy(std::chrono::seconds(10));
    panel.updateData(kettle);
    EXPECT_EQ(panel.roundView()->temperature(), 30);
    EXPECT_EQ(panel.roundView()->statusText(), kettle->runningStateDescription());
    EXPECT_TRUE(panel.roundView()->statusText().endsWith(QStringLiteral("...")));
}

TEST_F(IdlePanel, ButtonsReachTheDelegateWhileItLives)
{
    panel.show();
    auto delegate = std::make_unique<RecordingIdleDelegate>();
    panel.setDelegate(delegate.get());
    click(panel.btnBoil());
    click(panel.btnKeepWarm());
    click(panel.btnDechl());
    EXPECT_EQ(delegate->calls, (QStringList{"boil", "keepWarm", "dechl"}));
    // Destroying the delegate must leave the panel's pointer reading null, so the next click has
    // nothing to call.
    delegate.reset();
    click(panel.btnBoil()); // a delegate that is gone is not called
    EXPECT_EQ(panel.delegate(), nullptr);
}

TEST_F(IdlePanel, AKettleHandedOverFromAnotherThreadIsReadOnTheMainThread)
{
    auto kettle = std::make_shared<Kettle>();
    kettle->setGuid(QStringLiteral("drev3448H201400000001"));
    kettle->setIsConnected(true);
    kettle->setCurrentTemp(71);
    // The update comes from a worker thread; once joined, the dial is still unchanged, and
    // waitUntil runs the event loop until the main thread applies 71.
    std::thread([this, kettle] { panel.updateData(kettle); }).join();
    EXPECT_EQ(panel.roundView()->temperature(), std::nullopt) << "nothing is read off the main thread";
    ASSERT_TRUE(waitUntil([this] { return panel.roundView()->temperature() == 71; }));

    // A panel gone before its turn is skipped.
    auto doomed = std::make_unique<IdleStatusView>();
    // The update is posted for this panel, which is then destroyed before its turn; processing the
    // posted events must pass without touching it.
    std::thread([&doomed, kettle] { doomed->updateData(kettle); }).join();
    doomed.reset();
    processPostedEvents();
}

} // namespace

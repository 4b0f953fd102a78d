// The home screen of a working kettle of every model, at the window's
// size: the mode grid and the banner keep their sizes and show their
// pictures whole (the screen scrolls instead of squeezing them), and every
// text of the working panel reads at 4.5:1 on its model's colour.
#include "Service/KettleType.h"
#include "Service/WorkModeManager.h"
#include "UI/Foundation/ImageView.h"
#include "UI/Kit/PageControl.h"
#include "UI/Kit/ProgressView.h"
#include "UI/Kit/StatusRoundView.h"
#include "UI/Main/AdvertiseView.h"
#include "UI/Main/HasKettlesViewController.h"
#include "UI/Main/IdleStatusView.h"
#include "UI/Main/MainViewController.h"
#include "UI/Main/ModeCell.h"
#include "UI/Main/ModeCollectionView.h"
#include "UI/Main/WorkStatusView.h"
#include "Utils/Utility.h"
#include "devcloud/SimulatedKettle.h"
#include "support/MainShellCloud.h"
#include "support/TextContrast.h"
#include "support/WidgetHelpers.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>

#include <functional>

namespace {

QRect rectIn(const QWidget *window, const QWidget *widget, const QRect &area)
{
    return QRect(widget->mapTo(window, area.topLeft()), area.size());
}

class WorkingHome : public MainShellCloud
{
protected:
    void SetUp() override
    {
        MainShellCloud::SetUp();
        signIn();
        showMainShell();
    }

    // The user's own kettles: every model the stand-in seeds.
    QList<KettlePtr> ownKettles()
    {
        QList<KettlePtr> own;
        for (const KettlePtr &kettle : readKettles()) {
            if (kettle->ownerId() == services().users().currentUser()->userId())
                own.append(kettle);
        }
        return own;
    }

    // The kettle shown and working (its model's boil, or its first mode
    // where it has no panel), its grid's pictures in.
    HasKettlesViewController *showWorking(const KettlePtr &kettle)
    {
        services().kettles().setCurrentKettle(kettle);
        HasKettlesViewController *home = mainScreen()->hasKettlesVC();
        EXPECT_TRUE(waitUntil([&] { return home->kettle() == kettle && kettle->isConnected(); }));
        const QString model = kettle->type()->name();
        EXPECT_TRUE(waitForCatalogue(model));
        processPostedEvents();
        EXPECT_TRUE(waitUntil([&] {
            for (int item = 0; item < int(home->commonModes().size()); ++item) {
                ModeCell *cell = modeGrid(home)->cellForItem(item);
                if (!cell || cell->pictureView()->image().isNull())
                    return false;
            }
            return true;
        }));
        const QList<int> panel = kettle->type()->panelModeCodes();
        const WorkModePtr mode =
            panel.isEmpty() ? services().modes().publicModesOfKettleType(model).value_or(QList<WorkModePtr>()).value(0)
                            : services().modes().modeByCodeOfKettleType(panel.first(), model);
        EXPECT_TRUE(mode);
        if (!mode)
            return home;
        EXPECT_EQ(run(kettle->rac_startWork(mode->partialCopy())).values().value(0), 0);
        simulated.value(kettle->guid())->advance(30);
        EXPECT_TRUE(waitUntil([&] { return workPanel(home)->isVisible(); }));
        EXPECT_TRUE(waitUntil([&] { return kettle->runningPastTime() > 0 && kettle->runningTotalTime() > 0; }));
        EXPECT_TRUE(waitUntil([&] { return workPanel(home)->progressView()->totalTime() > 0; }));
        return home;
    }

    void stop(const KettlePtr &kettle) { EXPECT_EQ(run(kettle->rac_stopWork()).values().value(0), 0); }
};

TEST_F(WorkingHome, EveryModelShowsTheGridAndBannerWholeAndTheLowerPartScrolls)
{
    for (const KettlePtr &kettle : ownKettles()) {
        SCOPED_TRACE(kettle->type()->name().toStdString());
        HasKettlesViewController *home = showWorking(kettle);
        auto *scroll = findWidget<QScrollArea>(home, QStringLiteral("scrollView"));
        ASSERT_NE(scroll, nullptr);
        const int width = scroll->viewport()->width();
        EXPECT_EQ(width, home->width());
        const auto heights = HasKettlesViewController::heightSharesFor(true, Utility::iPhone5Above());
        EXPECT_EQ(panelArea(home)->height(), qRound(heights.panel * width));
        ModeCollectionView *grid = modeGrid(home);
        EXPECT_EQ(grid->height(), qRound(heights.grid * width));
        AdvertiseView *banner = bannerStrip(home);
        EXPECT_EQ(banner->height(), qRound(heights.banner * width));

        // Three to a row at the full item size, none over another, all inside.
        QList<QRect> cells;
        for (int item = 0; item < grid->numberOfItems(); ++item) {
            SCOPED_TRACE(item);
            const ModeCell *cell = grid->cellForItem(item);
            EXPECT_NEAR(cell->width(), width / 3.0 - 15, 1);
            EXPECT_NEAR(cell->height(), width / 3.0 - 18, 1);
            EXPECT_TRUE(grid->rect().contains(cell->geometry()));
            for (const QRect &other : std::as_const(cells))
                EXPECT_FALSE(other.intersects(cell->geometry()));
            cells.append(cell->geometry());
            const ImageView *picture = cell->pictureView();
            if (item == grid->numberOfItems() - 1 || picture->image().isNull())
                continue;
            // The whole picture is drawn inside its view, at a size to see.
            const QRectF drawn = picture->imageRect();
            EXPECT_TRUE(QRectF(picture->rect()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(drawn)) << "the picture is cut";
            EXPECT_GE(drawn.height(), cell->height() / 2.0);
            EXPECT_FALSE(picture->geometry().intersects(cell->lblName()->geometry())) << "the name covers the picture";
        }

        // The page dots sit in the banner's lowest part, not over its middle.
        const PageControl *dots = banner->pageControl();
        if (dots->isVisible()) {
            const QRect at(dots->mapTo(banner, QPoint()), dots->size());
            EXPECT_TRUE(banner->rect().contains(at));
            EXPECT_GE(at.top(), banner->height() * 2 / 3) << "the dots lie over the banner's text";
        }

        // Taller than the window: the user scrolls down to the banner and
        // back up to the stop button.
        EXPECT_GT(scroll->widget()->height(), scroll->viewport()->height());
        ASSERT_TRUE(scrollIntoView(banner));
        EXPECT_TRUE(canReach(banner));
        EXPECT_TRUE(scroll->viewport()->rect().contains(rectIn(scroll->viewport(), banner, banner->rect())))
            << "the whole banner in view";
        ASSERT_TRUE(scrollIntoView(workPanel(home)->btnStop()));
        EXPECT_TRUE(canReach(workPanel(home)->btnStop()));
        stop(kettle);
    }
}

// Every text of the working panel, read from the window's picture.
TEST_F(WorkingHome, EveryTextOfTheWorkingPanelReadsOnEveryModelsColour)
{
    for (const KettlePtr &kettle : ownKettles()) {
        const std::string model = kettle->type()->name().toStdString();
        HasKettlesViewController *home = showWorking(kettle);
        WorkStatusView *panel = workPanel(home);
        ASSERT_TRUE(scrollIntoView(panel->btnStop()));
        processPostedEvents();
        QWidget *window = home->window();
        const QImage picture = screenshot(window);

        const auto labelText = [&](const QLabel *label) { return labelTextIn(window, label); };
        const ProgressView *progress = panel->progressView();
        QFont small = progress->font();
        small.setPixelSize(12);
        const QFontMetrics labelMetrics(small);
        const int labelTop = progress->height() / 2 + 5;
        const QString total = ProgressView::formatTime(progress->totalTime());
        const int totalWidth = labelMetrics.horizontalAdvance(total);
        const StatusRoundView *dial = panel->roundView();
        const int side = std::min(dial->width(), dial->height());
        const qreal scale = side / StatusRoundView::kSide;
        const QPoint dialOrigin((dial->width() - side) / 2, (dial->height() - side) / 2);
        const auto dialArea = [&](qreal x, qreal y, qreal w, qreal h) {
            return rectIn(window, dial, QRectF(x * scale, y * scale, w * scale, h * scale).toRect().translated(dialOrigin));
        };
        QFont statusFont = dial->font();
        statusFont.setPixelSize(17);
        const int statusWidth = QFontMetrics(statusFont).horizontalAdvance(dial->statusText());

        const struct
        {
            const char *text;
            QRect area;
        } texts[] = {
            {"running mode", labelText(panel->lblMode())},
            {"running description", labelText(panel->lblTime())},
            {"start time", rectIn(window, progress, QRect(0, labelTop, labelMetrics.horizontalAdvance("00:00"), labelMetrics.height()))},
            {"total time", rectIn(window, progress, QRect(progress->width() - totalWidth, labelTop, totalWidth, labelMetrics.height()))},
            {"temperature", dialArea(StatusRoundView::kCentre - 30, StatusRoundView::kCentre - 30, 60, 50)},
            {"dial state", dialArea(StatusRoundView::kCentre - statusWidth / 2.0, 125, statusWidth, 30)},
            {"stop button", rectIn(window, panel->btnStop(), panel->btnStop()->rect().adjusted(4, 4, -4, -4))},
        };
        for (const auto &text : texts) {
            SCOPED_TRACE(model + ", " + text.text);
            ASSERT_FALSE(text.area.isEmpty());
            const TextColours colours = textColoursIn(picture, text.area);
            EXPECT_GE(colours.contrast(), kReadable)
                << colours.text.name().toStdString() << " on " << colours.background.name().toStdString();
        }
        stop(kettle);
    }
}

// The working panel's progress track, where the work is still to come,
// against the panel on each model's colour over its picture.
TEST_F(WorkingHome, TheProgressTrackStandsOutOnEveryModelsColour)
{
    for (const KettlePtr &kettle : ownKettles()) {
        SCOPED_TRACE(kettle->type()->name().toStdString());
        HasKettlesViewController *home = showWorking(kettle);
        ProgressView *progress = workPanel(home)->progressView();
        ASSERT_TRUE(scrollIntoView(progress));
        ASSERT_LT(progress->pastTime(), progress->totalTime());
        processPostedEvents();
        QWidget *window = home->window();
        const QImage picture = screenshot(window);
        const ProgressView::Layout layout =
            ProgressView::layoutFor(progress->size(), progress->totalTime(), progress->pastTime(), QSizeF(), QSizeF());
        // Halfway between the end of the elapsed part and the end dot: the
        // track's middle pixel row, and a row under it where nothing is drawn.
        const QPoint onTrack = progress->mapTo(
            window, QPoint(qRound((layout.elapsedEnd.x() + layout.endDot.x() - 6) / 2), int(layout.lineY)));
        const QColor track = picture.pixelColor(onTrack);
        const QColor behind = picture.pixelColor(onTrack + QPoint(0, 4));
        EXPECT_GE(contrastRatio(track, behind), kDiscernible)
            << track.name().toStdString() << " on " << behind.name().toStdString();
        stop(kettle);
    }
}

// The idle panel's buttons on each model's colour over its picture, as
// they rest and while the user holds one down.
TEST_F(WorkingHome, TheIdleButtonsReadOnEveryModelsColourPressedOrNot)
{
    for (const KettlePtr &kettle : ownKettles()) {
        services().kettles().setCurrentKettle(kettle);
        HasKettlesViewController *home = mainScreen()->hasKettlesVC();
        ASSERT_TRUE(waitUntil([&] { return home->kettle() == kettle && kettle->isConnected(); }));
        IdleStatusView *panel = idlePanel(home);
        ASSERT_TRUE(waitUntil([&] { return panel->isVisible(); }));
        for (QToolButton *button : {panel->btnBoil(), panel->btnKeepWarm(), panel->btnDechl()}) {
            ASSERT_TRUE(scrollIntoView(button));
            for (const bool pressed : {false, true}) {
                SCOPED_TRACE(kettle->type()->name().toStdString() + ", " + button->text().toStdString() +
                             (pressed ? ", pressed" : ""));
                if (pressed)
                    pressMouse(button);
                ASSERT_EQ(button->isDown(), pressed);
                processPostedEvents();
                QWidget *window = home->window();
                const TextColours colours = textColoursIn(screenshot(window), buttonTextIn(window, button));
                EXPECT_GE(colours.contrast(), kReadable)
                    << colours.text.name().toStdString() << " on " << colours.background.name().toStdString();
                if (pressed) {
                    // Let go away from the button: nothing starts.
                    const QPoint away(-30, button->height() / 2);
                    moveMouse(button, away);
                    releaseMouse(button, away);
                    ASSERT_FALSE(button->isDown());
                }
            }
        }
    }
}

// The kettle's name in the bar, over each model's picture (the milk one
// is light), idle and working.
TEST_F(WorkingHome, TheBarTitleReadsOverEveryModelsPicture)
{
    for (const KettlePtr &kettle : ownKettles()) {
        for (const bool working : {false, true}) {
            SCOPED_TRACE(kettle->type()->name().toStdString() + (working ? ", working" : ", idle"));
            services().kettles().setCurrentKettle(kettle);
            MainViewController *main = mainScreen();
            ASSERT_TRUE(waitUntil([&] { return main->kettle() == kettle; }));
            if (working)
                showWorking(kettle);
            ASSERT_TRUE(waitUntil([&] { return main->lblTitle()->text() == kettle->name().value_or(QString()); }));
            processPostedEvents();
            QWidget *window = main->window();
            const TextColours colours = textColoursIn(screenshot(window), labelTextIn(window, main->lblTitle()));
            EXPECT_GE(colours.contrast(), kReadable)
                << colours.text.name().toStdString() << " on " << colours.background.name().toStdString();
            if (working)
                stop(kettle);
        }
    }
}

} // namespace

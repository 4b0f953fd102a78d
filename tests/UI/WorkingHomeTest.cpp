// The home screen of a working kettle of every model, at the window's
// size: the mode grid and the banner keep their sizes and show their
// pictures whole (the screen scrolls instead of squeezing them), and every
// text of the working panel reads at 4.5:1 on its model's colour.
#include "Service/KettleType.h"
#include "Service/WorkModeManager.h"
#include "UI/Foundation/ImageView.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/UIAlertView.h"
#include "UI/Kit/PageControl.h"
#include "UI/Kit/PopoverTableViewCell.h"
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
#include <QScrollBar>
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
        EXPECT_TRUE(waitForPanel(home, true));
        EXPECT_TRUE(waitUntil([&] { return kettle->runningPastTime() > 0 && kettle->runningTotalTime() > 0; }));
        EXPECT_TRUE(waitUntil([&] { return workPanel(home)->progressView()->totalTime() > 0; }));
        return home;
    }

    void stop(const KettlePtr &kettle) { EXPECT_EQ(run(kettle->rac_stopWork()).values().value(0), 0); }

    // Chooses kettle in the title's list, as the user switches.
    void chooseInTitle(const KettlePtr &kettle)
    {
        const qsizetype row = services().kettles().getNoDeleteKettles().indexOf(kettle);
        ASSERT_GE(row, 0);
        click(mainScreen()->titleView());
        ASSERT_TRUE(waitUntil([&] { return shownPopover() != nullptr; }));
        click(shownPopover()->cellForRow(int(row)));
        ASSERT_TRUE(waitUntil([&] { return shownPopover() == nullptr && mainScreen()->kettle() == kettle; }));
    }

    // The window's view of the home: below the bar, inside what scrolls.
    static QRect homeInSight(const HasKettlesViewController *home)
    {
        const QWidget *window = home->window();
        const auto *scroll = findWidget<QScrollArea>(home, QStringLiteral("scrollView"));
        const QRect viewport = rectIn(window, scroll->viewport(), scroll->viewport()->rect());
        return viewport.intersected(window->rect());
    }

    // The dial's circle whole in sight and clear of the bar, and so are the
    // panel's buttons (the stop button while working).
    void expectPanelInSight(const HasKettlesViewController *home)
    {
        const QWidget *window = home->window();
        const QRect sight = homeInSight(home);
        const QRect bar = rectIn(window, delegate->mainNavVC()->navigationBar(),
                                 delegate->mainNavVC()->navigationBar()->rect());
        const bool working = workPanel(home)->isVisible();
        const StatusRoundView *dial = working ? workPanel(home)->roundView() : idlePanel(home)->roundView();
        const int side = std::min(dial->width(), dial->height());
        const QRect circle = rectIn(window, dial, QRect((dial->width() - side) / 2, (dial->height() - side) / 2, side, side));
        EXPECT_TRUE(sight.contains(circle)) << "the dial lies at " << circle.top() << ".." << circle.bottom()
                                            << " of the view " << sight.top() << ".." << sight.bottom();
        EXPECT_FALSE(circle.intersects(bar)) << "the dial's top lies under the bar";
        QList<const QWidget *> buttons{workPanel(home)->btnStop()};
        if (!working)
            buttons = {idlePanel(home)->btnBoil(), idlePanel(home)->btnKeepWarm(), idlePanel(home)->btnDechl()};
        for (const QWidget *button : buttons) {
            const QRect at = rectIn(window, button, button->rect());
            EXPECT_TRUE(sight.contains(at)) << button->accessibleName().toStdString() << " is not in sight";
            EXPECT_FALSE(at.intersects(bar)) << button->accessibleName().toStdString() << " lies under the bar";
        }
    }

    // The idle home fits the window whole: nothing to scroll, the banner's
    // dots in sight (where its model has banners).
    void expectIdleHomeWhole(const HasKettlesViewController *home)
    {
        const auto *scroll = findWidget<QScrollArea>(home, QStringLiteral("scrollView"));
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "the idle home scrolls";
        const AdvertiseView *banner = bannerStrip(home);
        const QWidget *window = home->window();
        EXPECT_TRUE(homeInSight(home).contains(rectIn(window, banner, banner->rect()))) << "the banner is cut";
        const PageControl *dots = banner->pageControl();
        if (banner->images().isEmpty())
            return;
        EXPECT_TRUE(dots->isVisible());
        EXPECT_TRUE(homeInSight(home).contains(rectIn(window, dots, dots->rect()))) << "the page dots are cut";
        EXPECT_TRUE(canReach(dots));
    }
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
        // The panel's colour begins behind the bar, at the window's top.
        EXPECT_EQ(panelArea(home)->height() + NavigationBar::kHeight, qRound(heights.panel * width));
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
// they rest and while the user holds one down; a button the model has no
// mode for (3402H has none) is unavailable, plainly so (a greyer title and
// a fainter picture than a live button's), and still reads.
TEST_F(WorkingHome, TheIdleButtonsReadOnEveryModelsColourPressedOrNot)
{
    // The brightest colour of the button's picture.
    const auto iconColour = [](const QImage &picture, const QRect &area) {
        QColor brightest(Qt::black);
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor colour = picture.pixelColor(x, y);
                if (colour.lightness() > brightest.lightness())
                    brightest = colour;
            }
        }
        return brightest;
    };
    struct Look
    {
        QColor title;
        QColor icon;
    };
    QList<Look> live;
    QList<Look> unavailable;
    for (const KettlePtr &kettle : ownKettles()) {
        services().kettles().setCurrentKettle(kettle);
        HasKettlesViewController *home = mainScreen()->hasKettlesVC();
        ASSERT_TRUE(waitUntil([&] { return home->kettle() == kettle && kettle->isConnected(); }));
        IdleStatusView *panel = idlePanel(home);
        ASSERT_TRUE(waitUntil([&] { return panel->isVisible(); }));
        const qsizetype offered = kettle->type()->panelModeCodes().size();
        const QList<QToolButton *> buttons{panel->btnBoil(), panel->btnKeepWarm(), panel->btnDechl()};
        for (qsizetype position = 0; position < buttons.size(); ++position) {
            QToolButton *button = buttons.at(position);
            const bool available = position < offered;
            EXPECT_EQ(button->isEnabled(), available) << button->text().toStdString();
            // Room for the whole picture and title.
            EXPECT_GE(button->height(), button->sizeHint().height()) << button->text().toStdString();
            ASSERT_TRUE(scrollIntoView(button));
            for (const bool pressed : {false, true}) {
                if (pressed && !available)
                    continue;
                SCOPED_TRACE(kettle->type()->name().toStdString() + ", " + button->text().toStdString() +
                             (pressed ? ", pressed" : "") + (available ? "" : ", unavailable"));
                if (pressed)
                    pressMouse(button);
                ASSERT_EQ(button->isDown(), pressed);
                processPostedEvents();
                QWidget *window = home->window();
                const QImage picture = screenshot(window);
                const TextColours colours = textColoursIn(picture, buttonTextIn(window, button));
                EXPECT_GE(colours.contrast(), kReadable)
                    << colours.text.name().toStdString() << " on " << colours.background.name().toStdString();
                if (!pressed) {
                    // The picture lies above the title.
                    const QRect icon(button->mapTo(window, QPoint(0, 0)),
                                     QSize(button->width(), button->iconSize().height() + 4));
                    (available ? live : unavailable).append({colours.text, iconColour(picture, icon)});
                }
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
    ASSERT_FALSE(live.isEmpty());
    ASSERT_FALSE(unavailable.isEmpty()) << "a model without panel modes";
    // The title a shade greyer, the picture plainly fainter.
    for (const Look &off : std::as_const(unavailable)) {
        for (const Look &on : std::as_const(live)) {
            EXPECT_GE(contrastRatio(on.title, off.title), 1.3)
                << on.title.name().toStdString() << " and " << off.title.name().toStdString();
            EXPECT_GE(contrastRatio(on.icon, off.icon), 2.0)
                << on.icon.name().toStdString() << " and " << off.icon.name().toStdString();
        }
    }
}

// The dashed edges of a model's unavailable buttons (3402H has no panel
// modes) keep apart: the rows where one button meets the next, and the
// panel's lowest row under the last, show no dash.
TEST_F(WorkingHome, UnavailableButtonsEdgesTouchNothing)
{
    const auto kettles = ownKettles();
    const auto old = std::find_if(kettles.cbegin(), kettles.cend(),
                                  [](const KettlePtr &kettle) { return kettle->type() && kettle->type()->panelModeCodes().isEmpty(); });
    ASSERT_NE(old, kettles.cend()) << "a model without panel modes";
    services().kettles().setCurrentKettle(*old);
    HasKettlesViewController *home = mainScreen()->hasKettlesVC();
    ASSERT_TRUE(waitUntil([&] { return home->kettle() == *old && (*old)->isConnected(); }));
    IdleStatusView *panel = idlePanel(home);
    ASSERT_TRUE(waitUntil([&] { return panel->isVisible(); }));
    ASSERT_TRUE(scrollIntoView(panel));
    processPostedEvents();
    QWidget *window = home->window();
    const QImage picture = screenshot(window);
    // Whether a row of a button, away from its rounded corners, is one colour.
    const auto plain = [&](const QToolButton *button, int y) {
        const QPoint left = button->mapTo(window, QPoint(8, y));
        for (int x = left.x(); x < left.x() + button->width() - 16; ++x) {
            if (picture.pixel(x, left.y()) != picture.pixel(left))
                return false;
        }
        return true;
    };
    const QList<QToolButton *> buttons{panel->btnBoil(), panel->btnKeepWarm(), panel->btnDechl()};
    for (qsizetype i = 0; i + 1 < buttons.size(); ++i) {
        SCOPED_TRACE(buttons.at(i)->text().toStdString() + " and " + buttons.at(i + 1)->text().toStdString());
        EXPECT_TRUE(plain(buttons.at(i), buttons.at(i)->height() - 1));
        EXPECT_TRUE(plain(buttons.at(i + 1), 0));
    }
    EXPECT_TRUE(plain(buttons.last(), buttons.last()->mapFrom(panel, QPoint(0, panel->height() - 1)).y()))
        << "the panel's lowest row";
}

// The kettle's name and the bar's two pictures, over each model's panel
// colour on its picture (the milk one is light), idle and working.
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
            const QImage picture = screenshot(window);
            const TextColours colours = textColoursIn(picture, labelTextIn(window, main->lblTitle()));
            EXPECT_GE(colours.contrast(), kReadable)
                << colours.text.name().toStdString() << " on " << colours.background.name().toStdString();
            // The menu and tips buttons' pictures.
            for (const QAbstractButton *button :
                 {main->navigationItem()->leftBarButtonItem(), main->navigationItem()->rightBarButtonItem()}) {
                const TextColours icon = textColoursIn(picture, rectIn(window, button, button->rect()));
                EXPECT_GE(icon.contrast(), 3.0) << button->accessibleName().toStdString() << ": "
                                                << icon.text.name().toStdString() << " on "
                                                << icon.background.name().toStdString();
            }
            if (working)
                stop(kettle);
        }
    }
}

// Every model's home after a switch from a kettle scrolled down to its
// banner, and after a stop clicked there: the view starts at the top, the
// dial and the panel's buttons whole and clear of the bar, and the idle home
// fits the window with its banner's dots.
TEST_F(WorkingHome, EveryModelShowsItsPanelFromTheTopAfterASwitchAndAStop)
{
    const QList<KettlePtr> kettles = ownKettles();
    ASSERT_GE(kettles.size(), 2);
    HasKettlesViewController *home = mainScreen()->hasKettlesVC();
    for (const KettlePtr &kettle : kettles) {
        SCOPED_TRACE(kettle->type()->name().toStdString());
        // Working, so that its home is taller than the window (started from
        // another phone, say).
        showWorking(kettle);
        // The kettle shown before: working too, scrolled down to its banner.
        const KettlePtr before = kettle == kettles.first() ? kettles.last() : kettles.first();
        showWorking(before);
        ASSERT_TRUE(scrollIntoView(bannerStrip(home)));

        ASSERT_NO_FATAL_FAILURE(chooseInTitle(kettle));
        ASSERT_TRUE(waitForPanel(home, true));
        {
            SCOPED_TRACE("after a switch");
            expectPanelInSight(home);
        }

        // Stopped from low in the screen.
        ASSERT_TRUE(scrollIntoView(bannerStrip(home)));
        ASSERT_TRUE(scrollIntoView(workPanel(home)->btnStop()));
        click(workPanel(home)->btnStop());
        UIAlertView *question = waitForAlert();
        ASSERT_NE(question, nullptr);
        ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
        ASSERT_TRUE(waitForPanel(home, false));
        {
            SCOPED_TRACE("after a stop");
            expectPanelInSight(home);
            expectIdleHomeWhole(home);
        }
        stop(before);
    }
}

} // namespace

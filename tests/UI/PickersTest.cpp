// The wheels of the bottom sheet (text, time of day, duration) and the
// one-field input screen, driven with the keys and the mouse wheel.
#include "UI/Common/CostTimePickerViewController.h"
#include "UI/Foundation/FormSheetController.h"
#include "UI/Common/SingleInputViewController.h"
#include "UI/Common/TextPickerViewController.h"
#include "UI/Common/TimePickerViewController.h"
#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/PlaceholderViewController.h"
#include "UI/Startup/SceneRegistry.h"
#include "support/InstalledScreenServices.h"
#include "UI/Kit/PickerView.h"
#include "support/EventLoop.h"
#include "support/FixedCalendar.h"
#include "support/TextContrast.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// The screen comes from the "Common" scene set by identifier; a wrong identifier or class gives
// nullptr with a non-fatal failure. Callers that do not hand the screen to a presenter own it,
// hence the unique_ptr around most calls.
template<class T>
T *makeScene(const char *identifier)
{
    auto *screen = qobject_cast<T *>(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
        QString::fromLatin1(identifier), QStringLiteral("Common")));
    EXPECT_NE(screen, nullptr) << identifier;
    return screen;
}

// What the wheel shows in the band of a column.
QString shown(const PickerView *wheel, int component)
{
    // Only meaningful with a selected row; for an empty wheel the tests check the row index of -1
    // instead.
    return wheel->titleForRowForComponent(wheel->selectedRowInComponent(component), component);
}

// Keys to the wheel, which must have the keyboard focus.
void press(QWidget *widget, Qt::Key key, int times = 1)
{
    // pressKey sends to whatever has focus, not to this widget, hence the check; the ASSERT only
    // leaves this helper, so the caller carries on after a failure.
    ASSERT_TRUE(widget->hasFocus()) << "the keys would go elsewhere";
    for (int i = 0; i < times; ++i)
        pressKey(key);
}

// Notches of a mouse wheel over the middle of a column (positive: away from
// the user).
void turnColumn(PickerView *wheel, int component, int notches)
{
    // Turning over the centre of the column's rect makes the turn go to that component and no
    // other.
    turnWheel(wheel, notches, wheel->componentRect(component).center());
}

// A screen loaded and shown at the size of its sheet, its wheel clicked in
// the band (which moves nothing) to give it the keyboard.
template<class T>
void load(T *screen)
{
    // 320 by 280 is the size the bottom sheet gives its screen.
    screen->resize(320, 280);
    // The wheel is built before show so its rows exist when the screen is first laid out.
    screen->loadViewIfNeeded();
    screen->show();
    // The window must be active before the click, or the wheel could not take the keyboard focus.
    ASSERT_TRUE(waitUntil([screen] { return screen->isActiveWindow(); }));
    click(screen->pickerView());
}

// --- Text picker ---------------------------------------------------------

TEST(TextPicker, ShowsAndAnswersTheSameRowWhateverThePreset)
{
    const QStringList kettles{QStringLiteral("客厅"), QStringLiteral("卧室"), QStringLiteral("办公室")};
    struct Case
    {
        const char *what;
        QStringList list;
        std::optional<QString> preset;
        QStringList rows;            // what the wheel holds
        std::optional<QString> shown; // and shows (and answers)
    };
    const Case cases[] = {
        {"preset in the list", kettles, QStringLiteral("卧室"), kettles, QStringLiteral("卧室")},
        {"preset missing from the list: a row of its own ahead", kettles, QStringLiteral("书房"),
         QStringList{QStringLiteral("书房")} + kettles, QStringLiteral("书房")},
        {"no preset: the first row", kettles, std::nullopt, kettles, QStringLiteral("客厅")},
        {"empty list, no preset", {}, std::nullopt, {}, std::nullopt},
        {"empty list with a preset", {}, QStringLiteral("书房"), {QStringLiteral("书房")}, QStringLiteral("书房")},
        {"an empty preset is a preset", kettles, QString(), QStringList{QString()} + kettles, QString()},
    };
    // Each case gets a fresh picker: the list first, then the preset, then the view is loaded.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The unique_ptr owns the screen, so it is deleted at the end of each pass.
        std::unique_ptr<TextPickerViewController> picker(makeScene<TextPickerViewController>("TextPickerViewController"));
        picker->setDataSource(c.list);
        picker->setSelectText(c.preset);
        load(picker.get());
        PickerView *wheel = picker->pickerView();
        // A wrong row count ends the whole test, not only this case, since ASSERT returns from the
        // test body.
        ASSERT_EQ(wheel->numberOfRowsInComponent(0), c.rows.size());
        for (int row = 0; row < c.rows.size(); ++row)
            EXPECT_EQ(wheel->titleForRowForComponent(row, 0), c.rows.at(row));
        // The answer is nullopt only when the list is empty and no preset was given.
        EXPECT_EQ(picker->selectText(), c.shown);
        if (c.shown)
            EXPECT_EQ(shown(wheel, 0), *c.shown);
        else
            EXPECT_EQ(wheel->selectedRowInComponent(0), -1);
    }
}

TEST(TextPicker, FirstOfEqualRowsAndTurningTheWheelAnswersTheShownRow)
{
    std::unique_ptr<TextPickerViewController> picker(makeScene<TextPickerViewController>("TextPickerViewController"));
    picker->setDataSource({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("甲"), QStringLiteral("丙")});
    picker->setSelectText(QStringLiteral("甲"));
    load(picker.get());
    PickerView *wheel = picker->pickerView();
    // Of the two equal rows the preset picks the first, row 0, not row 2.
    EXPECT_EQ(wheel->selectedRowInComponent(0), 0);

    // The spy counts the wheel's selection reports from here on.
    QSignalSpy moves(wheel, &PickerView::didSelectRowInComponent);
    // Three Downs move from row 0 to row 3, the last row.
    press(wheel, Qt::Key_Down, 3);
    EXPECT_EQ(wheel->selectedRowInComponent(0), 3);
    EXPECT_EQ(picker->selectText(), QStringLiteral("丙"));
    // The last row is the end: no move, no report.
    press(wheel, Qt::Key_Down);
    // Still three reports: the Down at the last row neither moved nor reported.
    EXPECT_EQ(moves.size(), 3);

    turnColumn(wheel, 0, 2); // two notches away from the user: two rows up
    EXPECT_EQ(wheel->selectedRowInComponent(0), 1);
    EXPECT_EQ(picker->selectText(), QStringLiteral("乙"));
    // One notch toward the user moves one row down, from row 1 back to row 0.
    turnColumn(wheel, 0, -1);
    EXPECT_EQ(picker->selectText(), QStringLiteral("甲"));
    // The answer always matches the band, even with equal rows in the list.
    EXPECT_EQ(shown(wheel, 0), *picker->selectText());
}

// The drum fades the rows away from the band, but every row whose letters
// are in view still reads at 4.5:1 on the wheel's white.
TEST(TextPicker, EveryRowInViewReadsAtFourAndAHalfToOne)
{
    QStringList rows;
    // Fifteen rows with the preset at row 7 leave rows in view on both sides of the band.
    for (int row = 0; row < 15; ++row)
        rows.append(QStringLiteral("水壶%1").arg(row));
    std::unique_ptr<TextPickerViewController> picker(makeScene<TextPickerViewController>("TextPickerViewController"));
    picker->setDataSource(rows);
    picker->setSelectText(rows.at(7));
    load(picker.get());
    PickerView *wheel = picker->pickerView();
    // Posted events are run so the wheel has painted before the screenshot.
    processPostedEvents();
    const QImage picture = screenshot(picker.get());
    const QRect column = wheel->componentRect(0);
    const qreal middle = wheel->height() / 2.0;
    int measured = 0;
    for (int row = 0; row < rows.size(); ++row) {
        // Rows lie kRowHeight apart around the middle: row 5 is centred two row heights above it,
        // row 9 two below.
        const qreal centre = middle + (row - 7) * PickerView::kRowHeight;
        // Rows centred outside the wheel are not in view and are not measured.
        if (centre < 0 || centre > wheel->height())
            continue;
        SCOPED_TRACE(rows.at(row).toStdString());
        // The row's letters, where they lie in the view; the band's row too.
        const QRect cell = QRectF(column.x(), centre - 10, column.width(), 20).toRect().intersected(wheel->rect());
        // The strip is mapped into the picker's coordinates because the screenshot is of the
        // picker, not of the wheel.
        const TextColours colours =
            textColoursIn(picture, QRect(wheel->mapTo(picker.get(), cell.topLeft()), cell.size()));
        EXPECT_GE(colours.contrast(), kReadable)
            << colours.text.name().toStdString() << " on " << colours.background.name().toStdString();
        ++measured;
    }
    // At least the band's row and two on each side must have been measured, or the loop checked
    // too little.
    EXPECT_GE(measured, 5) << "the wheel shows the band's row and two on each side";
}

TEST(TextPicker, DragsSnapToTheNearestRowAndClicksBringARowToTheBand)
{
    std::unique_ptr<TextPickerViewController> picker(makeScene<TextPickerViewController>("TextPickerViewController"));
    QStringList hours;
    for (int hour = 0; hour < 12; ++hour)
        hours.append(QString::number(hour));
    picker->setDataSource(hours);
    // The preset "5" is row 5, since each row's text is its index.
    picker->setSelectText(QStringLiteral("5"));
    load(picker.get());
    PickerView *wheel = picker->pickerView();
    const QPoint middle = wheel->rect().center();
    const int rowHeight = PickerView::kRowHeight;

    // Up by 2.4 rows: the rows below come up, two of them into the band.
    const auto dragBy = [wheel, middle](int dy) {
        pressMouse(wheel, middle);
        moveMouse(wheel, middle + QPoint(0, dy > 0 ? PickerView::kRowHeight : -PickerView::kRowHeight));
        moveMouse(wheel, middle + QPoint(0, dy));
        releaseMouse(wheel, middle + QPoint(0, dy));
    };
    // Up 2.4 rows snaps to the nearest whole count, 2, so row 5 goes to row 7.
    dragBy(-rowHeight * 12 / 5);
    EXPECT_EQ(picker->selectText(), QStringLiteral("7"));
    // Down by 1.6 rows: two rows back.
    dragBy(rowHeight * 8 / 5);
    EXPECT_EQ(picker->selectText(), QStringLiteral("5"));
    // Far past the end (and out of the window): the last row.
    dragBy(-rowHeight * 30);
    EXPECT_EQ(picker->selectText(), QStringLiteral("11"));
    // A click two rows above the band brings that row into it.
    click(wheel, middle - QPoint(0, 2 * rowHeight));
    EXPECT_EQ(picker->selectText(), QStringLiteral("9"));
    EXPECT_EQ(shown(wheel, 0), QStringLiteral("9"));
}

TEST(TextPicker, APresetOutsideTheListCanBeLeftAndChosenAgain)
{
    std::unique_ptr<TextPickerViewController> picker(makeScene<TextPickerViewController>("TextPickerViewController"));
    picker->setDataSource({QStringLiteral("90℃"), QStringLiteral("100℃")});
    // The preset is not in the list, so it gets a row of its own ahead of the two listed rows.
    picker->setSelectText(QStringLiteral("85℃"));
    load(picker.get());
    press(picker->pickerView(), Qt::Key_Down);
    EXPECT_EQ(picker->selectText(), QStringLiteral("90℃"));
    // Going back up finds the preset's row still there, so it can be chosen again.
    press(picker->pickerView(), Qt::Key_Up);
    EXPECT_EQ(picker->selectText(), QStringLiteral("85℃"));
}

// --- The presenter's part: the bottom sheet, OK and cancel -----------------

class PickerSheet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets its own window with a placeholder screen as the presenter.
        window = std::make_unique<AppWindow>();
        presenter = new PlaceholderViewController(QStringLiteral("首页"));
        window->setRootViewController(presenter);
        window->makeKeyAndVisible();
        processPostedEvents();
    }

    void TearDown() override
    {
        // The window goes first, then the deferred deletes run, so screens closed with deferred
        // deletion are gone before the next test.
        window.reset();
        processDeferredDeletes();
    }

    // A text picker in its sheet whose OK records the choice.
    TextPickerViewController *presentTextPicker()
    {
        auto *picker = makeScene<TextPickerViewController>("TextPickerViewController");
        picker->setDataSource({QStringLiteral("绿茶"), QStringLiteral("红茶"), QStringLiteral("花茶")});
        picker->setSelectText(QStringLiteral("红茶"));
        // OK appends the picker's answer to chosen; the sheet is held in a QPointer so tests can
        // wait for it to become null once it is deleted.
        sheet = picker->presentInBottomSheet(presenter, [this, picker] { chosen.append(*picker->selectText()); });
        return picker;
    }

    std::unique_ptr<AppWindow> window;
    ViewController *presenter = nullptr;
    QPointer<FormSheetController> sheet;
    QStringList chosen;
};

TEST_F(PickerSheet, SheetIsAsWideAsThePresenterAnd280High)
{
    TextPickerViewController *picker = presentTextPicker();
    ASSERT_TRUE(waitUntil([picker] { return picker->isOnScreen(); }));
    EXPECT_EQ(picker->size(), QSize(presenter->width(), 280));
    // Mapping the picker's bottom-left corner into the window lands on the window's bottom edge,
    // so the sheet sits at the bottom.
    EXPECT_EQ(picker->mapTo(window.get(), QPoint(0, picker->height())).y(), window->height());
    // The wheel has the keyboard as soon as the sheet is on screen, without a click.
    EXPECT_TRUE(picker->pickerView()->hasFocus());
}

TEST_F(PickerSheet, EnterIsOkOnceAndClosesTheSheet)
{
    TextPickerViewController *picker = presentTextPicker();
    ASSERT_TRUE(waitUntil([picker] { return picker->isOnScreen(); }));
    // One Down moves from the preset, the second row, to the third.
    press(picker->pickerView(), Qt::Key_Down);
    press(picker->pickerView(), Qt::Key_Return);
    // A second OK while the sheet slides away is not a second choice.
    click(picker->btnOK());
    // Return counted as OK once, and the click on OK while the sheet was leaving added nothing.
    EXPECT_EQ(chosen, QStringList{QStringLiteral("花茶")});
    ASSERT_TRUE(waitUntil([this] { return sheet.isNull(); }));
}

TEST_F(PickerSheet, EscAndCancelChooseNothing)
{
    TextPickerViewController *picker = presentTextPicker();
    ASSERT_TRUE(waitUntil([picker] { return picker->isOnScreen(); }));
    press(picker->pickerView(), Qt::Key_Down);
    // Escape closes the sheet as a cancel, and the OK click after it chooses nothing.
    press(picker->pickerView(), Qt::Key_Escape);
    click(picker->btnOK());
    ASSERT_TRUE(waitUntil([this] { return sheet.isNull(); }));
    EXPECT_TRUE(chosen.isEmpty());

    picker = presentTextPicker();
    ASSERT_TRUE(waitUntil([picker] { return picker->isOnScreen(); }));
    // A second sheet, presented after the first is gone, is cancelled with its button.
    click(picker->btnCancel());
    ASSERT_TRUE(waitUntil([this] { return sheet.isNull(); }));
    EXPECT_TRUE(chosen.isEmpty());
}

TEST_F(PickerSheet, OkButtonAnswersThePresetWhenTheWheelStayed)
{
    TextPickerViewController *picker = presentTextPicker();
    ASSERT_TRUE(waitUntil([picker] { return picker->isOnScreen(); }));
    // With the wheel unmoved, OK answers the preset.
    click(picker->btnOK());
    EXPECT_EQ(chosen, QStringList{QStringLiteral("红茶")});
}

// --- Time picker ------------------------------------------------------------

class TimePicker : public ::testing::Test
{
protected:
    // The calendar always reports the same moment in the given zone, so "now" and "today" are
    // fixed for every test.
    TimePicker() : calendar(QDateTime(QDate(2026, 3, 10), QTime(8, 15, 30), zone), zone) {}

    std::unique_ptr<TimePickerViewController> makePicker(const QDateTime &preset)
    {
        // The picker takes its notion of now and today from the calendar.
        auto picker = std::make_unique<TimePickerViewController>(calendar);
        picker->setSelectDate(preset);
        load(picker.get());
        return picker;
    }

    // The calendar's day at that hour and minute, with seconds zero, as the picker answers after a
    // move.
    QDateTime todayAt(int hour, int minute) const { return QDateTime(QDate(2026, 3, 10), QTime(hour, minute, 0), zone); }

    // The zone is declared before the calendar, so it is built first and is ready when the
    // constructor hands it to the calendar.
    const QTimeZone zone{QByteArrayLiteral("Asia/Shanghai")};
    FixedCalendar calendar;
};

TEST_F(TimePicker, MiddleRows)
{
    struct Row
    {
        int value, period, row;
    };
    // The middle row is the value plus fifty periods: 23 hours gives 23 + 24 × 50 = 1223, and 59
    // minutes gives 59 + 60 × 50 = 3059.
    for (const Row &r : {Row{0, 24, 1200}, Row{23, 24, 1223}, Row{0, 60, 3000}, Row{59, 60, 3059}})
        EXPECT_EQ(TimePickerViewController::middleRow(r.value, r.period), r.row) << r.value << "/" << r.period;
}

TEST_F(TimePicker, OpensOnThePresetInTheMiddleAndAnswersItUnmoved)
{
    const QDateTime yesterday(QDate(2026, 3, 9), QTime(23, 59, 0), zone);
    auto picker = makePicker(yesterday);
    PickerView *wheel = picker->pickerView();
    // Three columns: hours, the ":" separator, and minutes.
    ASSERT_EQ(wheel->numberOfComponents(), 3);
    // A hundred turns of each wheel: 24 × 100 = 2400 hour rows and 60 × 100 = 6000 minute rows.
    EXPECT_EQ(wheel->numberOfRowsInComponent(TimePickerViewController::HourComponent), 2400);
    EXPECT_EQ(wheel->numberOfRowsInComponent(TimePickerViewController::MinuteComponent), 6000);
    EXPECT_EQ(wheel->selectedRowInComponent(TimePickerViewController::HourComponent), 23 + 24 * 50);
    EXPECT_EQ(wheel->selectedRowInComponent(TimePickerViewController::MinuteComponent), 59 + 60 * 50);
    EXPECT_EQ(shown(wheel, TimePickerViewController::HourComponent), "23");
    EXPECT_EQ(shown(wheel, TimePickerViewController::SeparatorComponent), ":");
    EXPECT_EQ(shown(wheel, TimePickerViewController::MinuteComponent), "59");
    // Unmoved, the picker answers the preset as given, its earlier day included.
    EXPECT_EQ(picker->selectDate(), yesterday);
    // The hour and minute columns are 60 wide and the separator 20.
    EXPECT_EQ(wheel->componentRect(0).width(), 60);
    EXPECT_EQ(wheel->componentRect(1).width(), 20);
    EXPECT_EQ(wheel->componentRect(2).width(), 60);

    // Missing: now.
    auto now = makePicker(QDateTime());
    // An invalid preset stands for the calendar's now, shown with two digits each as 08 and 15.
    EXPECT_EQ(now->selectDate(), calendar.now());
    EXPECT_EQ(shown(now->pickerView(), TimePickerViewController::HourComponent), "08");
    EXPECT_EQ(shown(now->pickerView(), TimePickerViewController::MinuteComponent), "15");
}

TEST_F(TimePicker, WheelsTurnWithoutEndAndAnswerTodayAtTheShownTime)
{
    auto picker = makePicker(QDateTime(QDate(2026, 3, 9), QTime(22, 40, 17), zone));
    PickerView *wheel = picker->pickerView();
    // Thirty hours on from 22 is 04, shown and answered, back in the middle.
    press(wheel, Qt::Key_Down, 30);
    // 22 + 30 = 52, and 52 mod 24 = 4.
    EXPECT_EQ(shown(wheel, TimePickerViewController::HourComponent), "04");
    // The row is 4 + 24 × 50 = 1204, the middle copy, not 1222 + 30: the wheel recentres after
    // each move.
    EXPECT_EQ(wheel->selectedRowInComponent(TimePickerViewController::HourComponent), 4 + 24 * 50);
    // Once moved, the answer is today at the shown time, the preset's earlier day and seconds
    // dropped.
    EXPECT_EQ(picker->selectDate(), todayAt(4, 40));
    // Far back through midnight with the mouse wheel.
    turnColumn(wheel, TimePickerViewController::HourComponent, 5);
    EXPECT_EQ(shown(wheel, TimePickerViewController::HourComponent), "23");
    EXPECT_EQ(picker->selectDate(), todayAt(23, 40));
    // The arrow keys pass over the ":" column to the minutes.
    press(wheel, Qt::Key_Right);
    EXPECT_EQ(wheel->focusedComponent(), TimePickerViewController::MinuteComponent);
    // 40 + 25 = 65 minutes, which wraps to 05, row 5 + 60 × 50 = 3005.
    press(wheel, Qt::Key_Down, 25);
    EXPECT_EQ(shown(wheel, TimePickerViewController::MinuteComponent), "05");
    EXPECT_EQ(wheel->selectedRowInComponent(TimePickerViewController::MinuteComponent), 5 + 60 * 50);
    EXPECT_EQ(picker->selectDate(), todayAt(23, 5));
    EXPECT_EQ(picker->selectDate().time().second(), 0);
    press(wheel, Qt::Key_Left);
    EXPECT_EQ(wheel->focusedComponent(), TimePickerViewController::HourComponent);
}

// --- Duration picker --------------------------------------------------------

TEST(CostTimePicker, RowsReachTheMaximumAndNoFurther)
{
    struct Row
    {
        quint64 maximum;
        int hourRows;
        int lastHourMinutes;
    };
    // The hour rows are the maximum divided by 60, plus one: 90 gives 2 rows and 720 gives 13. The
    // last hour offers the maximum minus its hour's minutes, plus one: 90 − 60 + 1 = 31 and 725 −
    // 720 + 1 = 6. A maximum of 0 yields the same rows as a maximum of 1.
    const Row rows[] = {{0, 1, 2},    {1, 1, 2},     {59, 1, 60},  {60, 2, 1},
                        {90, 2, 31},  {119, 2, 60},  {720, 13, 1}, {725, 13, 6}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.maximum);
        EXPECT_EQ(CostTimePickerViewController::hourRowCount(r.maximum), r.hourRows);
        const int last = r.hourRows - 1;
        EXPECT_EQ(CostTimePickerViewController::minuteRowCount(last, r.maximum), r.lastHourMinutes);
        // Every hour before the last offers the full 60 minutes.
        if (last > 0) {
            EXPECT_EQ(CostTimePickerViewController::minuteRowCount(last - 1, r.maximum), 60);
        }
        // An hour past the last offers no minutes at all.
        EXPECT_EQ(CostTimePickerViewController::minuteRowCount(last + 1, r.maximum), 0);
    }
    struct Clamp
    {
        quint64 costTime, maximum, clamped;
    };
    // The preset is cut to the maximum, and a maximum of 0 leaves 1 minute: a preset of 5 with a
    // maximum of 0 gives 1.
    for (const Clamp &c : {Clamp{95, 720, 95}, Clamp{720, 720, 720}, Clamp{721, 720, 720}, Clamp{119, 90, 90},
                           Clamp{5, 0, 1}}) {
        EXPECT_EQ(CostTimePickerViewController::clampedCostTime(c.costTime, c.maximum), c.clamped)
            << c.costTime << " up to " << c.maximum;
    }
}

TEST(CostTimePicker, OpensOnThePresetWithinTheMaximum)
{
    struct Case
    {
        quint64 costTime, maximum;
        const char *hour;
        const char *minute;
        quint64 answered;
    };
    // 95 minutes shows as 1 hour and 35 minutes, and 720, one at the maximum, has its own 12-hour
    // row with 0 minutes.
    const Case cases[] = {
        {95, 720, "1小时", "35分钟", 95},
        {720, 720, "12小时", "0分钟", 720}, // the maximum has its hour row
        {1000, 720, "12小时", "0分钟", 720}, // above the maximum: the maximum
        {59, 60, "0小时", "59分钟", 59},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.costTime);
        std::unique_ptr<CostTimePickerViewController> picker(
            makeScene<CostTimePickerViewController>("CostTimePickerViewController"));
        picker->setMaxCostTime(c.maximum);
        picker->setCostTime(c.costTime);
        load(picker.get());
        EXPECT_EQ(shown(picker->pickerView(), CostTimePickerViewController::HourComponent), QString::fromUtf8(c.hour));
        EXPECT_EQ(shown(picker->pickerView(), CostTimePickerViewController::MinuteComponent),
                  QString::fromUtf8(c.minute));
        EXPECT_EQ(picker->costTime(), c.answered);
        // The hour column is 120 wide, twice the time picker's hour column.
        EXPECT_EQ(picker->pickerView()->componentRect(0).width(), 120);
    }
}

// The presenter may set the preset and the maximum in any order, before or
// after the wheels are made: only the values count, not their order.
TEST(CostTimePicker, TheSettersOrderDoesNotMatter)
{
    struct Step
    {
        enum Kind { Maximum, Preset, Load } kind;
        quint64 value = 0;
    };
    // Load builds the wheels; the two lambdas below make the other kinds of step.
    const Step wheels{Step::Load};
    const auto maximum = [](quint64 value) { return Step{Step::Maximum, value}; };
    const auto preset = [](quint64 value) { return Step{Step::Preset, value}; };
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
        const char *hour;
        const char *minute;
        quint64 answered;
    };
    const Case cases[] = {
        {"maximum, preset, wheels", {maximum(720), preset(95), wheels}, "1小时", "35分钟", 95},
        {"preset, maximum, wheels", {preset(95), maximum(720), wheels}, "1小时", "35分钟", 95},
        {"wheels, maximum, preset", {wheels, maximum(720), preset(95)}, "1小时", "35分钟", 95},
        {"wheels, preset, maximum", {wheels, preset(95), maximum(720)}, "1小时", "35分钟", 95},
        {"preset, wheels, maximum", {preset(95), wheels, maximum(720)}, "1小时", "35分钟", 95},
        {"a lower maximum replaced", {maximum(60), preset(95), maximum(720), wheels}, "1小时", "35分钟", 95},
        {"a lower maximum set last", {preset(95), maximum(720), maximum(60), wheels}, "1小时", "0分钟", 60},
        {"above the maximum, preset first", {preset(1000), maximum(720), wheels}, "12小时", "0分钟", 720},
        {"above the maximum, wheels first", {wheels, preset(1000), maximum(720)}, "12小时", "0分钟", 720},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CostTimePickerViewController> picker(
            makeScene<CostTimePickerViewController>("CostTimePickerViewController"));
        // The steps are applied in the case's order, the wheels built at whatever point Load
        // stands.
        for (const Step &step : c.steps) {
            switch (step.kind) {
            case Step::Maximum: picker->setMaxCostTime(step.value); break;
            case Step::Preset: picker->setCostTime(step.value); break;
            case Step::Load: load(picker.get()); break;
            }
        }
        EXPECT_EQ(shown(picker->pickerView(), CostTimePickerViewController::HourComponent), QString::fromUtf8(c.hour));
        EXPECT_EQ(shown(picker->pickerView(), CostTimePickerViewController::MinuteComponent),
                  QString::fromUtf8(c.minute));
        EXPECT_EQ(picker->costTime(), c.answered);
    }
}

TEST(CostTimePicker, MaximumOf90NeverOffers1Hour59)
{
    std::unique_ptr<CostTimePickerViewController> picker(
        makeScene<CostTimePickerViewController>("CostTimePickerViewController"));
    picker->setMaxCostTime(90);
    picker->setCostTime(45);
    load(picker.get());
    PickerView *wheel = picker->pickerView();
    // Two hour rows for a maximum of 90, and 60 minute rows while the hour is 0.
    EXPECT_EQ(wheel->numberOfRowsInComponent(CostTimePickerViewController::HourComponent), 2);
    EXPECT_EQ(wheel->numberOfRowsInComponent(CostTimePickerViewController::MinuteComponent), 60);

    // To 1 hour: 45 minutes would pass the maximum, so they come down to 30.
    press(wheel, Qt::Key_Down);
    EXPECT_EQ(shown(wheel, CostTimePickerViewController::HourComponent), "1小时");
    // For hour 1 only minutes 0 to 30 remain: 90 − 60 + 1 = 31 rows, so 45 drops to 30, the last
    // row.
    EXPECT_EQ(wheel->numberOfRowsInComponent(CostTimePickerViewController::MinuteComponent), 31);
    EXPECT_EQ(shown(wheel, CostTimePickerViewController::MinuteComponent), "30分钟");
    EXPECT_EQ(picker->costTime(), 90u);
    // The minutes end at 30 and the hours at 1.
    press(wheel, Qt::Key_Right);
    press(wheel, Qt::Key_Down, 40);
    press(wheel, Qt::Key_Left);
    press(wheel, Qt::Key_Down, 3);
    EXPECT_EQ(picker->costTime(), 90u);
    // Back to 0 hours: the minutes offer all 60 again.
    press(wheel, Qt::Key_Up);
    EXPECT_EQ(wheel->numberOfRowsInComponent(CostTimePickerViewController::MinuteComponent), 60);
    press(wheel, Qt::Key_Right);
    press(wheel, Qt::Key_Down, 40);
    EXPECT_EQ(shown(wheel, CostTimePickerViewController::MinuteComponent), "59分钟");
    EXPECT_EQ(picker->costTime(), 59u);
}

// --- Single input -----------------------------------------------------------

class SingleInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<AppWindow>();
        // The placeholder is the root, so the input screen pushed below is second on the stack.
        navigation = new NavigationController(new PlaceholderViewController(QStringLiteral("水壶")));
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        processPostedEvents();
        // The bar is made translucent before the push so a test can see the input screen make it
        // opaque.
        navigation->navigationBar()->setTranslucent(true);

        // All the inputs are set before the push, so the screen shows them from its first layout.
        input = makeScene<SingleInputViewController>("SingleInputViewController");
        input->setInputTitle(QStringLiteral("名称"));
        input->setInputString(QStringLiteral("客厅的水壶"));
        input->setInputPlacehold(QStringLiteral("请输入水壶名称"));
        input->setSubmitTitle(QStringLiteral("保存"));
        // The push is not animated, so the input screen is on top once posted events have run.
        navigation->pushViewController(input, false);
        processPostedEvents();
    }

    void TearDown() override
    {
        window.reset();
        processDeferredDeletes();
    }

    std::unique_ptr<AppWindow> window;
    NavigationController *navigation = nullptr;
    SingleInputViewController *input = nullptr;
};

TEST_F(SingleInput, ShowsItsInputsInTheTaggedRowUnderAnOpaqueBar)
{
    auto *label = findWidget<QLabel>(input, QStringLiteral("inputTitleLabel"));
    auto *field = findWidget<QLineEdit>(input, QStringLiteral("inputField"));
    ASSERT_TRUE(label && field);
    // The label and field carry the tag property values the screen's rows are found by.
    EXPECT_EQ(label->property("tag").toInt(), 1001);
    EXPECT_EQ(field->property("tag").toInt(), 1002);
    EXPECT_EQ(label->text(), QStringLiteral("名称"));
    EXPECT_EQ(field->text(), QStringLiteral("客厅的水壶"));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("请输入水壶名称"));
    EXPECT_EQ(input->btnOK()->text(), QStringLiteral("保存"));
    // Pushing the input screen turned the translucent bar opaque.
    EXPECT_FALSE(navigation->navigationBar()->isTranslucent());
}

TEST_F(SingleInput, OkWithoutTypingHandsOverThePreset)
{
    QStringList submitted;
    input->setSubmitBlock([&submitted](const QString &text) { submitted.append(text); });
    click(input->btnOK());
    // The unedited field hands over the preset exactly once.
    EXPECT_EQ(submitted, QStringList{QStringLiteral("客厅的水壶")});
}

TEST_F(SingleInput, OkAndEnterHandOverWhatWasTyped)
{
    QStringList submitted;
    input->setSubmitBlock([&submitted](const QString &text) { submitted.append(text); });
    QLineEdit *field = input->inputField();
    // typeOver replaces the preset, and inputString follows the field at once.
    typeOver(field, QStringLiteral("kitchen"));
    EXPECT_EQ(input->inputString(), QStringLiteral("kitchen"));
    click(input->btnOK());
    // The field keeps the keyboard after the button's click.
    typeInto(field, QString());
    // Backspace takes the last letter from "kitchen", and Return submits "kitche" as a second
    // submission, so the screen stays after the first one.
    pressKey(Qt::Key_Backspace);
    pressKey(Qt::Key_Return);
    EXPECT_EQ(submitted, (QStringList{QStringLiteral("kitchen"), QStringLiteral("kitche")}));
}

TEST_F(SingleInput, WithoutACallbackOkChangesNothing)
{
    // With no submit callback set, OK leaves the text unchanged and the screen on top.
    click(input->btnOK());
    EXPECT_EQ(input->inputString(), QStringLiteral("客厅的水壶"));
    EXPECT_EQ(navigation->topViewController(), input);
}

} // namespace

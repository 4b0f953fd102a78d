// The home grid's long press held through the window, also when the process
// is kept from the processor just as the press falls due (a busy machine).
#include "UI/Main/ModeCell.h"
#include "UI/Main/ModeCollectionView.h"
#include "support/EventLoop.h"
#include "support/WidgetHelpers.h"

#include <QList>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(ModeGrid, AHeldPressIsALongPressHoweverLateTheProcessorComes)
{
    // When the processor is taken away: never, or from shortly before the
    // long press falls due until past the end of the hold.
    const std::optional<int> stalls[] = {std::nullopt, ModeCollectionView::kLongPressMs - 100};
    for (const std::optional<int> &stall : stalls) {
        SCOPED_TRACE(stall ? "stalled" : "not stalled");
        ModeCollectionView grid;
        grid.reloadData({}, false);
        grid.resize(320, 200);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        QList<int> taps;
        QList<int> longPresses;
        QObject::connect(&grid, &ModeCollectionView::pressed, [&taps](int item) { taps.append(item); });
        QObject::connect(&grid, &ModeCollectionView::longPressed,
                         [&longPresses](int item) { longPresses.append(item); });
        QTimer stalled;
        stalled.setSingleShot(true);
        stalled.setTimerType(Qt::PreciseTimer);
        // The main thread blocked, as when other processes have the machine.
        QObject::connect(&stalled, &QTimer::timeout, [] { QThread::msleep(400); });
        if (stall)
            stalled.start(*stall);

        pressAndHold(grid.cellForItem(0), std::chrono::milliseconds(ModeCollectionView::kLongPressMs + 200));

        EXPECT_EQ(longPresses, QList<int>{0});
        EXPECT_TRUE(taps.isEmpty()) << "the release after a long press is no tap";
    }
}

} // namespace

// The grouped table's rows and the list's width.
#include "UI/Kit/GroupedTableView.h"
#include "support/EventLoop.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// A table of fixed height, as the setup screens have, shown first at one
// width and then at a narrower one (a screen pushed before its stack gave it
// its size): its rows follow, and nothing runs off the right edge. The
// list's own relayout follows only changes of height.
TEST(GroupedTable, RowsFollowAChangeOfWidthAlone)
{
    GroupedTableView table;
    table.setFixedHeight(3 * 52);
    table.resize(640, table.height());
    auto *cell = new QWidget;
    auto *field = new QLineEdit(cell);
    field->setObjectName(QStringLiteral("field"));
    table.addRow(cell, false, false);
    table.show();
    processPostedEvents();
    ASSERT_TRUE(waitUntil([&] { return cell->width() == table.viewport()->width(); }));

    table.resize(320, table.height());
    EXPECT_TRUE(waitUntil([&] { return cell->width() == table.viewport()->width(); }))
        << "the row is " << cell->width() << " wide in a list of " << table.viewport()->width();
}

} // namespace

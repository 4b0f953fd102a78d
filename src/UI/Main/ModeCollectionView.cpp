/*
 * Lays out one ModeCell per mode plus a closing more cell, and turns raw presses on the grid into
 * taps and long presses. Cells ignore the mouse, so presses land here, and indexPathForItemAtPoint
 * maps a point to a cell by its geometry. A single-shot timer started on press decides between the
 * two. If it fires first, longPressed is sent and the press is forgotten; if the release comes
 * first over the same cell, pressed is sent.
 */
#include "UI/Main/ModeCollectionView.h"

#include "UI/Main/ModeCell.h"
#include "Utils/Utility.h"

#include <QMouseEvent>

#include <algorithm>

ModeCollectionView::ModeCollectionView(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(tr("常用模式"));
    // Two rows of cells still large enough to read and click.
    setMinimumHeight(kMinimumHeight);
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(kLongPressMs);
    // Clearing m_pressedItem before emitting means the later release finds no item and sends no
    // tap.
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        const int item = m_pressedItem;
        m_pressedItem = -1;
        if (item >= 0)
            emit longPressed(item);
    });
}

void ModeCollectionView::reloadData(const QList<WorkModePtr> &modes, bool isDeleteMode)
{
    // One more than the modes for the more cell, so an empty list still gives one cell.
    const int items = int(modes.size()) + 1;
    while (m_cells.size() > items)
        delete m_cells.takeLast();
    while (m_cells.size() < items) {
        auto *cell = new ModeCell(m_loadImage, this);
        // Presses go to the grid, which tells taps from long presses.
        cell->setAttribute(Qt::WA_TransparentForMouseEvents);
        cell->show();
        m_cells.append(cell);
    }
    for (int item = 0; item < modes.size(); ++item)
        m_cells[item]->setMode(modes.at(item), item == 0, isDeleteMode && item != 0);
    m_cells.last()->setMoreText(isDeleteMode ? tr("取消删除") : tr("更多"));
    layoutCells();
}

int ModeCollectionView::indexPathForItemAtPoint(const QPoint &point) const
{
    for (int item = 0; item < m_cells.size(); ++item) {
        if (m_cells[item]->geometry().contains(point))
            return item;
    }
    return -1;
}

void ModeCollectionView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutCells();
}

void ModeCollectionView::layoutCells()
{
    const qreal width = this->width();
    const qreal height = this->height();
    if (Utility::iPhone5Above()) {
        // Three a row, spread over the width inside the insets 18, 10, 10,
        // 10; lower where the grid is too low for every row at full height.
        const int rows = std::max(1, int((m_cells.size() + 2) / 3));
        // Example: with a width of 320, a height of 200 and five cells, fitting = (200 − 18 − 10 −
        // 10) / 2 = 81, which is below 320/3 − 18 ≈ 88.7. Cells are then about 91.7 by 81, with a
        // spacing of (320 − 20 − 275) / 2 = 12.5.
        const qreal fitting = (height - 18 - 10 - (rows - 1) * 10) / rows;
        const QSizeF item(width / 3 - 15, std::max<qreal>(0, std::min(width / 3 - 18, fitting)));
        const qreal spacing = qMax<qreal>(0, (width - 20 - 3 * item.width()) / 2);
        for (int index = 0; index < m_cells.size(); ++index) {
            const int row = index / 3;
            const int column = index % 3;
            m_cells[index]->setGeometry(QRectF(10 + column * (item.width() + spacing), 18 + row * (item.height() + 10),
                                               item.width(), item.height())
                                            .toRect());
        }
        return;
    }
    // Two rows, column after column, inside the insets 6, 8, 0, 8.
    const QSizeF item(height / 2 - 8, height / 2 - 10);
    for (int index = 0; index < m_cells.size(); ++index) {
        const int column = index / 2;
        const int row = index % 2;
        m_cells[index]->setGeometry(
            QRectF(8 + column * (item.width() + 8), 6 + row * (item.height() + 8), item.width(), item.height()).toRect());
    }
}

void ModeCollectionView::mousePressEvent(QMouseEvent *event)
{
    m_pressedItem = indexPathForItemAtPoint(event->position().toPoint());
    if (m_pressedItem >= 0)
        m_longPress.start();
    event->accept();
}

void ModeCollectionView::mouseReleaseEvent(QMouseEvent *event)
{
    // A timer that is still running means the long press has not fired, so this release is a tap.
    const bool tap = m_longPress.isActive();
    m_longPress.stop();
    const int item = m_pressedItem;
    m_pressedItem = -1;
    // Nothing happens outside the items, nor after a long press.
    if (tap && item >= 0 && item == indexPathForItemAtPoint(event->position().toPoint()))
        emit pressed(item);
    event->accept();
}

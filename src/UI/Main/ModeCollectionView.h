#pragma once

#include "Service/WorkMode.h"
#include "UI/Kit/ImageLoader.h"

#include <QList>
#include <QTimer>
#include <QWidget>

class ModeCell;

// The home screen's mode grid: one cell per mode, then the more cell. On a
// tall screen three cells a row, W/3 − 15 by W/3 − 18 points (less high
// when the grid is too low for all rows); on a short one two rows of H/2 − 8
// by H/2 − 10. A tap on a cell announces pressed, a press held for
// longPressMs announces longPressed instead.
class ModeCollectionView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 1000;
    // The lowest the grid gets: two rows of cells 48 points high.
    static constexpr int kMinimumHeight = 18 + 48 + 10 + 48 + 10;

    explicit ModeCollectionView(QWidget *parent = nullptr);

    // Where the cells' mode pictures come from; cells made before keep theirs.
    void setImageLoader(ImageLoader loadImage) { m_loadImage = std::move(loadImage); }

    // modes: the mode cells in order; the first carries the preferred-mode
    // mark; removal marks on the others in delete mode.
    void reloadData(const QList<WorkModePtr> &modes, bool isDeleteMode);

    // Mode cells, then the more cell.
    int numberOfItems() const { return int(m_cells.size()); }
    ModeCell *cellForItem(int item) const { return m_cells.value(item); }
    // The item under a point, or -1.
    int indexPathForItemAtPoint(const QPoint &point) const;

signals:
    void pressed(int item);
    void longPressed(int item);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void layoutCells();

    ImageLoader m_loadImage;
    QList<ModeCell *> m_cells;
    QTimer m_longPress;
    int m_pressedItem = -1;
};

/*
 * Lays out a grid of checkable push buttons, several to a row, and paints the separator hairlines
 * and the selection bar over them. The static geometry helpers take every input as a parameter;
 * layoutItems and paintEvent feed them the live item count, row size and width. Each change of
 * items, row size or width runs layoutItems, which fixes the height to the rows needed and places
 * every button. A click or setSelectItemIndex goes through btnClick, which records the tag,
 * rechecks the buttons, repaints and tells the delegate.
 */
#include "UI/Kit/UIGridTabBar.h"

#include "UI/Kit/UIGridTabBarDelegate.h"

#include <QPainter>
#include <QPushButton>

const QColor UIGridTabBar::kLineColor(221, 220, 219);
// The design's yellow green, darkened until the bar stands out (3:1) on the
// white row the grid lies on.
const QColor UIGridTabBar::kSelectionColor(113, 158, 6);

namespace {
constexpr qreal kSelectionWidth = 32;
constexpr qreal kSelectionRaise = 10;
} // namespace

UIGridTabBar::UIGridTabBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("gridTabBar"));
    setAccessibleName(tr("标签"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // With no items the bar takes no height, and layoutItems grows it as items arrive.
    setFixedHeight(0);
}

void UIGridTabBar::setItemHeight(qreal height)
{
    m_itemHeight = height;
    layoutItems();
}

void UIGridTabBar::setItemNumInRow(unsigned count)
{
    // The clamp keeps the divisions in the layout from dividing by zero.
    m_itemNumInRow = std::max(1u, count);
    layoutItems();
}

int UIGridTabBar::rowsFor(qsizetype count, unsigned perRow)
{
    perRow = std::max(1u, perRow);
    // This is a ceiling division: 5 items at 4 per row give (5 + 3) / 4 = 2 rows.
    return int((count + perRow - 1) / perRow);
}

qreal UIGridTabBar::heightFor(qsizetype count, unsigned perRow, qreal h)
{
    return rowsFor(count, perRow) * h;
}

QRectF UIGridTabBar::itemFrame(int index, unsigned perRow, qreal btnWidth, qreal h)
{
    perRow = std::max(1u, perRow);
    // Each frame is one point short in width and height, which leaves the last pixel column and
    // row for the separators. For example, index 5 at 4 per row, with width 80 and height 40,
    // gives (80, 40, 79, 39).
    return QRectF((unsigned(index) % perRow) * btnWidth, (unsigned(index) / perRow) * h, btnWidth - 1, h - 1);
}

QList<QLineF> UIGridTabBar::separatorLines(qsizetype count, unsigned perRow, qreal btnWidth, qreal h, qreal width)
{
    perRow = std::max(1u, perRow);
    QList<QLineF> lines;
    for (qsizetype index = 0; index < count; ++index) {
        const qreal row = qreal(unsigned(index) / perRow);
        const unsigned column = unsigned(index) % perRow;
        // Every item adds the line under its row, so the same line is added once for each item in
        // that row.
        lines.append(QLineF(0, (row + 1) * h, width, (row + 1) * h));
        // No line is drawn after the last column, because that edge is the bar's own edge.
        if (column + 1 < perRow)
            lines.append(QLineF((column + 1) * btnWidth, row * h, (column + 1) * btnWidth, (row + 1) * h));
    }
    return lines;
}

std::optional<QLineF> UIGridTabBar::selectionBar(unsigned index, qsizetype count, unsigned perRow, qreal btnWidth,
                                                 qreal h)
{
    // An index past the items, including one kept after removeAllItems, draws no bar.
    if (qsizetype(index) >= count)
        return std::nullopt;
    perRow = std::max(1u, perRow);
    const qreal row = index / perRow;
    const qreal column = index % perRow;
    // The bar is centred in its column: with a width of 80, x is column * 80 + 24.
    const qreal x = column * btnWidth + (btnWidth - kSelectionWidth) * 0.5;
    // For row 0 with a height of 40, y is 30.
    const qreal y = (row + 1) * h - kSelectionRaise;
    return QLineF(x, y, x + kSelectionWidth, y);
}

void UIGridTabBar::addItems(const QStringList &texts)
{
    for (const QString &text : texts) {
        const int index = int(m_buttons.size());
        auto *button = new QPushButton(text, this);
        button->setObjectName(QStringLiteral("item%1").arg(index));
        button->setProperty("tag", index);
        button->setAccessibleName(text);
        button->setCheckable(true);
        // A new item starts checked only when it has the chosen index, so a selection kept across
        // removeAllItems shows on the refilled grid.
        button->setChecked(unsigned(index) == m_selectItemIndex);
        button->setCursor(Qt::PointingHandCursor);
        // The button is captured so that btnClick can read its tag.
        connect(button, &QPushButton::clicked, this, [this, button] { btnClick(button); });
        m_buttons.append(button);
        button->show();
    }
    layoutItems();
}

void UIGridTabBar::removeAllItems()
{
    // The chosen index is left as it is.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    layoutItems();
}

void UIGridTabBar::setSelectItemIndex(unsigned index)
{
    if (QPushButton *item = itemAt(int(index)))
        btnClick(item);
}

void UIGridTabBar::btnClick(QAbstractButton *item)
{
    // The index reported is the tag, not the button's position in m_buttons.
    m_selectItemIndex = item->property("tag").toUInt();
    for (QPushButton *button : std::as_const(m_buttons))
        button->setChecked(button->property("tag").toUInt() == m_selectItemIndex);
    // The selection bar is painted by this widget, not by the buttons, so it needs a repaint.
    update();
    // The delegate is held weakly; if it no longer exists, nobody is told.
    if (UIGridTabBarDelegate *delegate = m_delegate.get())
        delegate->gridTabBarDidSelectIndex(this, m_selectItemIndex);
}

QSize UIGridTabBar::sizeHint() const
{
    // A width of 320 is only a hint; the height matches the fixed height that layoutItems sets.
    return QSize(320, qRound(heightFor(m_buttons.size(), m_itemNumInRow, m_itemHeight)));
}

qreal UIGridTabBar::btnWidth() const
{
    // The items share the bar's own width: on the desktop the window, and so
    // the bar, may be any width.
    return qreal(width()) / m_itemNumInRow;
}

void UIGridTabBar::layoutItems()
{
    // For example, 5 items at 4 per row with a height of 40 give 80.
    setFixedHeight(qRound(heightFor(m_buttons.size(), m_itemNumInRow, m_itemHeight)));
    for (int index = 0; index < m_buttons.size(); ++index) {
        const QRectF frame = itemFrame(index, m_itemNumInRow, btnWidth(), m_itemHeight);
        m_buttons.at(index)->setGeometry(QRect(QPoint(qRound(frame.left()), qRound(frame.top())),
                                               QSize(qRound(frame.width()), qRound(frame.height()))));
    }
    update();
}

void UIGridTabBar::resizeEvent(QResizeEvent *)
{
    // Button widths follow the bar's width, so every resize places the buttons again.
    layoutItems();
}

void UIGridTabBar::paintEvent(QPaintEvent *)
{
    // An empty grid draws neither lines nor a bar.
    if (m_buttons.isEmpty())
        return;
    QPainter painter(this);
    // A line on a whole coordinate fills the pixel row or column before it:
    // the last of the row or column above or left, which the items leave
    // free. Filled as rectangles, the lines stay one point wide at any scale.
    for (const QLineF &line : separatorLines(m_buttons.size(), m_itemNumInRow, btnWidth(), m_itemHeight, width())) {
        // For example, a line at y = 40 fills y 39 to 40, which is pixel row 39, the row that the
        // frames ending at 39 leave free.
        const QRectF hairline = line.dy() == 0 ? QRectF(line.x1(), line.y1() - 1, line.dx(), 1)
                                               : QRectF(line.x1() - 1, line.y1(), 1, line.dy());
        painter.fillRect(hairline, kLineColor);
    }
    // The bar's three rows centred on the pixel row of its line.
    if (const auto bar = selectionBar(m_selectItemIndex, m_buttons.size(), m_itemNumInRow, btnWidth(), m_itemHeight))
        painter.fillRect(QRectF(bar->x1(), bar->y1() - 1, bar->dx(), 3), kSelectionColor);
}

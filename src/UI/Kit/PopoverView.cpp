/*
 * Builds a titled list inside a popover. The constructor makes one cell per title and registers a
 * placeholder item per row in one radio group, whose change block shows or hides that row's check
 * mark. Showing reparents the popover into a host view above a full-size cancel button, kept to
 * the host's size by an event filter, and moves the keyboard onto a highlighted row. Clicks, Enter
 * and Esc all go through dismissAnimated. Its m_dismissing flag makes the closing happen once, and
 * finishDismissal emits dismissed and then schedules the popover's deletion.
 */
#include "UI/Kit/PopoverView.h"

#include "UI/Kit/PopoverTableViewCell.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {
constexpr int kFadeMs = 150;
const QString kCheckmarkGroup = QStringLiteral("checkmark");
const QColor kBodyColor(38, 44, 52);

// Fades widget from start to end opacity, then runs done.
void fade(QWidget *widget, qreal start, qreal end, std::function<void()> done)
{
    auto *effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(start);
    widget->setGraphicsEffect(effect);
    auto *animation = new QPropertyAnimation(effect, "opacity", widget);
    animation->setDuration(kFadeMs);
    animation->setStartValue(start);
    animation->setEndValue(end);
    QObject::connect(animation, &QPropertyAnimation::finished, widget, std::move(done));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
} // namespace

PopoverView *PopoverView::popoverViewMaxWithContentSizeTitles(const QSize &size, const QStringList &titles)
{
    return new PopoverView(size, titles);
}

PopoverView::PopoverView(const QSize &size, const QStringList &titles)
    : m_titles(titles)
    , m_contentSize(size.width(), contentHeightForRowCount(static_cast<int>(titles.size()), size.height()))
    , m_contentView(new QWidget(this))
    , m_tableView(new QScrollArea(m_contentView))
{
    setObjectName(QStringLiteral("PopoverView"));
    setFocusPolicy(Qt::StrongFocus);
    hide();
    // The widget is taller than the list by the arrow's strip, and the content view sits just
    // below that strip.
    resize(m_contentSize.width(), m_contentSize.height() + kArrowHeight);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    m_contentView->setGeometry(QRect(QPoint(0, kArrowHeight), m_contentSize));

    // The rows lie on the popover's own background: nothing of the list is
    // drawn but the rows.
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setAccessibleName(tr("选择列表"));
    m_tableView->setGeometry(QRect(QPoint(0, 0), m_contentSize));
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setFocusPolicy(Qt::NoFocus);
    m_tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->viewport()->setAutoFillBackground(false);
    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("rows"));
    // The rows widget is 44 × count high and may exceed the content height. The scroll area then
    // scrolls it, with no scroll bars shown.
    rows->resize(m_contentSize.width(), kRowHeight * static_cast<int>(m_titles.size()));
    for (int row = 0; row < m_titles.size(); ++row) {
        auto *cell = new PopoverTableViewCell(rows);
        cell->setGeometry(0, row * kRowHeight, m_contentSize.width(), kRowHeight);
        cell->titleLabel()->setText(m_titles.at(row));
        cell->setAccessibleName(m_titles.at(row));
        cell->setBottomLineShown(row != m_titles.size() - 1);
        // m_selectedIndex is still 0 here, so only the first row's mark starts visible, which
        // matches the group's initial choice below.
        cell->checkmarkView()->setVisible(row == m_selectedIndex);
        // The row is captured by value, so each cell reports its own position.
        connect(cell, &PopoverTableViewCell::clicked, this, [this, row] { tableViewDidSelectRow(row); });
        m_cells.append(cell);
        segementHelperAddItem(row);
    }
    m_tableView->setWidget(rows);
    rows->setAutoFillBackground(false); // the scroll area turned it on
    // The radio group starts as the rows do, with the first one chosen, so
    // that choosing another takes the first row's mark away.
    if (!m_segmentItems.isEmpty())
        m_segHelper.selectItemForGroupName(m_segmentItems.first(), kCheckmarkGroup);
}

PopoverView::~PopoverView()
{
    if (m_host)
        m_host->removeEventFilter(this);
    // m_cancelView is a QPointer: it is null if the layer was already destroyed elsewhere, and
    // otherwise the layer is deleted together with the popover.
    delete m_cancelView;
}

int PopoverView::contentHeightForRowCount(int rows, int maxHeight)
{
    // Example: 5 rows with a maximum of 300 give min(300, 220) = 220; 10 rows give 300 and the
    // list scrolls. A negative count is treated as 0.
    return std::min(maxHeight, kRowHeight * std::max(0, rows));
}

QRect PopoverView::frameForAnchor(const QPoint &anchor, const QSize &content, const QSize &host)
{
    const int w = content.width();
    const int rightmost = host.width() - w - kHostMargin;
    // Example: host 320, w 200, margin 5 gives rightmost = 115. An anchor at x 40 gives max(−60,
    // 5) = 5; at x 300 it gives min(200, 115) = 115. With a host narrower than w + 10, the lower
    // bound drops to rightmost, so the right edge stays 5 in.
    const int x = std::max(std::min(anchor.x() - w / 2, rightmost), std::min(kHostMargin, rightmost));
    return {x, anchor.y(), w, content.height() + kArrowHeight};
}

int PopoverView::arrowTipX(const QPoint &anchor, const QRect &frame)
{
    const int inset = kCornerRadius + kArrowWidth / 2;
    // inset = 6 + 8 = 14, which keeps the arrow's base off the rounded corners. For a frame at x 5
    // and an anchor at x 10, the tip is clamped from 5 up to 14. The max keeps the bounds ordered
    // for frames narrower than 28.
    return std::clamp(anchor.x() - frame.x(), inset, std::max(inset, frame.width() - inset));
}

QPushButton *PopoverView::cancelView() const
{
    return m_cancelView;
}

PopoverTableViewCell *PopoverView::cellForRow(int row) const
{
    // QList::value yields nullptr for any position outside the list, -1 included.
    return m_cells.value(row);
}

void PopoverView::segementHelperAddItem(int row)
{
    // A bare QObject owned by the popover stands for the row in the helper's group, and the block
    // checks that the popover still exists before touching its cells.
    auto *item = new QObject(this);
    m_segmentItems.append(item);
    QPointer<PopoverView> weak(this);
    m_segHelper.addItemForGroupNameWithChangedBlock(item, kCheckmarkGroup, [weak, row](QObject *, bool selected) {
        if (!weak)
            return;
        if (PopoverTableViewCell *cell = weak->cellForRow(row))
            cell->checkmarkView()->setVisible(selected);
    });
}

void PopoverView::setSelectedIndex(int selectedIndex)
{
    if (selectedIndex == m_selectedIndex)
        return;
    m_selectedIndex = selectedIndex;
    // value() yields nullptr for a position outside the list. The callback below runs only when
    // the index actually changed.
    m_segHelper.selectItemForGroupName(m_segmentItems.value(selectedIndex), kCheckmarkGroup);
    if (m_didSelectedBlock)
        m_didSelectedBlock(selectedIndex);
}

void PopoverView::showAtAnchorPointInViewAnimated(const QPoint &anchor, QWidget *view, bool animated)
{
    // The cancel layer is made once and reused; it has no parent until it is attached to a host.
    if (!m_cancelView) {
        m_cancelView = new QPushButton;
        m_cancelView->setObjectName(QStringLiteral("cancelView"));
        m_cancelView->setProperty("popoverCancel", true);
        m_cancelView->setAccessibleName(tr("关闭"));
        m_cancelView->setFocusPolicy(Qt::NoFocus);
        m_cancelView->setFlat(true);
        connect(m_cancelView, &QPushButton::clicked, this, &PopoverView::acionDismiss);
    }
    if (m_host != view) {
        if (m_host)
            m_host->removeEventFilter(this);
        m_host = view;
        view->installEventFilter(this);
    }
    // The layer covers the whole host and is raised first, then the popover is raised above it, so
    // only clicks outside the popover reach the layer.
    m_cancelView->setParent(view);
    m_cancelView->setGeometry(view->rect());
    m_cancelView->show();
    m_cancelView->raise();

    setParent(view);
    const QRect frame = frameForAnchor(anchor, m_contentSize, view->size());
    setGeometry(frame);
    m_arrowTipX = arrowTipX(anchor, frame);
    m_dismissing = false;
    m_shown = true;
    show();
    raise();
    // The keys start on the chosen row (the first when none is), which
    // shows where they are.
    highlightRow(m_selectedIndex >= 0 && m_selectedIndex < m_cells.size() ? m_selectedIndex : 0);
    // Together with the StrongFocus policy set in the constructor, this routes the keys to
    // keyPressEvent.
    setFocus();
    if (animated)
        fade(this, 0, 1, [this] { setGraphicsEffect(nullptr); });
}

void PopoverView::acionDismiss()
{
    dismissAnimated(true);
}

void PopoverView::dismissAnimated(bool animated)
{
    // A second close, for example Esc during the fade-out or a close of a popover never shown,
    // does nothing.
    if (!m_shown || m_dismissing)
        return;
    m_dismissing = true;
    if (animated)
        fade(this, 1, 0, [this] { finishDismissal(); });
    else
        finishDismissal();
}

void PopoverView::finishDismissal()
{
    // The layer is detached from the host so the host does not keep it. dismissed is emitted while
    // the popover is still alive, and deleteLater defers its destruction to the event loop, so
    // receivers can still use the pointer.
    hide();
    m_shown = false;
    if (m_cancelView) {
        m_cancelView->hide();
        m_cancelView->setParent(nullptr);
    }
    emit dismissed(this);
    deleteLater();
}

void PopoverView::tableViewDidSelectRow(int row)
{
    // Clicks that arrive during the fade-out are ignored, so the choice cannot change once closing
    // has begun.
    if (m_dismissing)
        return;
    setSelectedIndex(row);
    dismissAnimated(true);
}

bool PopoverView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize && m_cancelView && m_cancelView->parentWidget() == m_host)
        m_cancelView->setGeometry(m_host->rect());
    return QWidget::eventFilter(watched, event);
}

void PopoverView::highlightRow(int row)
{
    // The old cell is cleared first. An index of -1 yields no cell, and any position outside the
    // list is stored as -1.
    if (PopoverTableViewCell *old = m_cells.value(m_highlightedRow))
        old->setHighlighted(false);
    m_highlightedRow = row >= 0 && row < m_cells.size() ? row : -1;
    if (PopoverTableViewCell *cell = m_cells.value(m_highlightedRow)) {
        cell->setHighlighted(true);
        // With zero margins the list scrolls only as far as needed to bring the whole row into
        // view.
        m_tableView->ensureWidgetVisible(cell, 0, 0);
    }
}

void PopoverView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        acionDismiss();
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        moveHighlight(event->key() == Qt::Key_Up ? -1 : 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The highlighted row is -1 only when the list has no rows; Enter then just closes.
        if (m_highlightedRow >= 0)
            tableViewDidSelectRow(m_highlightedRow);
        else
            dismissAnimated(true);
        break;
    default:
        // Other keys go to the base handler without being accepted here.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PopoverView::moveHighlight(int step)
{
    const int last = static_cast<int>(m_cells.size()) - 1;
    // Example: with 3 rows and the highlight on row 2, a step of +1 gives clamp(3, 0, 2) = 2. With
    // no rows the clamp gives 0, which highlightRow turns into -1.
    highlightRow(std::clamp(m_highlightedRow + step, 0, std::max(0, last)));
}

bool PopoverView::focusNextPrevChild(bool next)
{
    // Tab walks the rows, as the arrows do: what lies under the popover is
    // out of reach while it is open.
    moveHighlight(next ? 1 : -1);
    // Returning true reports the focus move as handled, so the focus never leaves the popover.
    return true;
}

void PopoverView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath body;
    // The body starts below the arrow's strip. The arrow's base lies half a point inside the body,
    // so the united path has no seam, and its tip touches y 0.
    body.addRoundedRect(QRectF(0, kArrowHeight, width(), height() - kArrowHeight), kCornerRadius, kCornerRadius);
    QPainterPath arrow;
    arrow.moveTo(m_arrowTipX - kArrowWidth / 2.0, kArrowHeight + 0.5);
    arrow.lineTo(m_arrowTipX, 0);
    arrow.lineTo(m_arrowTipX + kArrowWidth / 2.0, kArrowHeight + 0.5);
    arrow.closeSubpath();
    p.fillPath(body.united(arrow), kBodyColor);
}

#include "UI/Kit/PickerView.h"

#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Kit/PickerViewDataSource.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace {
constexpr int kSettleMs = 150;
constexpr int kWheelStep = 120; // one notch of a mouse wheel
constexpr int kClickSlop = 4;   // a press that moves less is a click
constexpr int kPageRows = 5;
// How much of its ink a row loses at the wheel's edge: #333333 at 70% on
// white is #707070, 4.9:1.
constexpr qreal kFarthestFade = 0.3;
// The band the chosen rows rest in: one colour in every sheet, focused or
// not, edged as a field is (3:1 against the band); the focused wheel's part
// of it is ringed in the link colour, 3:1 against both the band and its edge.
const QColor kBand(13, 220, 239, 28);
constexpr int kBandRingWidth = 2;
} // namespace

PickerView::PickerView(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PickerView::~PickerView() = default;

void PickerView::setDataSource(PickerViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    reloadAllComponents();
}

void PickerView::reloadAllComponents()
{
    const int count = m_dataSource ? std::max(0, m_dataSource->numberOfComponentsInPickerView(this)) : 0;
    while (m_components.size() > count)
        m_components.removeLast();
    while (m_components.size() < count)
        m_components.append(Component{});
    for (int component = 0; component < count; ++component)
        reloadComponent(component);
    if (!isMovable(m_focused))
        moveFocus(1);
}

void PickerView::reloadComponent(int component)
{
    if (!m_dataSource || component < 0 || component >= numberOfComponents())
        return;
    Component &column = m_components[component];
    column.rows = std::max(0, m_dataSource->pickerViewNumberOfRowsInComponent(this, component));
    column.selected = column.rows == 0 ? -1 : std::clamp(column.selected, 0, column.rows - 1);
    describe();
    update();
}

int PickerView::numberOfRowsInComponent(int component) const
{
    return component >= 0 && component < numberOfComponents() ? m_components[component].rows : 0;
}

int PickerView::selectedRowInComponent(int component) const
{
    return component >= 0 && component < numberOfComponents() ? m_components[component].selected : -1;
}

void PickerView::selectRowInComponentAnimated(int row, int component, bool animated)
{
    if (component < 0 || component >= numberOfComponents() || m_components[component].rows == 0)
        return;
    Component &column = m_components[component];
    const int target = std::clamp(row, 0, column.rows - 1);
    const int from = column.selected;
    column.selected = target;
    // Without animation the rows keep what is left of a move in motion, so
    // that a jump to a row of the same title (a wheel without end) is not seen.
    if (animated)
        settle(component, column.offset + (target - from) * kRowHeight);
    describe();
    update();
}

QString PickerView::titleForRowForComponent(int row, int component) const
{
    if (!m_dataSource || row < 0 || row >= numberOfRowsInComponent(component))
        return {};
    return m_dataSource->pickerViewTitleForRowForComponent(this, row, component);
}

QRect PickerView::componentRect(int component) const
{
    if (component < 0 || component >= numberOfComponents())
        return {};
    QList<int> widths;
    int fixed = 0;
    int flexible = 0;
    for (int index = 0; index < numberOfComponents(); ++index) {
        const int w = m_dataSource->pickerViewWidthForComponent(this, index);
        widths.append(w);
        if (w > 0)
            fixed += w;
        else
            ++flexible;
    }
    const int share = flexible > 0 ? std::max(0, width() - fixed) / flexible : 0;
    int total = 0;
    for (int &w : widths) {
        if (w <= 0)
            w = share;
        total += w;
    }
    int x = (width() - total) / 2;
    for (int index = 0; index < component; ++index)
        x += widths[index];
    return {x, 0, widths[component], height()};
}

QSize PickerView::sizeHint() const
{
    return {320, kRowHeight * kPageRows};
}

int PickerView::componentAt(const QPoint &point) const
{
    for (int component = 0; component < numberOfComponents(); ++component) {
        if (componentRect(component).contains(point))
            return component;
    }
    return -1;
}

bool PickerView::isMovable(int component) const
{
    return numberOfRowsInComponent(component) > 1;
}

void PickerView::userSelectRowInComponent(int row, int component)
{
    Component &column = m_components[component];
    if (column.rows == 0)
        return;
    const int target = std::clamp(row, 0, column.rows - 1);
    const int from = column.selected;
    if (target == from) {
        settle(component, column.offset);
        return;
    }
    selectRowInComponentAnimated(target, component, true);
    emit didSelectRowInComponent(target, component);
}

void PickerView::settle(int component, qreal offset)
{
    Component &column = m_components[component];
    if (column.motion)
        column.motion->stop();
    column.offset = offset;
    if (std::abs(offset) < 0.5) {
        column.offset = 0;
        update();
        return;
    }
    auto *motion = new QVariantAnimation(this);
    motion->setDuration(kSettleMs);
    motion->setEasingCurve(QEasingCurve::OutCubic);
    motion->setStartValue(offset);
    motion->setEndValue(0.0);
    connect(motion, &QVariantAnimation::valueChanged, this, [this, component](const QVariant &value) {
        if (component < numberOfComponents()) {
            m_components[component].offset = value.toReal();
            update();
        }
    });
    column.motion = motion;
    motion->start(QAbstractAnimation::DeleteWhenStopped);
}

void PickerView::moveFocus(int step)
{
    const int count = numberOfComponents();
    for (int tries = 0; tries < count; ++tries) {
        const int candidate = ((m_focused + step * (tries + 1)) % count + count) % count;
        if (isMovable(candidate)) {
            m_focused = candidate;
            update();
            return;
        }
    }
}

void PickerView::describe()
{
    QStringList shown;
    for (int component = 0; component < numberOfComponents(); ++component)
        shown.append(titleForRowForComponent(selectedRowInComponent(component), component));
    setAccessibleDescription(shown.join(QString()));
}

void PickerView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const qreal middle = height() / 2.0;
    const QRectF band(0, middle - kRowHeight / 2.0, width(), kRowHeight);
    p.fillRect(band, kBand);
    const auto &colour = UIDefaultStyle::designColours();
    p.setPen(colour["fieldEdge"]);
    p.drawLine(band.topLeft(), band.topRight());
    p.drawLine(band.bottomLeft(), band.bottomRight());
    if (hasFocus() && isMovable(m_focused)) {
        // A ring in the link colour round the focused column's part of the
        // band: its sides stand where the band shows and its lines lie
        // inside the band's, so that the focus never differs in hue alone.
        const QRectF focused = QRectF(componentRect(m_focused)).intersected(band);
        p.setPen(QPen(colour["accentText"], kBandRingWidth));
        p.setBrush(Qt::NoBrush);
        const qreal inset = kBandRingWidth / 2.0;
        p.drawRect(focused.adjusted(inset, inset, -inset, -inset));
    }

    QFont font = this->font();
    for (int component = 0; component < numberOfComponents(); ++component) {
        const Component &column = m_components[component];
        if (column.rows == 0)
            continue;
        const QRect area = componentRect(component);
        const int reach = height() / (2 * kRowHeight) + 2;
        const int first = std::max(0, column.selected - reach);
        const int last = std::min(column.rows - 1, column.selected + reach);
        for (int row = first; row <= last; ++row) {
            const qreal centre = middle + (row - column.selected) * kRowHeight + column.offset;
            // Rows fade and shrink away from the band, as on a drum, but no
            // further than a grey that still reads at 4.5:1 on the white: a
            // row at the edge is still one to choose.
            const qreal distance = std::min(1.0, std::abs(centre - middle) / (height() / 2.0));
            font.setPixelSize(static_cast<int>(std::lround(20 - 4 * distance)));
            p.setFont(font);
            QColor colour(51, 51, 51);
            colour.setAlphaF(static_cast<float>(1.0 - kFarthestFade * distance));
            p.setPen(colour);
            const QRectF cell(area.x(), centre - kRowHeight / 2.0, area.width(), kRowHeight);
            p.drawText(cell, Qt::AlignCenter, titleForRowForComponent(row, component));
        }
    }
}

void PickerView::wheelEvent(QWheelEvent *event)
{
    const int component = componentAt(event->position().toPoint());
    if (component < 0 || !isMovable(component)) {
        event->ignore();
        return;
    }
    m_focused = component;
    m_wheelRemainder += event->angleDelta().y();
    const int steps = m_wheelRemainder / kWheelStep;
    m_wheelRemainder -= steps * kWheelStep;
    // Turning the wheel away from the user brings the rows above into the band.
    if (steps != 0)
        userSelectRowInComponent(m_components[component].selected - steps, component);
    event->accept();
}

void PickerView::keyPressEvent(QKeyEvent *event)
{
    if (!isMovable(m_focused)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int row = m_components[m_focused].selected;
    switch (event->key()) {
    case Qt::Key_Up:
        userSelectRowInComponent(row - 1, m_focused);
        break;
    case Qt::Key_Down:
        userSelectRowInComponent(row + 1, m_focused);
        break;
    case Qt::Key_PageUp:
        userSelectRowInComponent(row - kPageRows, m_focused);
        break;
    case Qt::Key_PageDown:
        userSelectRowInComponent(row + kPageRows, m_focused);
        break;
    case Qt::Key_Left:
        moveFocus(-1);
        break;
    case Qt::Key_Right:
        moveFocus(1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PickerView::mousePressEvent(QMouseEvent *event)
{
    const int component = componentAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !isMovable(component)) {
        event->ignore();
        return;
    }
    m_focused = component;
    m_dragComponent = component;
    m_dragMoved = false;
    m_dragStartY = event->position().y();
    // A snap still in motion (a fraction of a row, for a moment) ends at
    // once, so that a drag starts from rows at rest.
    Component &column = m_components[component];
    if (column.motion)
        column.motion->stop();
    column.offset = 0;
    update();
}

void PickerView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragComponent < 0)
        return;
    const qreal moved = event->position().y() - m_dragStartY;
    if (std::abs(moved) >= kClickSlop)
        m_dragMoved = true;
    if (m_dragMoved) {
        m_components[m_dragComponent].offset = moved;
        update();
    }
}

void PickerView::mouseReleaseEvent(QMouseEvent *event)
{
    const int component = m_dragComponent;
    m_dragComponent = -1;
    if (component < 0 || component >= numberOfComponents())
        return;
    const Component &column = m_components[component];
    if (m_dragMoved) {
        // The rows snap to the row nearest the band.
        const int target = column.selected - static_cast<int>(std::lround(column.offset / kRowHeight));
        userSelectRowInComponent(target, component);
        return;
    }
    // A click above or below the band brings the clicked row into it.
    const qreal fromMiddle = event->position().y() - height() / 2.0;
    userSelectRowInComponent(column.selected + static_cast<int>(std::lround(fromMiddle / kRowHeight)), component);
}

/*
 * Adds helpers to any widget: one-point border lines on chosen sides, a rounded-corner mask, and a
 * cropped screenshot. The lines, their insets and their colour are kept in the widget's customInfo
 * map under string keys, so each static method finds that state again from the widget alone. A
 * child event filter lays the lines out after each resize, and another recuts the corner mask.
 * Every setter ends by laying the lines out, so a change shows at once.
 */
#include "UI/Kit/ViewLayer.h"

#include "Utils/CKKit/CKCategory/ObjectRuntime.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace {

const QString kInsets = QStringLiteral("CKBorderLineInsets");
const QString kColor = QStringLiteral("CKBorderLineColor");
// This is the order in which lines are checked and laid out; each value is a single bit.
const int kDirections[] = {ViewLayer::Left, ViewLayer::Right, ViewLayer::Top, ViewLayer::Bottom};

QString lineKey(int direction)
{
    // For example, the key for Top is "CKBorderLine_8".
    return QStringLiteral("CKBorderLine_%1").arg(direction);
}

// A hairline painted in its own colour wherever it lies: a palette would be
// undone by the style sheet once the line joins the window.
class BorderLine : public QWidget
{
public:
    // Clicks pass through the line to what lies under it.
    explicit BorderLine(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

    void setColor(const QColor &color)
    {
        // The layout sets the colour on every pass, so an unchanged colour triggers no repaint.
        if (m_color == color)
            return;
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_color); }

private:
    QColor m_color;
};

QWidget *lineView(QWidget *view, int direction)
{
    // A missing key, or an object that is not a widget, gives null.
    return qobject_cast<QWidget *>(ObjectRuntime::customInfo(view).value(lineKey(direction)).value<QObject *>());
}

// Lays the lines out again after every resize of the view.
class BorderLineLayout : public QObject
{
public:
    explicit BorderLineLayout(QWidget *view) : QObject(view)
    {
        setObjectName(QStringLiteral("CKBorderLineLayout"));
        // Parented to the view, the filter is destroyed along with it.
        view->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            ViewLayer::layoutBorderLineIfNeeded(static_cast<QWidget *>(watched));
        // Returning false lets the view handle its own resize as usual.
        return false;
    }
};

// Cuts the view to a rounded rectangle again after every resize.
class CornerClip : public QObject
{
public:
    CornerClip(QWidget *view, qreal radius) : QObject(view), m_radius(radius)
    {
        setObjectName(QStringLiteral("CKCornerClip"));
        view->installEventFilter(this);
        // The view is clipped at once for its current size.
        clip(view);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            clip(static_cast<QWidget *>(watched));
        return false;
    }

private:
    void clip(QWidget *view) const
    {
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(view->rect()), m_radius, m_radius);
        // The mask is a polygon, so the curved corners are cut in whole pixels.
        view->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    }

    qreal m_radius;
};

} // namespace

void ViewLayer::showBorderLineWithDirectionMask(QWidget *view, int mask)
{
    QVariantMap &info = ObjectRuntime::customInfo(view);
    for (const int direction : kDirections) {
        QWidget *line = lineView(view, direction);
        if ((mask & direction) && !line) {
            line = new BorderLine(view);
            line->setObjectName(lineKey(direction));
            line->show();
            info.insert(lineKey(direction), QVariant::fromValue<QObject *>(line));
        } else if (!(mask & direction) && line) {
            // The key is removed before the line is deleted, so the map never points at a deleted
            // line.
            info.remove(lineKey(direction));
            delete line;
        }
    }
    // Each view gets one layout filter, found by its name. It stays after all lines are removed
    // and then has nothing to place.
    if (!view->findChild<QObject *>(QStringLiteral("CKBorderLineLayout"), Qt::FindDirectChildrenOnly))
        new BorderLineLayout(view);
    layoutBorderLineIfNeeded(view);
}

void ViewLayer::setBorderLineInsets(QWidget *view, const QMargins &insets)
{
    ObjectRuntime::customInfo(view).insert(kInsets, QVariant::fromValue(insets));
    layoutBorderLineIfNeeded(view);
}

void ViewLayer::setBorderLineColorForDirectionMask(QWidget *view, const QColor &color, int mask)
{
    ObjectRuntime::customInfo(view).insert(kColor, QVariantList{mask, color});
    layoutBorderLineIfNeeded(view);
}

QColor ViewLayer::borderLineColorForDirection(QWidget *view, int direction)
{
    const QVariantList pair = ObjectRuntime::customInfo(view).value(kColor).toList();
    // Only one mask and colour pair is stored, so a later call replaces an earlier one, and sides
    // outside the latest mask fall back to grey.
    if (pair.size() == 2 && (pair.at(0).toInt() & direction))
        return pair.at(1).value<QColor>();
    // The phone platform's light grey.
    return QColor(170, 170, 170);
}

void ViewLayer::layoutBorderLineIfNeeded(QWidget *view)
{
    // With no insets stored, the margins are all zero.
    const QMargins m = ObjectRuntime::customInfo(view).value(kInsets).value<QMargins>();
    const int w = view->width();
    const int h = view->height();
    for (const int direction : kDirections) {
        QWidget *line = lineView(view, direction);
        if (!line)
            continue;
        // The colour is applied again on every layout, so a colour change shows here.
        static_cast<BorderLine *>(line)->setColor(borderLineColorForDirection(view, direction));
        switch (direction) {
        case Left:
            line->setGeometry(m.left(), m.top(), 1, h - m.top() - m.bottom());
            break;
        case Right:
            // For example, a width of 100 with no right inset puts the line at x = 99, the last
            // column.
            line->setGeometry(w - m.right() - 1, m.top(), 1, h - m.top() - m.bottom());
            break;
        case Top:
            line->setGeometry(m.left(), m.top(), w - m.left() - m.right(), 1);
            break;
        default:
            // Bottom is the only direction left.
            line->setGeometry(m.left(), h - m.bottom() - 1, w - m.left() - m.right(), 1);
            break;
        }
        // Raising keeps the line above children added to the view after it.
        line->raise();
    }
}

void ViewLayer::makeCornerRadius(QWidget *view, qreal radius)
{
    // Any earlier clip is removed first, so a new radius replaces the old one instead of adding to
    // it.
    delete view->findChild<QObject *>(QStringLiteral("CKCornerClip"), Qt::FindDirectChildrenOnly);
    // A widget draws nothing outside its bounds anyway: square corners need
    // no mask.
    if (radius <= 0)
        view->clearMask();
    else
        new CornerClip(view, radius);
}

QImage ViewLayer::screenshotWithEdgeInsets(QWidget *view, const QMargins &insets)
{
    // grab() takes an empty area for the whole view.
    const QRect area = view->rect().marginsRemoved(insets);
    // Insets that leave no positive area give a null image instead of the whole view: for example,
    // a view 100 wide with left and right insets of 60 each.
    return area.isValid() ? view->grab(area).toImage() : QImage();
}

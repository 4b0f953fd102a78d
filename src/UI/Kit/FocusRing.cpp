/*
 * Overlays a ring on a widget while it holds the focus. The ring is a transparent child of the
 * owner or of `over`, and it filters two sources: the owner's focus events show and hide it, and
 * its parent's resizes keep it covering that parent. Painting draws up to two 2-pixel rounded
 * outlines, an outer one and an inner one.
 */
#include "UI/Kit/FocusRing.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kLine = 2;
} // namespace

FocusRing::FocusRing(QWidget *owner, QWidget *over) : QWidget(over ? over : owner), m_owner(owner)
{
    setObjectName(QStringLiteral("focusRing"));
    // Clicks fall through to what lies beneath, and NoFocus keeps the ring from taking the focus
    // it shows.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setVisible(owner->hasFocus());
    setGeometry(parentWidget()->rect());
    owner->installEventFilter(this);
    if (parentWidget() != owner)
        parentWidget()->installEventFilter(this);
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_owner && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool focused = event->type() == QEvent::FocusIn;
        if (focused)
            raise();
        setVisible(focused);
    }
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, m_radius > 0);
    const auto ring = [&](int inset, const QColor &colour) {
        if (!colour.isValid())
            return;
        painter.setPen(QPen(colour, kLine));
        painter.setBrush(Qt::NoBrush);
        const qreal edge = inset + kLine / 2.0;
        // Each line follows the corner inside it: with radius 8 the outer line (edge 1) curves at
        // 7 and the inner one (edge 3) at 5.
        const qreal radius = std::max(0.0, m_radius - edge);
        painter.drawRoundedRect(QRectF(rect()).adjusted(edge, edge, -edge, -edge), radius, radius);
    };
    ring(0, m_color);
    ring(kLine, m_innerColor);
}

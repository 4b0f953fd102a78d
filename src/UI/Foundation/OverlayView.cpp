/*
 * Covers its host, follows the host's resizes through an event filter, and takes every press,
 * wheel and key so none reaches what lies below. A show not made by the system records where the
 * focus was and takes it. While it is shown, an application-wide focusChanged connection calls
 * keepFocus to take the focus back whenever it lands on the host, and focusNextPrevChild keeps Tab
 * within the overlay's descendants. A hide not made by the system gives the focus back to where it
 * was taken from, or else to where a lower overlay took it from.
 */
#include "UI/Foundation/OverlayView.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

OverlayView::OverlayView(QWidget *host, bool dimmed) : QWidget(host), m_dimmed(dimmed)
{
    // Tab (or a click on what the overlay leaves uncovered, then Tab) must
    // not lead into what lies below.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget *, QWidget *now) { keepFocus(now, false); });
    if (!host) {
        // Nothing to cover: a small window of its own.
        resize(300, 220);
        return;
    }
    setGeometry(host->rect());
    host->installEventFilter(this);
    raise();
}

OverlayView::~OverlayView()
{
    disconnect(m_focusWatch);
}

QWidget *OverlayView::initialFocus()
{
    return this;
}

bool OverlayView::eventFilter(QObject *watched, QEvent *event)
{
    // Only the host's own resizes count; the overlay takes its rect, which starts at 0,0 inside
    // the host.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void OverlayView::paintEvent(QPaintEvent *)
{
    if (!m_dimmed)
        return;
    QPainter painter(this);
    // Black at alpha 102 of 255, about 40 per cent.
    painter.fillRect(rect(), QColor(0, 0, 0, 102));
}

void OverlayView::mousePressEvent(QMouseEvent *event)
{
    // Accepted, so the press does not pass on to the host.
    event->accept();
    emit backgroundTapped();
}

void OverlayView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void OverlayView::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

void OverlayView::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}

void OverlayView::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
}

bool OverlayView::focusNextPrevChild(bool next)
{
    // Before the first show and after a hide, Tab works as usual.
    if (!m_holdsFocus)
        return QWidget::focusNextPrevChild(next);
    // Round the overlay's own controls, never out to what lies below.
    QWidget *from = QApplication::focusWidget();
    if (!holdsWidget(from))
        from = this;
    // Walks the focus chain one way until it comes back to where it started, stopping at the first
    // visible, enabled descendant that takes Tab. The answer is true even when none is found, so
    // Tab never leaves.
    for (QWidget *widget = next ? from->nextInFocusChain() : from->previousInFocusChain(); widget && widget != from;
         widget = next ? widget->nextInFocusChain() : widget->previousInFocusChain()) {
        if (isAncestorOf(widget) && widget->isVisible() && widget->isEnabled()
            && (widget->focusPolicy() & Qt::TabFocus)) {
            widget->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            break;
        }
    }
    return true;
}

void OverlayView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The system showing the window again does not pull the focus back.
    if (event->spontaneous())
        return;
    m_holdsFocus = true;
    keepFocus(QApplication::focusWidget(), true);
}

void OverlayView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        returnFocus();
}

bool OverlayView::holdsWidget(const QWidget *widget) const
{
    return widget && (widget == this || isAncestorOf(widget));
}

void OverlayView::keepFocus(QWidget *focused, bool showing)
{
    if (!m_holdsFocus || holdsWidget(focused))
        return;
    if (focused) {
        QWidget *host = parentWidget();
        // Focus in another window, or outside the host, is left alone.
        if (!host || !(host == focused || host->isAncestorOf(focused)))
            return;
        // An overlay shown later takes the focus from one shown before;
        // afterwards each keeps to its own.
        for (QWidget *widget = focused; !showing && widget; widget = widget->parentWidget()) {
            if (widget != this && qobject_cast<OverlayView *>(widget) && widget->isVisible())
                return;
        }
        m_focusBefore = focused;
        m_focusBeforeThatOverlay = nullptr;
        // When the focus was taken from a lower overlay, that overlay's earlier target is kept as
        // a second choice.
        for (QWidget *widget = focused; widget; widget = widget->parentWidget()) {
            if (auto *below = qobject_cast<OverlayView *>(widget)) {
                m_focusBeforeThatOverlay = below->m_focusBefore;
                break;
            }
        }
    }
    // Also reached with no focused widget, so a showing overlay takes the focus even from nowhere.
    initialFocus()->setFocus(Qt::OtherFocusReason);
}

void OverlayView::returnFocus()
{
    m_holdsFocus = false;
    // Focus the user has moved out of the overlay is not pulled back.
    if (!holdsWidget(QApplication::focusWidget()))
        return;
    // The first of the two that still exists and can take the focus gets it.
    for (QWidget *target : {m_focusBefore.data(), m_focusBeforeThatOverlay.data()}) {
        if (target && target->isVisible() && target->isEnabled()) {
            target->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

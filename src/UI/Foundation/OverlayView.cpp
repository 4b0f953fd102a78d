#include "UI/Foundation/OverlayView.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

OverlayView::OverlayView(QWidget *host, bool dimmed) : QWidget(host), m_dimmed(dimmed)
{
    if (!host) {
        // Nothing to cover: a small window of its own.
        resize(300, 220);
        return;
    }
    setGeometry(host->rect());
    host->installEventFilter(this);
    raise();
}

bool OverlayView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void OverlayView::paintEvent(QPaintEvent *)
{
    if (!m_dimmed)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 102));
}

void OverlayView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    emit backgroundTapped();
}

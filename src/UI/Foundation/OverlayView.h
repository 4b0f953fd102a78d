#pragma once

#include <QWidget>

// A layer laid over the whole of its parent (a window or a screen), following
// its size: the base of alerts, bottom sheets and the progress overlay. It
// takes every touch meant for what lies below; with dimming it darkens it.
class OverlayView : public QWidget
{
    Q_OBJECT
public:
    // host: what to cover (none: the overlay is a window of its own).
    explicit OverlayView(QWidget *host, bool dimmed);

signals:
    // A press on the overlay outside its children.
    void backgroundTapped();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool m_dimmed;
};

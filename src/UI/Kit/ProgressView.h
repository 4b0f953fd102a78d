#pragma once

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>

// The elapsed share of a work as a bar: a track in the kettle's colour, the
// elapsed part in white from the left, "00:00" under the start, the total
// time under the end (in a light shade of the bar's colour, which is too
// dark to read on the panel), and a mark above the elapsed end with the elapsed time
// beside it. Nothing is drawn while the total is 0.
class ProgressView : public QWidget
{
    Q_OBJECT
public:
    // Where the parts of the bar go in a view of a given size.
    struct Layout
    {
        qreal lineY = 0;
        QPointF trackStart;
        QPointF trackEnd;
        // End of the elapsed part.
        QPointF elapsedEnd;
        // The end dot and the total label are white once the work is done.
        bool endDotWhite = false;
        QPointF endDot;
        // Top-left of the position mark.
        QPointF markOrigin;
        // Top-left of the elapsed time; none once the work is done.
        std::optional<QPointF> pastLabelOrigin;
    };

    explicit ProgressView(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    quint64 totalTime() const { return m_totalTime; }
    quint64 pastTime() const { return m_pastTime; }
    // Seconds. Repaints only when something differs from what is shown.
    void setColorTotalTimeAndPastTime(const QColor &color, quint64 totalTime, quint64 pastTime);

    // The total time's colour while the work runs: the bar's hue, light.
    static QColor totalLabelColor(const QColor &barColor);
    // "mm:ss" below an hour, "h:mm:ss" from an hour on.
    static QString formatTime(quint64 seconds);
    // The elapsed share, 0 to 1: a past time beyond the total (a late status
    // reply) ends the bar at its end instead of drawing past it.
    static qreal ratio(quint64 totalTime, quint64 pastTime);
    // size: the view's; markSize: the position mark's; pastLabelSize: the
    // elapsed time's text. The elapsed time sits right of the mark, or left
    // of it where it would pass the right edge.
    static Layout layoutFor(const QSizeF &size, quint64 totalTime, quint64 pastTime, const QSizeF &markSize,
                            const QSizeF &pastLabelSize);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void describe();

    QColor m_color{104, 107, 110};
    quint64 m_totalTime = 0;
    quint64 m_pastTime = 0;
};

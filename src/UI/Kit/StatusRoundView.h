#pragma once

#include <QPointF>
#include <QString>
#include <QWidget>

#include <optional>

// The temperature dial: a thin white ring whose green arc grows clockwise
// from the bottom with the water temperature (100 °C closes the circle), a
// dot at the arc's end, the number in large type between a thermometer and
// "°C", and the kettle's state under it. Drawn on a 188-point square scaled
// into the view.
class StatusRoundView : public QWidget
{
    Q_OBJECT
public:
    // What the dial shows for a temperature, on the 188-point square.
    struct Dial
    {
        // Sweep of the arc in radians, clockwise on screen from the bottom;
        // above 2π past 100 °C (drawn as the full circle).
        qreal sweep = 0;
        // The arc's end; none without a temperature (a reading of 0 has one).
        std::optional<QPointF> marker;
        // The number, UIDefaultStyle::kNoValue for none and for 0 and below.
        QString number;
    };

    static constexpr qreal kSide = 188;
    static constexpr qreal kCentre = 94;
    static constexpr qreal kRadius = 90;

    explicit StatusRoundView(QWidget *parent = nullptr);

    std::optional<int> temperature() const { return m_temperature; }
    QString statusText() const { return m_statusText; }
    // Repaints only when either differs from what is shown.
    void setTemperatureAndStatus(std::optional<int> temperature, const QString &status);

    static Dial dialFor(std::optional<int> temperature);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<int> m_temperature;
    QString m_statusText;
};
